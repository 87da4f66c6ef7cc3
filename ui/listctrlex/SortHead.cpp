#include "ui/listctrlex/SortHead.h"

#include "ui/listctrlex/ListModel.h"
#include "ui/listctrlex/ListView.h"
#include "ui/listctrlex/PaintHelpers.h"

#include <QMouseEvent>
#include <QPainter>

namespace ListCtrlEx {

CListCtrlExSortHead::CListCtrlExSortHead(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(false);
  setHighlightSections(false);
  setSortIndicatorShown(false);
  setStretchLastSection(false);
}

CListCtrlExSortHead::~CListCtrlExSortHead() = default;

bool CListCtrlExSortHead::SetItemFormat(int section, int format) {
  if (model() == nullptr) return false;
  return model()->setHeaderData(section, Qt::Horizontal, format, HeaderFormatRole);
}

int CListCtrlExSortHead::GetItemFormat(int section) const {
  if (model() == nullptr) return 0;
  return model()->headerData(section, Qt::Horizontal, HeaderFormatRole).toInt();
}

void CListCtrlExSortHead::paintSection(QPainter* painter, const QRect& rect,
                                       int logicalIndex) const {
  if (GetItemFormat(logicalIndex) & HDF_OWNERDRAW) {
    DrawItem(*painter, rect, logicalIndex, logicalIndex == pressedSection_);
    return;
  }
  QHeaderView::paintSection(painter, rect, logicalIndex);
}

void CListCtrlExSortHead::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && sectionsClickable())
    pressedSection_ = logicalIndexAt(event->position().toPoint());
  QHeaderView::mousePressEvent(event);
}

void CListCtrlExSortHead::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedSection_ >= 0) {
    pressedSection_ = -1;
    viewport()->update();
  }
  QHeaderView::mouseReleaseEvent(event);
}

void CListCtrlExSortHead::DrawItem(QPainter& painter, const QRect& rect, int section,
                                   bool pressed) const {
  painter.save();
  const QPalette& pal = palette();
  painter.fillRect(rect, pal.color(QPalette::Active, QPalette::Button));

  const int s = painter.fontMetrics().horizontalAdvance(QLatin1Char(' '));
  const int o = 2 * s;

  const QString text =
      model() ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().left(255)
              : QString();
  const int format = GetItemFormat(section);
  int flags = Qt::TextSingleLine | Qt::AlignVCenter;
  if (format & HDF_CENTER) {
    flags |= Qt::AlignHCenter;
  } else if (format & HDF_RIGHT) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }

  // Edges as exclusive right/bottom, the way the geometry is worked out.
  int left = rect.x();
  int top = rect.y();
  int right = rect.x() + rect.width();
  const int bottom = rect.y() + rect.height();
  if (pressed) {
    left += 1;
    top += 2;
    right += 1;
  }
  if (section == sortColumn) right -= 6 * s;
  left += o;
  right -= o;
  const QRect textRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
  const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
  painter.setPen(pal.color(QPalette::Active, QPalette::ButtonText));
  painter.drawText(textRect, flags, shown);

  if (section == sortColumn) {
    const int R = rect.x() + rect.width();
    const int B = bottom;
    const QColor light = pal.color(QPalette::Active, QPalette::Light);
    const QColor shadow = pal.color(QPalette::Active, QPalette::Dark);
    // Pen moves and lines as the classic header arrow is drawn; each line
    // leaves out its end point.
    if (sortArrowDown == 0) {
      DrawLineExclusive(painter, {R - 4 * s, o - 1}, {R - 3 * s, B - o}, light);
      DrawLineExclusive(painter, {R - 3 * s, B - o}, {R - 5 * s - 2, B - o}, light);
      DrawLineExclusive(painter, {R - 5 * s - 1, B - o - 1}, {R - 4 * s, o - 2}, shadow);
    } else {
      DrawLineExclusive(painter, {R - 3 * s, o - 1}, {R - 4 * s - 1, B - o + 1}, light);
      DrawLineExclusive(painter, {R - 4 * s - 1, B - o}, {R - 5 * s - 1, o - 1}, shadow);
      DrawLineExclusive(painter, {R - 5 * s - 1, o - 1}, {R - 3 * s, o - 1}, shadow);
    }
  }
  painter.restore();
}

}  // namespace ListCtrlEx
