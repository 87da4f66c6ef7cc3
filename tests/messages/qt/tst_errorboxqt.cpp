#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <thread>

#include "messages/qt/ErrorBoxQt.h"
#include "platform/qt/MessageBoxes.h"

namespace {
// The visible ownerless message box, if any.
QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}
}  // namespace

class TestErrorBoxQt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A box raised from a worker shows on the user-interface thread with the
    // caption, the text, the error icon and one OK button; the worker waits
    // until the user presses OK; other windows stay usable meanwhile.
    void workerWaitsForTheBox() {
        QWidget other;
        other.show();
        messages::ErrorBoxQt presenter;
        std::atomic<bool> returned {false};
        std::thread worker([&] {
            presenter.ShowErrorBox("Error", "Error(3000): Unable to open the input file\r\n/data/a.txt");
            returned = true;
        });
        // The box runs its own loop; look at it and answer it from inside.
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool ownerless = false, nonModal = false, otherEnabled = false, waitedWhileOpen = false;
        QTimer poll;
        int ticks = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = OpenBox();
            if (box == nullptr) return;
            if (++ticks < 5) return;  // let the worker sit in the box a while
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = int(box->buttons().size());
            ownerless = box->parentWidget() == nullptr;
            nonModal = box->windowModality() == Qt::NonModal;
            otherEnabled = other.isEnabled();
            waitedWhileOpen = !returned.load();
            poll.stop();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        worker.join();
        QCOMPARE(title, QString("Error"));
        QCOMPARE(text, QString("Error(3000): Unable to open the input file\r\n/data/a.txt"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
        QVERIFY(ownerless);
        QVERIFY(nonModal);
        QVERIFY(otherEnabled);
        QVERIFY(waitedWhileOpen);
    }

    // With the job window as the anchor, a box from the worker stays above
    // it (its transient) without being modal to it; a hidden anchor (the
    // window in the tray) takes no box with it; a file name that looks like
    // markup is shown as it is.
    void boxStaysAboveTheJobWindow_data() {
        QTest::addColumn<bool>("anchorShown");
        QTest::newRow("window shown") << true;
        QTest::newRow("window in the tray") << false;
    }
    void boxStaysAboveTheJobWindow() {
        QFETCH(bool, anchorShown);
        QWidget jobWindow;
        if (anchorShown) jobWindow.show();
        platform::qt::SetMessageBoxAnchor(&jobWindow);
        messages::ErrorBoxQt presenter;
        std::atomic<bool> returned {false};
        std::thread worker([&] {
            presenter.ShowErrorBox("Error", "Error(3001): Unable to open the output file\r\n/o/<b>big</b>.sbk");
            returned = true;
        });
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        bool nonModal = false, windowEnabled = false;
        Qt::TextFormat format = Qt::AutoText;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = OpenBox();
            if (box == nullptr) return;
            parent = box->parentWidget();
            nonModal = box->windowModality() == Qt::NonModal;
            windowEnabled = jobWindow.isEnabled();
            format = box->textFormat();
            poll.stop();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        worker.join();
        platform::qt::SetMessageBoxAnchor(nullptr);
        QCOMPARE(parent, anchorShown ? &jobWindow : nullptr);
        QVERIFY(nonModal);
        QVERIFY(windowEnabled);
        QCOMPARE(format, Qt::PlainText);
    }

    // The job window goes while a box above it is open: the box goes with
    // it and the worker waiting for it goes on.
    void anchorDeletedWhileTheBoxIsOpen() {
        auto* jobWindow = new QWidget;
        jobWindow->show();
        platform::qt::SetMessageBoxAnchor(jobWindow);
        messages::ErrorBoxQt presenter;
        std::atomic<bool> returned {false};
        std::thread worker([&] {
            presenter.ShowErrorBox("Error", "text");
            returned = true;
        });
        // The box runs its own loop: the window goes from inside it.
        bool sawBox = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (OpenBox() == nullptr) return;
            sawBox = true;
            poll.stop();
            delete jobWindow;
        });
        poll.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        QVERIFY(sawBox);
        worker.join();
        QVERIFY(OpenBox() == nullptr);
    }
};

QTEST_MAIN(TestErrorBoxQt)
#include "tst_errorboxqt.moc"
