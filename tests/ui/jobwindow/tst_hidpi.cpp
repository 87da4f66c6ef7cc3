// The windows on a high-density screen (run with QT_SCALE_FACTOR 2 and 1.5):
// every picture comes from its double-size file and is drawn pixel for pixel
// at scale 2, the windows keep their size in window coordinates, and each
// window stays inside the screen's available area, which at these scales is
// smaller than the job window.
#include <QtTest>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "SealbrookEx/SwitchTable.h"
#include "platform/qt/ScreenFit.h"
#include "resources/Pictures.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/PasswordDlg.h"
#include "ui/dialogs/SkinButton.h"
#include "ui/jobwindow/ProcessDlg.h"

namespace {

// Largest difference of any channel between the two images' pixels in
// `deviceRect`; -1 when the rectangle is outside either.
int LargestDifference(const QImage& a, const QImage& b, const QRect& deviceRect) {
    if (!a.rect().contains(deviceRect) || !b.rect().contains(deviceRect)) return -1;
    int largest = 0;
    for (int y = deviceRect.top(); y <= deviceRect.bottom(); ++y) {
        for (int x = deviceRect.left(); x <= deviceRect.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

QImage Rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TestHiDpi : public QObject {
    Q_OBJECT
    QTemporaryDir files;
    QString input;

    qreal Ratio() const { return qApp->devicePixelRatio(); }
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The window is inside the available area and its skinned buttons have
    // the size their strips give in window coordinates.
    void CheckPlaced(QWidget* window, QSize designed) {
        QVERIFY2(Available().contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                                               .arg(window->x())
                                                                               .arg(window->y())
                                                                               .arg(window->width())
                                                                               .arg(window->height())
                                                                               .arg(Available().width())
                                                                               .arg(Available().height())));
        QCOMPARE(window->width(), std::min(designed.width(), Available().width()));
        QCOMPARE(window->height(), std::min(designed.height(), Available().height()));
        for (CSkinButton* button : window->findChildren<CSkinButton*>()) {
            if (!button->isVisible()) continue;
            QCOMPARE(button->sizeHint(), button->size());
        }
    }

    // At scale 2 the window shows the double-size picture pixel for pixel
    // in `area` (window coordinates, where only the picture is drawn).
    void CheckSharp(QWidget* window, int picture, const QRect& area) {
        if (Ratio() != 2.0) return;
        const QImage shown = Rgb(window->grab().toImage());
        const QImage stored = Rgb(resources::LoadTransparentPicture(picture).toImage());
        const QRect device(area.topLeft() * 2, area.size() * 2);
        QVERIFY(LargestDifference(shown, stored, device) >= 0);
        QCOMPARE(LargestDifference(shown, stored, device), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(Ratio() > 1.0, "run with QT_SCALE_FACTOR above 1");
        QVERIFY(files.isValid());
        input = files.filePath("a.txt");
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("a");
    }

    // Every picture exists at twice its size and is loaded so, drawn at
    // its own size in window coordinates.
    void everyPictureAtTwiceItsSize() {
        for (int id = resources::pic::PASSWORD_FACE_KOREAN; id <= resources::pic::PASSWORD_OK_OTHER; ++id) {
            const QPixmap single = resources::LoadPicture(id, 1.0);
            const QPixmap shown = resources::LoadPicture(id);
            QVERIFY2(!single.isNull(), qPrintable(QString::number(id)));
            QCOMPARE(shown.devicePixelRatio(), 2.0);
            QCOMPARE(shown.size(), single.size() * 2);
            QCOMPARE(shown.deviceIndependentSize().toSize(), single.size());
            QCOMPARE(resources::LoadTransparentPicture(id).devicePixelRatio(), 2.0);
        }
        QCOMPARE(resources::PictureScale(1.0), 1);
        QCOMPARE(resources::PictureScale(1.25), 2);
        QCOMPARE(resources::PictureScale(3.0), 2);
    }

    // The icons have sizes enough for the small ones at twice their size.
    void iconsAtTwiceTheirSize() {
        const QIcon icon = resources::LoadIcon(resources::icon::PROGRAM);
        for (const int size : {16, 24, 32, 48, 128}) {
            const QPixmap pixmap = icon.pixmap(QSize(size, size), Ratio());
            QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
            QCOMPARE(pixmap.width(), qRound(size * Ratio()));
        }
    }

    void passwordDialog_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<int>("face");
        QTest::newRow("en") << QByteArray("en_US.UTF-8") << int(resources::pic::PASSWORD_FACE_OTHER);
        QTest::newRow("ko") << QByteArray("ko_KR.UTF-8") << int(resources::pic::PASSWORD_FACE_KOREAN);
    }
    void passwordDialog() {
        QFETCH(QByteArray, lang);
        QFETCH(int, face);
        qputenv("LANG", lang);
        CPasswordDlg dialog(engine::CommandLine({"SealbrookEx", "-e", input.toStdString()}));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CheckPlaced(&dialog, QSize(384, 315));
        // The title band's text and mark.
        CheckSharp(&dialog, face, QRect(10, 8, 300, 34));
    }

    void jobWindow_data() { passwordDialog_data(); }
    void jobWindow() {
        QFETCH(QByteArray, lang);
        qputenv("LANG", lang);
        const bool korean = lang.startsWith("ko");
        CProcessDlg window(sealbrookex::ReadCommandLine({"SealbrookEx", "-e", input.toStdString()}));
        QVERIFY(window.Create());
        const int picture = korean ? resources::pic::JOB_ENCRYPT_KOREAN : resources::pic::JOB_ENCRYPT_OTHER;
        window.SetBackgroundBitmap(picture);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CheckPlaced(&window, QSize(658, 522));
        QCOMPARE(window.backgroundInfo, QSize(658, 522));
        CheckSharp(&window, picture, QRect(10, 8, 300, 44));
    }

    void aboutBox() {
        CAboutDlg about(nullptr);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(Available().contains(about.frameGeometry()));
        CheckSharp(&about, resources::pic::ABOUT, QRect(10, 10, 150, 100));
    }

    // Placement inside the available area, in window coordinates.
    void fitInside_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        const QRect screen(0, 0, 700, 500);
        QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << screen << QRect(10, 20, 300, 200);
        QTest::newRow("exactly the area") << screen << screen << screen;
        QTest::newRow("above the top") << QRect(50, -30, 300, 200) << screen << QRect(50, 0, 300, 200);
        QTest::newRow("off the right") << QRect(600, 10, 300, 200) << screen << QRect(400, 10, 300, 200);
        QTest::newRow("off the bottom left") << QRect(-40, 450, 300, 200) << screen << QRect(0, 300, 300, 200);
        // The job window at scale 2 on a 1400 x 1000 screen, centred.
        QTest::newRow("taller than the area") << QRect(21, -11, 658, 522) << screen << QRect(21, 0, 658, 500);
        QTest::newRow("larger than the area") << QRect(-100, -100, 900, 800) << screen << screen;
        const QRect panels(0, 32, 1400, 1000 - 32 - 48);  // a top panel and a dock
        QTest::newRow("under a top panel") << QRect(100, 0, 500, 400) << panels << QRect(100, 32, 500, 400);
        QTest::newRow("over a dock") << QRect(100, 700, 500, 400) << panels << QRect(100, 552, 500, 400);
        const QRect second(1920, -200, 1280, 1024);  // a second screen, higher up
        QTest::newRow("second screen") << QRect(1800, -300, 400, 300) << second << QRect(1920, -200, 400, 300);
        QTest::newRow("no screen") << QRect(-5, -5, 10, 10) << QRect() << QRect(-5, -5, 10, 10);
    }
    void fitInside() {
        QFETCH(QRect, window);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(platform::qt::FitInside(window, available), fitted);
    }
};

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
