#include "ui/listctrlex/ListCtrlEx.h"

#include "ui/listctrlex/InPlaceCombo.h"
#include "ui/listctrlex/InPlaceEdit.h"
#include "ui/listctrlex/PaintHelpers.h"
#include "ui/listctrlex/SortHead.h"

#include <QMouseEvent>

namespace ListCtrlEx {

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : ListView(parent), header(new CListCtrlExSortHead(this)) {
  setHeader(header);
  // The tree view makes a new header's sections unclickable while its own
  // sorting is off; header clicks are ours to handle.
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this, &CListCtrlEx::OnColumnClick);
}

CListCtrlEx::~CListCtrlEx() {
  // The shared editors go with any list, as the next opening makes new ones;
  // deleting them here also keeps them from outliving the list they sit on.
  DeleteInPlaceCombo();
  DeleteInPlaceEdit();
}

int CListCtrlEx::InsertColumnEx(int column, const QString& heading, int width, CellKind kind,
                                SortType sortType) {
  columnKinds[column] = kind;
  columnSort[column].sortType = sortType;
  return InsertColumn(column, heading, LVCFMT_CENTER, width, -1);
}

CellInfo& CListCtrlEx::GetCellInfo(int row, int column) {
  if (cells.empty()) {
    // The first request fills the grid of this moment; both counts are read
    // again on every pass.
    for (int r = 0; r < GetItemCount(); ++r) {
      for (int c = 0; c < header->count(); ++c) cells.emplace(CellKey{r, c}, DefaultCellInfo(c));
    }
  }
  const CellKey key{row, column};
  auto it = cells.find(key);
  if (it == cells.end()) it = cells.emplace(key, DefaultCellInfo(column)).first;
  return it->second;
}

bool CListCtrlEx::GetCellRect(int row, int column, QRect& rect) const {
  if (column != 0) return GetSubItemRect(row, column, rect);
  if (header->count() == 1) return GetItemRect(row, rect);
  // The row's bounds stand for sub-item 0; cut them at column 1.
  QRect item;
  QRect second;
  if (!GetItemRect(row, item) || !GetSubItemRect(row, 1, second)) return false;
  rect = RectLTRB(item.x(), item.y(), second.x(), BottomOf(item));
  return true;
}

CellPos CListCtrlEx::CellFromPoint(const QPoint& point) const {
  int row = HitTest(point);
  if (row < 0) {
    int column = -1;
    if (!SubItemHitTest(point, row, column)) return {};
  }
  if (row < 0) return {};
  for (int c = 0; c < header->count(); ++c) {
    QRect rect;
    if (!GetCellRect(row, c, rect)) continue;
    if (rect.contains(point)) return {row, c};
  }
  return {};
}

bool CListCtrlEx::ValidCell(const CellPos& cell) const {
  return cell.row >= 0 && cell.column >= 0 && cell.row < GetItemCount() &&
         cell.column < header->count();
}

CellKind CListCtrlEx::KindOfColumn(int column) {
  return columnKinds.try_emplace(column, CELL_TEXT).first->second;
}

int CListCtrlEx::GetColumnAlignment(int column) const {
  int format = 0;
  if (GetColumnFormat(column, format)) return format;
  return LVCFMT_CENTER;
}

QColor CListCtrlEx::SystemColor(QPalette::ColorRole role) const {
  // One colour whatever the focus: cells look the same in an inactive window.
  return palette().color(QPalette::Active, role);
}

void CListCtrlEx::InvalidateNow(const QRect& rect) {
  if (rect.isEmpty()) return;
  viewport()->repaint(rect);
}

bool CListCtrlEx::RedrawCell(int row, int column) {
  QRect rect;
  if (!GetCellRect(row, column, rect)) return false;
  InvalidateNow(rect);
  return true;
}

void CListCtrlEx::SetCellCheck(int row, int column, bool checked) {
  switch (KindOfColumn(column)) {
    case CELL_CHECKBOX: {
      GetCellInfo(row, column).checked = checked ? 1 : 0;
      QRect rect;
      if (!GetCellRect(row, column, rect)) return;
      InvalidateNow(rect);
      Q_EMIT WM_LCX_CHECKCHANGED(this, CellCheckInfo{row, column, checked ? 1 : 0});
      return;
    }
    case CELL_RADIO: {
      const std::int32_t group = GetCellInfo(row, column).radioGroup;
      for (int c = 0; c < header->count(); ++c) {
        if (KindOfColumn(c) != CELL_RADIO) continue;
        for (int r = 0; r < GetItemCount(); ++r) {
          CellInfo& other = GetCellInfo(r, c);
          if (other.radioGroup != group || !other.checked) continue;
          other.checked = 0;
          RedrawCell(r, c);
        }
      }
      GetCellInfo(row, column).checked = 1;
      RedrawCell(row, column);
      Q_EMIT WM_LCX_CHECKCHANGED(this, CellCheckInfo{row, column, 1});
      return;
    }
    default:
      return;
  }
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event) {
  // A double click that the view replays as a press is not a new press.
  if (inDoubleClick_) {
    ListView::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    ListView::mousePressEvent(event);
    Q_EMIT WM_LCX_RCLICK(this, CellFromPoint(point));
    return;
  }
  if (event->button() != Qt::LeftButton) {
    ListView::mousePressEvent(event);
    return;
  }

  const CellPos cell = CellFromPoint(point);
  const bool valid = ValidCell(cell);
  ListView::mousePressEvent(event);  // selection and focus first
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return;

  if (valid && GetCellInfo(cell.row, cell.column).enabled) {
    switch (KindOfColumn(cell.column)) {
      case CELL_CHECKBOX:
      case CELL_RADIO: {
        QRect rect;
        if (!GetCellRect(cell.row, cell.column, rect)) break;
        const QRect box = RectLTRB(rect.x() + 7, rect.y(), rect.x() + 7 + rect.height(),
                                   BottomOf(rect));
        if (!box.contains(point)) break;
        SetCellCheck(cell.row, cell.column, !GetCellInfo(cell.row, cell.column).checked);
        const int state = GetCellInfo(cell.row, cell.column).checked ? 2 : 0;
        Q_EMIT WM_LCX_CHECKCLICKED(this, CellCheckInfo{cell.row, cell.column, state});
        break;
      }
      case CELL_COMBO:
        if (EnsureVisible(cell.row, true)) ShowInPlaceCombo(cell.row, cell.column);
        break;
      case CELL_EDIT:
        if (EnsureVisible(cell.row, true)) ShowInPlaceEdit(cell.row, cell.column);
        break;
      default:
        break;
    }
  }
  Q_EMIT WM_LCX_CLICK(this, cell);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const bool left = event->button() == Qt::LeftButton;
  const CellPos cell = left ? CellFromPoint(point) : CellPos{};
  if (left && ValidCell(cell) && GetCellInfo(cell.row, cell.column).enabled) {
    QRect row;
    if (GetItemRect(cell.row, row)) InvalidateNow(row);
  }
  inDoubleClick_ = true;
  ListView::mouseDoubleClickEvent(event);
  inDoubleClick_ = false;
  if (left) Q_EMIT WM_LCX_DBLCLK(this, cell);
}

int CListCtrlEx::OnEndLabelEdit(const EndEditInfo& info) {
  SetItemText(info.row, info.column, info.text);
  Q_EMIT WM_LCX_ENDEDIT(GetDlgCtrlID(), info);
  return 0;
}

void CListCtrlEx::ShowInPlaceCombo(int row, int column) {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= header->count()) return;
  const QString text = GetItemText(row, column);
  QRect rect;
  if (!GetCellRect(row, column, rect)) return;
  Q_EMIT WM_LCX_BEGINEDIT(this, CellPos{row, column});

  CInPlaceCombo* combo = GetInPlaceCombo();
  const CellInfo& info = GetCellInfo(row, column);
  combo->row = row;
  combo->column = column;
  combo->cancelled = 0;
  combo->items = info.comboItems;
  combo->originalText = text;
  // While the previous window waits for its close, only the fields change.
  if (!combo->HasWindow()) combo->CreateEditorWindow(this, comboStyle, rect);
  combo->SelectString(0, text);
}

void CListCtrlEx::ShowInPlaceEdit(int row, int column) {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= header->count()) return;
  const QString text = GetItemText(row, column);
  QRect rect;
  if (!GetCellRect(row, column, rect)) return;
  Q_EMIT WM_LCX_BEGINEDIT(this, CellPos{row, column});

  CInPlaceEdit* edit = GetInPlaceEdit();
  const CellInfo& info = GetCellInfo(row, column);
  edit->row = row;
  edit->column = column;
  edit->validChars = info.validChars;
  edit->originalText = text;
  edit->cancelled = 0;
  if (!edit->HasWindow()) edit->CreateEditorWindow(this, editStyle, rect);
}

}  // namespace ListCtrlEx
