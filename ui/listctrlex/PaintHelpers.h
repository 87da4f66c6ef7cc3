#pragma once
// Pixel-exact drawing helpers. Rectangles are worked out with exclusive right
// and bottom edges (left, top, right, bottom), the way the cell geometry is
// defined; these helpers turn them into QRect and draw without antialiasing.
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;

namespace ListCtrlEx {

// (left, top, right, bottom) with exclusive right and bottom; an inverted
// rectangle becomes an empty one at its left-top corner.
QRect RectLTRB(int left, int top, int right, int bottom);
inline int RightOf(const QRect& r) { return r.x() + r.width(); }
inline int BottomOf(const QRect& r) { return r.y() + r.height(); }

// A one-pixel line from `from` towards `to`, the end point itself not drawn.
void DrawLineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& color);

// A filled disc of the given diameter around (cx, cy): an even diameter d
// covers the pixels cx - d/2 .. cx + d/2 - 1, an odd one cx - d/2 .. cx + d/2.
void FillDisc(QPainter& painter, int cx, int cy, int diameter, const QColor& color);

// Qt's horizontal alignment for a column format: left, right, else centred.
int HorizontalFlag(int columnFormat);

// Text drawn in color into rect, clipped to it, with Qt alignment flags.
void DrawClippedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                     const QColor& color);

}  // namespace ListCtrlEx
