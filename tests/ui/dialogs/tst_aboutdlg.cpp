// CAboutDlg: one picture, two links that open through the desktop, and a
// click anywhere else, Enter or Escape to close.
#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "BuildSettings.h"
#include "platform/qt/UrlOpener.h"
#include "resources/Pictures.h"
#include "ui/dialogs/AboutDlg.h"

class TestAboutDlg : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void looksLikeItsPicture();
    void click_data();
    void click();
    void rightClickDoesNothing();
    void cursorOverLinks_data();
    void cursorOverLinks();
    void keysClose_data();
    void keysClose();
    void opensAtOwnersCorner();

private:
    QList<QUrl> opened;
    CAboutDlg* dialog = nullptr;
};

void TestAboutDlg::init() {
    opened.clear();
    platform::qt::SetUrlOpenerForTesting([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
    dialog = new CAboutDlg;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
}

void TestAboutDlg::cleanup() {
    delete dialog;
    dialog = nullptr;
    platform::qt::SetUrlOpenerForTesting(nullptr);
}

void TestAboutDlg::looksLikeItsPicture() {
    QVERIFY(dialog->hasPicture());
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog->size(), QSize(350, 250));
    const QImage shown = dialog->grab().toImage();
    const QImage picture = resources::LoadPicture(resources::pic::ABOUT).toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(40, 40), QPoint(250, 155), QPoint(349, 249), QPoint(175, 200)})
        QCOMPARE(shown.pixel(at) | 0xff000000u, picture.pixel(at) | 0xff000000u);
}

void TestAboutDlg::click_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("opens");  // empty: the box closes
    const QString mail = QString::fromUtf8(BuildSettings::makerMailLink);
    const QString home = QString::fromUtf8(BuildSettings::makerHomePage);
    QTest::newRow("mail top-left") << QPoint(193, 148) << mail;
    QTest::newRow("mail bottom-right") << QPoint(310, 161) << mail;
    QTest::newRow("mail middle") << QPoint(250, 155) << mail;
    QTest::newRow("left of mail") << QPoint(192, 148) << QString();
    QTest::newRow("right of mail") << QPoint(311, 161) << QString();
    QTest::newRow("above mail") << QPoint(193, 147) << QString();
    QTest::newRow("between the links") << QPoint(250, 167) << QString();
    QTest::newRow("home top-left") << QPoint(150, 174) << home;
    QTest::newRow("home bottom-right") << QPoint(310, 185) << home;
    QTest::newRow("left of home") << QPoint(149, 174) << QString();
    QTest::newRow("below home") << QPoint(310, 186) << QString();
    QTest::newRow("right of home") << QPoint(311, 185) << QString();
    QTest::newRow("header") << QPoint(20, 20) << QString();
}

void TestAboutDlg::click() {
    QFETCH(QPoint, at);
    QFETCH(QString, opens);
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, at);
    if (opens.isEmpty()) {
        QVERIFY(opened.isEmpty());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
    } else {
        QCOMPARE(opened, QList<QUrl> {QUrl(opens)});
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
    }
}

void TestAboutDlg::rightClickDoesNothing() {
    QTest::mouseClick(dialog, Qt::RightButton, {}, QPoint(250, 155));
    QTest::mouseClick(dialog, Qt::RightButton, {}, QPoint(20, 20));
    QVERIFY(opened.isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestAboutDlg::cursorOverLinks_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");
    QTest::newRow("mail corner") << QPoint(193, 148) << int(Qt::PointingHandCursor);
    QTest::newRow("home corner") << QPoint(310, 185) << int(Qt::PointingHandCursor);
    QTest::newRow("beside mail") << QPoint(192, 148) << int(Qt::ArrowCursor);
    QTest::newRow("below home") << QPoint(310, 186) << int(Qt::ArrowCursor);
}

void TestAboutDlg::cursorOverLinks() {
    QFETCH(QPoint, at);
    QFETCH(int, shape);
    // Start from the other shape, so the move has to set it.
    dialog->setCursor(shape == Qt::ArrowCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTest::mouseMove(dialog, at);
    QCOMPARE(int(dialog->cursor().shape()), shape);
}

void TestAboutDlg::keysClose_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestAboutDlg::keysClose() {
    QFETCH(int, key);
    QFETCH(int, result);
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::keyClick(dialog, Qt::Key(key));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), result);
    QVERIFY(opened.isEmpty());
}

// Not centred: the box covers its owner's top-left corner.
void TestAboutDlg::opensAtOwnersCorner() {
    QWidget owner;
    owner.setGeometry(150, 120, 658, 522);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    CAboutDlg box(&owner);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.pos(), owner.mapToGlobal(QPoint(0, 0)));
}

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
