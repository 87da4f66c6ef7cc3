#include "ui/jobwindow/StaticText.h"

#include <QFontMetrics>
#include <QPainter>

namespace jobwindow {

StaticText::StaticText(int controlId, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), controlId_(controlId), alignment_(alignment) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void StaticText::SetWindowText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void StaticText::setTextColour(const QColor& colour) {
    textColour_ = colour;
    update();
}

void StaticText::setTextBackground(const QColor& colour) {
    textBackground_ = colour;
    update();
}

QPoint StaticText::baselineOrigin() const {
    const QFontMetrics metrics(font());
    const int advance = metrics.horizontalAdvance(text_);
    int x = 0;
    if (alignment_ & Qt::AlignHCenter) x = (width() - advance) / 2;
    else if (alignment_ & Qt::AlignRight) x = width() - advance;
    // The glyphs' ink is centred in the control's height, measured on a
    // fixed sample so that every text of a font sits on the same baseline.
    // The faces that carry Korean have tall line boxes; centring the line box
    // instead would cut the descenders off in the template's low controls.
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("Hg0%\uD55C"));
    int y = (height() - ink.height()) / 2 - ink.top();
    if (ink.height() > height()) y = -ink.top();
    return {x, y};
}

void StaticText::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QPoint origin = baselineOrigin();
    if (textBackground_.isValid()) {
        // The text's own cell, like the glyph background of an opaque static
        // control; the rest of the control stays hollow.
        const QRect cell(origin.x(), origin.y() - metrics.ascent(), metrics.horizontalAdvance(text_), metrics.height());
        painter.fillRect(cell.intersected(rect()), textBackground_);
    }
    painter.setPen(textColour_);
    painter.drawText(origin, text_);
}

}  // namespace jobwindow
