#include "ui/listctrlex/PaintHelpers.h"

#include "ui/listctrlex/ListView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ListCtrlEx {

int HorizontalFlag(int columnFormat) {
  if (columnFormat == LVCFMT_LEFT) return Qt::AlignLeft;
  if (columnFormat == LVCFMT_RIGHT) return Qt::AlignRight;
  return Qt::AlignHCenter;
}

QRect RectLTRB(int left, int top, int right, int bottom) {
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void DrawLineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& color) {
  const QPoint d = to - from;
  const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
  for (int i = 0; i < steps; ++i) {
    const int x = from.x() + static_cast<int>(std::lround(double(d.x()) * i / steps));
    const int y = from.y() + static_cast<int>(std::lround(double(d.y()) * i / steps));
    painter.fillRect(x, y, 1, 1, color);
  }
}

void FillDisc(QPainter& painter, int cx, int cy, int diameter, const QColor& color) {
  if (diameter <= 0) return;
  // Centre in continuous coordinates: between pixels for an even diameter,
  // in the middle of pixel cx for an odd one.
  const double odd = (diameter % 2) ? 0.5 : 0.0;
  const double centreX = cx + odd;
  const double centreY = cy + odd;
  const double radius = diameter / 2.0;
  const int first = cy - diameter / 2;
  const int last = first + diameter - 1;
  for (int y = first; y <= last; ++y) {
    const double dy = (y + 0.5) - centreY;
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    // Pixels whose centres lie inside the circle.
    const int x0 = static_cast<int>(std::ceil(centreX - half - 0.5));
    const int x1 = static_cast<int>(std::floor(centreX + half - 0.5));
    if (x1 >= x0) painter.fillRect(x0, y, x1 - x0 + 1, 1, color);
  }
}

void DrawClippedText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                     const QColor& color) {
  if (rect.isEmpty() || text.isEmpty()) return;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(color);
  painter.drawText(rect, flags, text);
  painter.restore();
}

}  // namespace ListCtrlEx
