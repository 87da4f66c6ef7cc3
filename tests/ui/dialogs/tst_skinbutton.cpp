// CSkinButton draws exactly the frame of its state from its strip, and
// behaves as an ordinary push button otherwise.
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include "resources/Pictures.h"
#include "ui/dialogs/SkinButton.h"

namespace {

const QColor kFrameColours[4] = {Qt::red, Qt::green, Qt::blue, Qt::darkGray};
const QColor kRemainder = Qt::magenta;
const QColor kParentColour(10, 20, 30);

// Four frames of `frameWidth` x 10 in the colours above, then `extra`
// columns that belong to no frame.
QPixmap MakeStrip(int frameWidth, int extra) {
    QImage image(frameWidth * 4 + extra, 10, QImage::Format_RGB32);
    image.fill(kRemainder);
    QPainter painter(&image);
    for (int k = 0; k < 4; ++k) painter.fillRect(k * frameWidth, 0, frameWidth, 10, kFrameColours[k]);
    painter.end();
    return QPixmap::fromImage(image);
}

QColor Shown(QWidget& button, QPoint at = QPoint(5, 5)) { return button.grab().toImage().pixelColor(at); }

}  // namespace

class TestSkinButton : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void normalFrame();
    void hoverFrameAfterRest();
    void leavingDropsHover();
    void pressedFrameUntilRelease();
    void pressedWinsOverHover();
    void disabledAlwaysShowsFrame3();
    void reenabledButtonMustRestAgain();
    void stripWidthNotMultipleOfFour_data();
    void stripWidthNotMultipleOfFour();
    void clickSendsClicked();
    void releaseElsewhereIsNoClick();
    void loadSkinBitmap();
    void failedLoadFreesPreviousStrip();
    void noTextNoBorderNoFocusFrame();

private:
    QWidget* window = nullptr;
    CSkinButton* button = nullptr;
};

void TestSkinButton::init() {
    window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kParentColour);
    window->setPalette(palette);
    window->resize(120, 60);
    button = new CSkinButton(window);
    button->setGeometry(20, 20, 20, 10);
    QCOMPARE(button->setSkinStrip(MakeStrip(20, 0)), 1);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseMove(window, QPoint(100, 50));  // the pointer starts away from the button
}

void TestSkinButton::cleanup() {
    delete window;
    window = nullptr;
    button = nullptr;
}

void TestSkinButton::normalFrame() {
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_NORMAL);
    QCOMPARE(Shown(*button), kFrameColours[0]);
    QCOMPARE(Shown(*button, QPoint(19, 9)), kFrameColours[0]);
}

void TestSkinButton::hoverFrameAfterRest() {
    QTest::mouseMove(button, QPoint(5, 5));
    // Hover shows only once the pointer has rested for the hover time.
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_NORMAL);
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
    QCOMPARE(Shown(*button), kFrameColours[1]);
}

void TestSkinButton::leavingDropsHover() {
    QTest::mouseMove(button, QPoint(5, 5));
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
    QTest::mouseMove(window, QPoint(100, 50));
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_NORMAL);
    QCOMPARE(Shown(*button), kFrameColours[0]);
}

void TestSkinButton::pressedFrameUntilRelease() {
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_PRESSED);
    QCOMPARE(Shown(*button), kFrameColours[2]);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(button->currentFrame() != CSkinButton::FRAME_PRESSED);
}

void TestSkinButton::pressedWinsOverHover() {
    QTest::mouseMove(button, QPoint(5, 5));
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Shown(*button), kFrameColours[2]);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Shown(*button), kFrameColours[1]);
}

void TestSkinButton::disabledAlwaysShowsFrame3() {
    QTest::mouseMove(button, QPoint(5, 5));
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
    button->setEnabled(false);
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_DISABLED);
    QCOMPARE(Shown(*button), kFrameColours[3]);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Shown(*button), kFrameColours[3]);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(6, 6));
    QCOMPARE(Shown(*button), kFrameColours[3]);
}

void TestSkinButton::reenabledButtonMustRestAgain() {
    QTest::mouseMove(button, QPoint(5, 5));
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
    button->setEnabled(false);
    button->setEnabled(true);
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_NORMAL);
    QTest::mouseMove(button, QPoint(6, 6));
    QTRY_COMPARE(button->currentFrame(), CSkinButton::FRAME_HOVER);
}

void TestSkinButton::stripWidthNotMultipleOfFour_data() {
    QTest::addColumn<int>("extra");
    QTest::newRow("W = 4n + 1") << 1;
    QTest::newRow("W = 4n + 2") << 2;
    QTest::newRow("W = 4n + 3") << 3;
}

// Frames are W / 4 wide, rounded down, and frame k starts at k * (W / 4):
// the leftover columns at the end are never shown.
void TestSkinButton::stripWidthNotMultipleOfFour() {
    QFETCH(int, extra);
    QCOMPARE(button->setSkinStrip(MakeStrip(20, extra)), 1);
    QCOMPARE(button->sizeHint(), QSize(20, 10));
    QCOMPARE(Shown(*button, QPoint(0, 5)), kFrameColours[0]);
    QCOMPARE(Shown(*button, QPoint(19, 5)), kFrameColours[0]);
    button->setEnabled(false);
    QCOMPARE(Shown(*button, QPoint(0, 5)), kFrameColours[3]);
    QCOMPARE(Shown(*button, QPoint(19, 5)), kFrameColours[3]);
}

void TestSkinButton::clickSendsClicked() {
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
}

// Press on the button, drag off, release elsewhere: the pressed frame shows
// until the release, and there is no click.
void TestSkinButton::releaseElsewhereIsNoClick() {
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent moveOff(QEvent::MouseMove, QPointF(60, 30), button->mapToGlobal(QPointF(60, 30)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &moveOff);
    QCOMPARE(button->currentFrame(), CSkinButton::FRAME_PRESSED);
    QCOMPARE(Shown(*button), kFrameColours[2]);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 30));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(button->currentFrame() != CSkinButton::FRAME_PRESSED);
}

void TestSkinButton::loadSkinBitmap() {
    QCOMPARE(button->LoadSkinBitmap(resources::pic::JOB_CLOSE), 1);
    QVERIFY(button->hasSkin());
    QCOMPARE(button->sizeHint(), QSize(14, 14));
    const QImage strip = resources::LoadPicture(resources::pic::JOB_CLOSE).toImage();
    button->resize(14, 14);
    const QImage shown = button->grab().toImage();
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x) QCOMPARE(shown.pixel(x, y) | 0xff000000u, strip.pixel(x, y) | 0xff000000u);
}

void TestSkinButton::failedLoadFreesPreviousStrip() {
    QCOMPARE(button->LoadSkinBitmap(4242), 0);
    QVERIFY(!button->hasSkin());
    // Nothing of the old strip remains on screen.
    QCOMPARE(Shown(*button), kParentColour);
    QCOMPARE(button->setSkinStrip(QPixmap()), 0);
}

// Focus and a text change nothing of the look.
void TestSkinButton::noTextNoBorderNoFocusFrame() {
    button->setText(QStringLiteral("Some text"));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(button->hasFocus());
    QTest::mouseMove(window, QPoint(100, 50));
    const QImage shown = button->grab().toImage();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) QCOMPARE(shown.pixelColor(x, y), kFrameColours[0]);
    QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
}

QTEST_MAIN(TestSkinButton)
#include "tst_skinbutton.moc"
