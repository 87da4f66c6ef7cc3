#pragma once
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// Small drawing helpers shared by the pictures: canvases, the one font
// family, text placed by its baseline, rounded shapes, the padlock and the
// logo, and the transparent colour.
namespace picturegen {

// An opaque canvas filled with one colour; every picture starts as one.
// Its size is in picture pixels; it holds the drawing scale's times as many
// in each direction (its device pixel ratio), so the same drawing code gives
// the picture for high-density screens.
QImage NewCanvas(int width, int height, const QColor& fill);

// The scale of the canvases made from now on: 1, or 2 for the "@2x" files.
void SetDrawingScale(int scale);

// A painter with antialiasing for shapes and text.
void PreparePainter(QPainter& painter);

// The one family of every picture; it carries Latin and Hangul.
QFont UiFont(qreal pixelSize, bool bold = false);

qreal TextAdvance(const QFont& font, const QString& text);
// The exact ink of the text when its baseline starts at `origin`.
QRectF TextInk(const QFont& font, const QString& text, QPointF origin);
// The baseline that centres the text's letters (without descenders) on y.
qreal BaselineCentredOn(const QFont& font, const QString& text, qreal centreY);
// The font made smaller, down to `minPixelSize`, until the text fits.
QFont FitFont(QFont font, const QString& text, qreal maxWidth, qreal minPixelSize);

void DrawText(QPainter& painter, const QFont& font, const QString& text, QPointF origin, const QColor& colour);
// Text centred in the rectangle, horizontally and by its letters vertically.
void DrawTextCentred(QPainter& painter, const QFont& font, const QString& text, const QRectF& box,
                     const QColor& colour);

QPainterPath RoundedRectPath(const QRectF& rect, qreal radius);
void FillRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QBrush& brush);
// A line of `width` drawn just inside `rect`, so the outline never leaves it.
void StrokeRoundedRect(QPainter& painter, const QRectF& rect, qreal radius, const QColor& colour, qreal width = 1.0);

// A padlock filling `box` (square works best), with the keyhole cut out.
// Open: the shackle is lifted out of the body on the right.
QPainterPath PadlockPath(const QRectF& box, bool open);

// The product's mark: a rounded orange tile with a white padlock.
void DrawLogoMark(QPainter& painter, const QRectF& box);

// Pixels the shape does not touch at all become the transparent colour;
// edge pixels keep the artwork, which was drawn over the colour that will be
// seen behind them.
QImage KeyOutside(const QImage& art, const QPainterPath& shape);

// Pixels that happen to be exactly the transparent colour are nudged off it,
// so nothing disappears by accident where a picture is drawn transparently.
void AvoidKeyColour(QImage& image);

// Interpolates between two colours (t = 0 gives a, t = 1 gives b).
QColor Mix(const QColor& a, const QColor& b, qreal t);

}  // namespace picturegen
