// The compiled-in pictures, icons and tray menus: every number the windows
// ask for exists at its size, the transparent colour is left out exactly,
// and the layouts the windows rely on are where they must be.
#include <QGuiApplication>
#include <QtTest>

#include "resources/Menus.h"
#include "resources/Pictures.h"

namespace {

const QRgb kEncryption = qRgb(250, 139, 31);
const QRgb kDecryption = qRgb(88, 125, 244);

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xff000000u; }

int Brightness(QRgb colour) { return qRed(colour) + qGreen(colour) + qBlue(colour); }

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pictureSizes_data();
    void pictureSizes();
    void unknownNumbersGiveNothing_data();
    void unknownNumbersGiveNothing();
    void languagesDiffer_data();
    void languagesDiffer();
    void jobBackgroundBands_data();
    void jobBackgroundBands();
    void passwordFaceFieldFrames_data();
    void passwordFaceFieldFrames();
    void passwordFaceBand();
    void focusFrameKeepsOnlyItsOutline();
    void keyOutTouchesOnlyPureYellow();
    void stripsCarryFourDifferentFrames_data();
    void stripsCarryFourDifferentFrames();
    void icons_data();
    void icons();
    void trayMenus_data();
    void trayMenus();
    void unknownMenuIsEmpty();
};

void TestPictures::pictureSizes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QSize>("size");
    const QSize job(658, 522), face(384, 315), wide(632, 35), small(56, 14), jobButton(364, 30);
    QTest::newRow("141 password face ko") << 141 << face;
    QTest::newRow("158 password face en") << 158 << face;
    QTest::newRow("145 focus frame") << 145 << QSize(336, 35);
    QTest::newRow("143 OK ko") << 143 << wide;
    QTest::newRow("160 OK en") << 160 << wide;
    QTest::newRow("142 Cancel ko") << 142 << wide;
    QTest::newRow("159 Cancel en") << 159 << wide;
    QTest::newRow("144 close") << 144 << small;
    QTest::newRow("146 job encrypt ko") << 146 << job;
    QTest::newRow("147 job decrypt ko") << 147 << job;
    QTest::newRow("154 job decrypt en") << 154 << job;
    QTest::newRow("155 job encrypt en") << 155 << job;
    QTest::newRow("148 job Cancel ko") << 148 << jobButton;
    QTest::newRow("156 job Cancel en") << 156 << jobButton;
    QTest::newRow("152 job Exit ko") << 152 << jobButton;
    QTest::newRow("157 job Exit en") << 157 << jobButton;
    QTest::newRow("149 job close") << 149 << small;
    QTest::newRow("150 job tray") << 150 << small;
    QTest::newRow("151 job about") << 151 << small;
    QTest::newRow("153 about") << 153 << QSize(350, 250);
}

void TestPictures::pictureSizes() {
    QFETCH(int, id);
    QFETCH(QSize, size);
    const QPixmap picture = resources::LoadPicture(id);
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), size);
    QVERIFY(!picture.hasAlphaChannel());
}

void TestPictures::unknownNumbersGiveNothing_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("140") << 140;
    QTest::newRow("161 is an icon") << 161;
    QTest::newRow("99999") << 99999;
}

void TestPictures::unknownNumbersGiveNothing() {
    QFETCH(int, id);
    QVERIFY(resources::LoadPicture(id).isNull());
    QVERIFY(resources::LoadTransparentPicture(id).isNull());
    if (id != 161) QVERIFY(resources::LoadIcon(id).isNull());
}

void TestPictures::languagesDiffer_data() {
    QTest::addColumn<int>("korean");
    QTest::addColumn<int>("other");
    QTest::newRow("password face") << 141 << 158;
    QTest::newRow("OK") << 143 << 160;
    QTest::newRow("Cancel") << 142 << 159;
    QTest::newRow("job encrypt") << 146 << 155;
    QTest::newRow("job decrypt") << 147 << 154;
    QTest::newRow("job Cancel") << 148 << 156;
    QTest::newRow("job Exit") << 152 << 157;
}

// Pictures that carry text exist once per language, with different words.
void TestPictures::languagesDiffer() {
    QFETCH(int, korean);
    QFETCH(int, other);
    const QImage ko = resources::LoadPicture(korean).toImage();
    const QImage en = resources::LoadPicture(other).toImage();
    QCOMPARE(ko.size(), en.size());
    QVERIFY(ko != en);
}

void TestPictures::jobBackgroundBands_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QRgb>("group");
    QTest::newRow("146") << 146 << kEncryption;
    QTest::newRow("155") << 155 << kEncryption;
    QTest::newRow("147") << 147 << kDecryption;
    QTest::newRow("154") << 154 << kDecryption;
}

void TestPictures::jobBackgroundBands() {
    QFETCH(int, id);
    QFETCH(QRgb, group);
    const QImage image = resources::LoadPicture(id).toImage();
    // The light title band is exactly 61 rows high; the coloured band follows.
    QVERIFY(Brightness(Pixel(image, 3, 60)) > 3 * 240);
    QCOMPARE(Pixel(image, 3, 61), group);
    QCOMPARE(Pixel(image, 3, 150), group);
    // Labels 1010 and 1011 paint on exactly the group colour.
    for (const QPoint at : {QPoint(530, 110), QPoint(585, 126), QPoint(640, 145), QPoint(560, 168), QPoint(585, 176)})
        QCOMPARE(Pixel(image, at.x(), at.y()), group);
    // Behind the list: white.
    QCOMPARE(Pixel(image, 330, 340), qRgb(255, 255, 255));
    QCOMPARE(Pixel(image, 24, 232), qRgb(255, 255, 255));
    QCOMPARE(Pixel(image, 636, 452), qRgb(255, 255, 255));
    // The three small buttons sit on a flat band of the strips' own colour.
    const QImage strip = resources::LoadPicture(149).toImage();
    QCOMPARE(Pixel(image, 574, 21), Pixel(strip, 0, 0));
    QCOMPARE(Pixel(image, 635, 34), Pixel(strip, 0, 0));
    // The Cancel and Exit strips blend with the footer.
    const QImage cancel = resources::LoadPicture(156).toImage();
    QCOMPARE(Pixel(image, 541, 478), Pixel(cancel, 0, 0));
}

void TestPictures::passwordFaceFieldFrames_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("141") << 141;
    QTest::newRow("158") << 158;
}

// Two frames of 336 x 35 with their corners at (24,144) and (24,187).
void TestPictures::passwordFaceFieldFrames() {
    QFETCH(int, id);
    const QImage image = resources::LoadPicture(id).toImage();
    for (const int top : {144, 187}) {
        const int middle = top + 17;
        QVERIFY(Brightness(Pixel(image, 24, middle)) < Brightness(Pixel(image, 23, middle)));
        QVERIFY(Brightness(Pixel(image, 359, middle)) < Brightness(Pixel(image, 360, middle)));
        QVERIFY(Brightness(Pixel(image, 180, top)) < Brightness(Pixel(image, 180, top - 1)));
        QVERIFY(Brightness(Pixel(image, 180, top + 34)) < Brightness(Pixel(image, 180, top + 35)));
        // Empty inside: one light colour along the middle row.
        const QRgb inside = Pixel(image, 30, middle);
        QVERIFY(Brightness(inside) > 3 * 240);
        for (int x = 30; x < 354; ++x) QCOMPARE(Pixel(image, x, middle), inside);
    }
}

// A dark band 50 rows high; the close strip sits on its colour.
void TestPictures::passwordFaceBand() {
    for (const int id : {141, 158}) {
        const QImage image = resources::LoadPicture(id).toImage();
        QVERIFY(Brightness(Pixel(image, 200, 10)) < 3 * 80);
        QVERIFY(Brightness(Pixel(image, 200, 51)) > 3 * 240);
        const QImage close = resources::LoadPicture(144).toImage();
        QCOMPARE(Pixel(image, 355, 14), Pixel(close, 0, 0));
        QCOMPARE(Pixel(image, 368, 27), Pixel(close, 13, 13));
    }
}

void TestPictures::focusFrameKeepsOnlyItsOutline() {
    const QImage stored = resources::LoadPicture(145).toImage();
    QCOMPARE(Pixel(stored, 0, 0), resources::TRANSPARENT_COLOUR);
    QCOMPARE(Pixel(stored, 335, 34), resources::TRANSPARENT_COLOUR);

    const QImage keyed = resources::LoadTransparentPicture(145).toImage();
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(keyed.pixel(335, 0)), 0);
    QCOMPARE(qAlpha(keyed.pixel(0, 34)), 0);
    // The outline is orange, the inside light and opaque.
    const QRgb edge = keyed.pixel(0, 17);
    QCOMPARE(qAlpha(edge), 255);
    QVERIFY(qRed(edge) > 200 && qBlue(edge) < 120);
    const QRgb inside = keyed.pixel(168, 17);
    QCOMPARE(qAlpha(inside), 255);
    QVERIFY(Brightness(inside) > 3 * 245);
}

void TestPictures::keyOutTouchesOnlyPureYellow() {
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 0));
    image.setPixel(1, 0, qRgb(255, 255, 1));
    image.setPixel(2, 0, qRgb(254, 255, 0));
    const QImage keyed = resources::KeyOutTransparentColour(image);
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(keyed.pixel(1, 0), qRgb(255, 255, 1));
    QCOMPARE(keyed.pixel(2, 0), qRgb(254, 255, 0));
    QVERIFY(resources::KeyOutTransparentColour(QImage()).isNull());
}

void TestPictures::stripsCarryFourDifferentFrames_data() {
    QTest::addColumn<int>("id");
    for (const int id : {142, 143, 144, 148, 149, 150, 151, 152, 156, 157, 159, 160})
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

// Normal, hover, pressed and disabled look different from each other.
void TestPictures::stripsCarryFourDifferentFrames() {
    QFETCH(int, id);
    const QImage strip = resources::LoadPicture(id).toImage();
    const int width = strip.width() / 4;
    QList<QImage> frames;
    for (int k = 0; k < 4; ++k) frames.append(strip.copy(k * width, 0, width, strip.height()));
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            QVERIFY2(frames[a] != frames[b], qPrintable(QStringLiteral("frames %1 and %2").arg(a).arg(b)));
}

void TestPictures::icons_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("130 program") << 130;
    QTest::newRow("161 tray encryption") << 161;
    QTest::newRow("162 tray decryption") << 162;
}

void TestPictures::icons() {
    QFETCH(int, id);
    const QIcon icon = resources::LoadIcon(id);
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) QVERIFY(sizes.contains(QSize(side, side)));
    // Transparent around the shape, opaque in the middle.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);
}

void TestPictures::trayMenus_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("163 Korean") << 163 << QStringList {"Sealbrook 2.4", "정보", "", "종료"};
    QTest::newRow("164 other") << 164 << QStringList {"Sealbrook 2.4", "About", "", "Exit"};
}

void TestPictures::trayMenus() {
    QFETCH(int, id);
    QFETCH(QStringList, texts);
    const auto items = resources::LoadMenu(id);
    QCOMPARE(static_cast<int>(items.size()), 4);
    const unsigned ids[] = {32777, 32776, 0, 32775};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(items[i].commandId, ids[i]);
        QCOMPARE(QString::fromUtf8(items[i].text), texts[i]);
        QCOMPARE(items[i].IsSeparator(), ids[i] == 0);
    }
    QCOMPARE(resources::ID_TRAY_RESTORE, 32777u);
    QCOMPARE(resources::ID_TRAY_ABOUT, 32776u);
    QCOMPARE(resources::ID_TRAY_EXIT, 32775u);
}

void TestPictures::unknownMenuIsEmpty() {
    QVERIFY(resources::LoadMenu(0).empty());
    QVERIFY(resources::LoadMenu(162).empty());
    QVERIFY(resources::LoadMenu(165).empty());
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
