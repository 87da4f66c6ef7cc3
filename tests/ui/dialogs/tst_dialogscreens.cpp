// Both dialogs as the user sees them, in Korean and English. The fields
// must be see-through so the picture's frames show, and nothing may be drawn
// where only the picture belongs. With SEALBROOK_SCREENSHOT_DIR set, the
// screenshots are written there for a person to look at.
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include "messages/ErrorBox.h"
#include "resources/Pictures.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/PasswordDlg.h"

namespace {

void SaveScreenshot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("SEALBROOK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TestDialogScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passwordDialog_data();
    void passwordDialog();
    void aboutBox_data();
    void aboutBox();
};

void TestDialogScreens::passwordDialog_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("input");
    QTest::newRow("en") << QByteArray("en_US.UTF-8") << 158 << "/home/user/Documents/Quarterly report.pdf";
    QTest::newRow("ko") << QByteArray("ko_KR.UTF-8") << 141 << "/home/user/문서/분기 보고서.pdf";
}

void TestDialogScreens::passwordDialog() {
    QFETCH(QByteArray, lang);
    QFETCH(int, face);
    QFETCH(QString, input);
    qputenv("LANG", lang);
    CPasswordDlg dialog(engine::CommandLine({"SealbrookEx", "-e", input.toStdString()}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    QTest::keyClicks(password, QStringLiteral("correct horse"));
    const QImage shown = Rgb(dialog.grab().toImage());
    SaveScreenshot(shown, QStringLiteral("password-%1").arg(QString::fromLatin1(lang.left(2))));

    // Right of the typed text the field is transparent: the outline picture
    // shows there unchanged.
    const QImage frame = Rgb(resources::LoadTransparentPicture(resources::pic::PASSWORD_FOCUS_FRAME).toImage());
    const QRect emptyPart(250, 150, 90, 25);
    QCOMPARE(shown.copy(emptyPart), frame.copy(emptyPart.translated(-24, -144)));
    // The folder field shows its text and otherwise the face's frame.
    const QImage picture = Rgb(resources::LoadPicture(face).toImage());
    QVERIFY(shown.copy(30, 196, 120, 21) != picture.copy(30, 196, 120, 21));
    QCOMPARE(shown.copy(330, 190, 28, 30), picture.copy(330, 190, 28, 30));
    // Footer and heading: the picture alone.
    QCOMPARE(shown.copy(0, 280, 384, 35), picture.copy(0, 280, 384, 35));

    // The same dialog with the password shown in plain text, and with the
    // folder field focused.
    QTest::mouseDClick(password, Qt::LeftButton, {}, QPoint(10, 10));
    auto* folder = dialog.findChild<QLineEdit*>(QStringLiteral("folderEdit"));
    folder->setFocus();
    SaveScreenshot(dialog.grab().toImage(), QStringLiteral("password-%1-plain").arg(QString::fromLatin1(lang.left(2))));
}

void TestDialogScreens::aboutBox_data() {
    QTest::addColumn<QByteArray>("lang");
    QTest::newRow("en") << QByteArray("en_US.UTF-8");
    QTest::newRow("ko") << QByteArray("ko_KR.UTF-8");
}

// One picture for every language.
void TestDialogScreens::aboutBox() {
    QFETCH(QByteArray, lang);
    qputenv("LANG", lang);
    CAboutDlg box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shown = Rgb(box.grab().toImage());
    SaveScreenshot(shown, QStringLiteral("about-%1").arg(QString::fromLatin1(lang.left(2))));
    QCOMPARE(shown, Rgb(resources::LoadPicture(resources::pic::ABOUT).toImage()));
}

QTEST_MAIN(TestDialogScreens)
#include "tst_dialogscreens.moc"
