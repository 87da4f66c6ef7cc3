#include "ui/dialogs/SkinButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "resources/Pictures.h"

CSkinButton::CSkinButton(QWidget* parent) : QPushButton(parent) {
    // Owner-drawn: the strip is the whole look. A click takes the focus (so
    // a field loses its outline) but Tab never stops here.
    setFocusPolicy(Qt::ClickFocus);
    setAutoDefault(false);
    setFlat(true);
    setMouseTracking(true);
    hoverTimer.setSingleShot(true);
    hoverTimer.setInterval(HOVER_TIME_MS);
    connect(&hoverTimer, &QTimer::timeout, this, &CSkinButton::onHoverTimeout);
}

int CSkinButton::LoadSkinBitmap(unsigned int id) {
    skinBitmap = QPixmap();
    return setSkinStrip(resources::LoadPicture(static_cast<int>(id)));
}

int CSkinButton::setSkinStrip(const QPixmap& strip) {
    skinBitmap = strip;
    // Repaint also after a failure: the old strip is gone and must not stay
    // on screen.
    update();
    return skinBitmap.isNull() ? 0 : 1;
}

CSkinButton::Frame CSkinButton::currentFrame() const {
    if (!isEnabled()) return FRAME_DISABLED;
    if (pressed) return FRAME_PRESSED;
    if (hovered) return FRAME_HOVER;
    return FRAME_NORMAL;
}

QSize CSkinButton::sizeHint() const {
    if (skinBitmap.isNull()) return QPushButton::sizeHint();
    const QSize strip = skinBitmap.deviceIndependentSize().toSize();
    return QSize(strip.width() / 4, strip.height());
}

void CSkinButton::paintEvent(QPaintEvent*) {
    if (skinBitmap.isNull()) return;
    // In the strip's own pixels (more than the window's on a high-density
    // screen); drawPixmap scales them back by the strip's ratio.
    const int frameWidth = skinBitmap.width() / 4;  // a remainder is never shown
    if (frameWidth == 0) return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect source(currentFrame() * frameWidth, 0, frameWidth, skinBitmap.height());
    painter.drawPixmap(QPoint(0, 0), skinBitmap, source);
}

void CSkinButton::mouseMoveEvent(QMouseEvent* event) {
    // Every move starts the rest time afresh; a disabled button tracks nothing.
    if (isEnabled()) hoverTimer.start();
    QPushButton::mouseMoveEvent(event);
}

void CSkinButton::onHoverTimeout() {
    if (!isEnabled()) return;
    hovered = 1;
    update();
}

void CSkinButton::leaveEvent(QEvent* event) {
    hoverTimer.stop();
    hovered = 0;
    update();
    QPushButton::leaveEvent(event);
}

void CSkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = 1;
        update();
    }
    QPushButton::mousePressEvent(event);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = 0;
        update();
    }
    // The base class decides whether this was a click (released on the button).
    QPushButton::mouseReleaseEvent(event);
}

void CSkinButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // No tracking while disabled; after re-enabling, the pointer has to
        // rest on the button again before it shows hover.
        hoverTimer.stop();
        hovered = 0;
        pressed = 0;
        update();
    }
    QPushButton::changeEvent(event);
}
