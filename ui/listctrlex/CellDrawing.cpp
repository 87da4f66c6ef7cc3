// Painting of the list: every cell through DrawCell, text and progress cells.
#include "ui/listctrlex/ListCtrlEx.h"
#include "ui/listctrlex/PaintHelpers.h"
#include "ui/listctrlex/SortHead.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstdio>

namespace ListCtrlEx {

namespace {

const QColor kProgressFill(49, 106, 197);

}  // namespace

void CListCtrlEx::paintEvent(QPaintEvent* event) {
  paintRegion_ = event->region();
  ListView::paintEvent(event);
  paintRegion_ = QRegion();
}

void CListCtrlEx::drawRow(QPainter* painter, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& index) const {
  // Drawing creates records on demand, so the painter of a const view still
  // needs the mutable list.
  const_cast<CListCtrlEx*>(this)->DrawRowCells(*painter, index.row());
}

void CListCtrlEx::DrawRowCells(QPainter& painter, int row) {
  const int columns = header->count();
  for (int column = 0; column < columns; ++column) {
    if (header->isSectionHidden(column)) continue;
    const QString text = GetItemText(row, column);
    QRect rect;
    if (!GetCellRect(row, column, rect)) continue;
    // Only cells the paint touches: a progress update paints one cell.
    if (!paintRegion_.isEmpty() && !paintRegion_.intersects(rect)) continue;
    const bool selected = GetItemState(row, LVIS_SELECTED) == LVIS_SELECTED;
    DrawCell(painter, text, rect, selected, row, column);
  }
}

void CListCtrlEx::DrawCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                           int row, int column) {
  const CellKind kind = KindOfColumn(column);
  const CellInfo& info = GetCellInfo(row, column);
  switch (kind) {
    case CELL_CHECKBOX:
      DrawCheckCell(painter, text, rect, selected, info);
      break;
    case CELL_RADIO:
      DrawRadioCell(painter, text, rect, selected, info);
      break;
    case CELL_COMBO:
      DrawComboCell(painter, text, rect, selected, info);
      break;
    case CELL_EDIT:
      DrawEditCell(painter, text, rect, selected, info, GetColumnAlignment(column));
      break;
    case CELL_PROGRESS:
      DrawProgressCell(painter, text, rect, selected, info);
      break;
    default:
      DrawTextCell(painter, text, rect, selected, column, info);
      break;
  }
}

void CListCtrlEx::DrawCellImage(QPainter& painter, const QRect& rect, const QColor& background,
                                const CellInfo& info) const {
  // The top-left part of the image, at most a square of the cell's height,
  // on the cell's background.
  const QList<QPixmap>* images = GetImageList(imageListKind);
  const QRect square(rect.x(), rect.y(), rect.height(), rect.height());
  if (images == nullptr || info.imageIndex < 0 || info.imageIndex >= images->size()) return;
  painter.save();
  painter.setClipRect(square.intersected(rect), Qt::IntersectClip);
  painter.fillRect(square, background);
  painter.drawPixmap(square.topLeft(), images->at(info.imageIndex));
  painter.restore();
}

void CListCtrlEx::DrawTextCell(QPainter& painter, const QString& text, const QRect& rect,
                               bool selected, int column, const CellInfo& info) {
  // The name column reads best left-aligned whatever its format.
  const int alignment = column == 1 ? LVCFMT_LEFT : GetColumnAlignment(column);
  const QColor background = SystemColor(selected ? QPalette::Highlight : QPalette::Base);
  const QColor foreground = SystemColor(selected ? QPalette::HighlightedText : QPalette::Text);

  painter.fillRect(rect, background);
  int textStart = rect.x();
  if (info.imageIndex >= 0 && GetImageList(imageListKind) != nullptr) {
    DrawCellImage(painter, rect, background, info);
    textStart = rect.x() + rect.height();
  }
  DrawClippedText(painter, RectLTRB(textStart + 3, rect.y(), RightOf(rect), BottomOf(rect)),
                  HorizontalFlag(alignment) | Qt::AlignTop, text, foreground);
}

void CListCtrlEx::DrawProgressCell(QPainter& painter, const QString& text, const QRect& rect,
                                   bool selected, const CellInfo& info) {
  const QColor remaining = SystemColor(selected ? QPalette::Link : QPalette::Button);
  const int left = rect.x();
  const int top = rect.y();
  const int right = RightOf(rect);
  const int bottom = BottomOf(rect);

  // Frame: a one-pixel outline in the text colour around a window-coloured
  // inside, one pixel in from the cell's edge.
  const QRect frame = RectLTRB(left + 1, top + 1, right - 1, bottom - 1);
  painter.fillRect(frame, SystemColor(QPalette::Text));
  const QRect inner = RectLTRB(left + 2, top + 2, right - 2, bottom - 2);
  painter.fillRect(inner, SystemColor(QPalette::Base));

  float fraction = 0.0f;
  if (info.progress >= info.progressMax) {
    fraction = 1.0f;
  } else if (info.progress == 0 || info.progressMax == 0) {
    fraction = 0.0f;
  } else {
    fraction = static_cast<float>(info.progress) / static_cast<float>(info.progressMax);
  }
  const int innerWidth = (right - 2) - (left + 2);
  const int filled = static_cast<int>(static_cast<float>(innerWidth) * fraction);

  QString shown = text;
  if (extStyle & LCX_SHOWPERCENT) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.f%%", static_cast<double>(fraction * 100.0f));
    shown = QString::fromLatin1(buffer);
  }

  const QRect done = RectLTRB(inner.x(), inner.y(), inner.x() + filled, BottomOf(inner));
  const QRect rest = RectLTRB(inner.x() + filled, inner.y(), RightOf(inner), BottomOf(inner));
  painter.fillRect(done, kProgressFill);
  painter.fillRect(rest, remaining);

  // The text twice, each clipped to one part, so it reads light on the bar
  // and dark beside it.
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;
  for (const auto& [part, colour] : {std::pair{done, SystemColor(QPalette::Base)},
                                     std::pair{rest, SystemColor(QPalette::Text)}}) {
    if (part.isEmpty()) continue;
    painter.save();
    painter.setClipRect(part, Qt::IntersectClip);
    painter.setPen(colour);
    painter.drawText(inner, flags, shown);
    painter.restore();
  }
}

}  // namespace ListCtrlEx
