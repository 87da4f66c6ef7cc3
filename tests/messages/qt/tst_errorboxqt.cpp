#include <QtTest>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <thread>

#include "messages/qt/ErrorBoxQt.h"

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
};

QTEST_MAIN(TestErrorBoxQt)
#include "tst_errorboxqt.moc"
