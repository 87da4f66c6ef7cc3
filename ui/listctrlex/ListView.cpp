#include "ui/listctrlex/ListView.h"

#include "ui/listctrlex/ListModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <numeric>
#include <vector>

namespace ListCtrlEx {

namespace {

// Gives every row the list's height; cells are painted by the list itself.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  explicit RowHeightDelegate(const ListView* list)
      : QStyledItemDelegate(const_cast<ListView*>(list)), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {1, list_->GetRowHeight()};
  }

 private:
  const ListView* list_;
};

// Stable merge sort of row positions that stays within bounds whatever the
// comparison answers.
void MergeSort(std::vector<int>& items, std::vector<int>& scratch, std::size_t begin,
               std::size_t end, const std::vector<qintptr>& data, CompareFunction compare,
               qintptr param) {
  if (end - begin < 2) return;
  const std::size_t middle = begin + (end - begin) / 2;
  MergeSort(items, scratch, begin, middle, data, compare, param);
  MergeSort(items, scratch, middle, end, data, compare, param);
  std::size_t left = begin;
  std::size_t right = middle;
  std::size_t out = begin;
  while (left < middle && right < end) {
    const auto a = static_cast<std::size_t>(items[left]);
    const auto b = static_cast<std::size_t>(items[right]);
    // Take from the right only when it strictly precedes: equal rows keep
    // their order.
    if (compare(data[b], data[a], param) < 0) {
      scratch[out++] = items[right++];
    } else {
      scratch[out++] = items[left++];
    }
  }
  while (left < middle) scratch[out++] = items[left++];
  while (right < end) scratch[out++] = items[right++];
  std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(begin),
            scratch.begin() + static_cast<std::ptrdiff_t>(end),
            items.begin() + static_cast<std::ptrdiff_t>(begin));
}

}  // namespace

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)) {
  setModel(model_);
  setItemDelegate(new RowHeightDelegate(this));
  setRootIsDecorated(false);
  setIndentation(0);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setSortingEnabled(false);
  updateRowHeight();
}

ListView::~ListView() = default;

void ListView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && !fixedRowHeight_) updateRowHeight();
  QTreeView::changeEvent(event);
}

void ListView::updateRowHeight() {
  rowHeight_ = fontMetrics().height() + 3;
  doItemsLayout();
}

void ListView::SetRowHeight(int height) {
  fixedRowHeight_ = true;
  rowHeight_ = std::max(1, height);
  doItemsLayout();
}

int ListView::InsertColumn(int column, const QString& heading, int format, int width,
                           int /*subItem*/) {
  if (column < 0) return -1;
  const int index = model_->insertColumnAt(column, heading, format, format & 3);
  header()->resizeSection(index, width);
  return index;
}

bool ListView::DeleteColumn(int column) { return model_->removeColumnAt(column); }

bool ListView::GetColumnFormat(int column, int& format) const {
  if (column < 0 || column >= model_->columnCount()) return false;
  format = model_->columnFormat(column);
  return true;
}

int ListView::GetHeaderItemCount() const { return header()->count(); }

int ListView::InsertItem(int row, const QString& text) {
  if (row < 0 || model_->columnCount() == 0) return -1;
  return model_->insertRowAt(row, text);
}

int ListView::AppendItems(const std::vector<QStringList>& texts, const std::vector<qintptr>& data) {
  if (model_->columnCount() == 0) return -1;
  return model_->appendRows(texts, data);
}

bool ListView::DeleteItem(int row) { return model_->removeRowAt(row); }

bool ListView::DeleteAllItems() {
  model_->removeAllRows();
  return true;
}

int ListView::GetItemCount() const { return model_->rowCount(); }

bool ListView::SetItemText(int row, int column, const QString& text) {
  return model_->setText(row, column, text);
}

QString ListView::GetItemText(int row, int column) const { return model_->text(row, column); }

bool ListView::SetItemData(int row, qintptr data) { return model_->setRowData(row, data); }

qintptr ListView::GetItemData(int row) const { return model_->rowData(row); }

unsigned ListView::GetItemState(int row, unsigned mask) const {
  if (row < 0 || row >= GetItemCount()) return 0;
  unsigned state = 0;
  if (selectionModel()->isRowSelected(row, {})) state |= LVIS_SELECTED;
  if (selectionModel()->currentIndex().row() == row) state |= LVIS_FOCUSED;
  return state & mask;
}

bool ListView::SetItemState(int row, unsigned state, unsigned mask) {
  if (row < 0 || row >= GetItemCount()) return false;
  const QModelIndex index = model_->index(row, 0);
  if (mask & LVIS_SELECTED) {
    const auto flags = (state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                               : QItemSelectionModel::Deselect;
    selectionModel()->select(index, flags | QItemSelectionModel::Rows);
  }
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  return true;
}

bool ListView::GetItemRect(int row, QRect& rect) const {
  const int columns = model_->columnCount();
  if (row < 0 || row >= GetItemCount() || columns == 0) return false;
  QRect bounds;
  for (int c = 0; c < columns; ++c) {
    if (header()->isSectionHidden(c)) continue;
    bounds = bounds.united(visualRect(model_->index(row, c)));
  }
  if (bounds.isNull()) return false;
  rect = bounds;
  return true;
}

bool ListView::GetSubItemRect(int row, int column, QRect& rect) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= model_->columnCount())
    return false;
  if (column == 0) return GetItemRect(row, rect);
  const QRect r = visualRect(model_->index(row, column));
  if (r.isNull()) return false;
  rect = r;
  return true;
}

int ListView::HitTest(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

bool ListView::SubItemHitTest(const QPoint& point, int& row, int& column) const {
  const QModelIndex index = indexAt(point);
  if (!index.isValid()) return false;
  row = index.row();
  column = index.column();
  return true;
}

bool ListView::EnsureVisible(int row, bool partialOk) {
  QRect rect;
  if (!GetItemRect(row, rect)) return false;
  const QRect client = viewport()->rect();
  const bool whole = rect.top() >= client.top() && rect.bottom() <= client.bottom();
  const bool part = rect.bottom() >= client.top() && rect.top() <= client.bottom();
  if (whole || (partialOk && part)) return true;
  // Only the vertical position changes, so the clicked column stays put.
  const int x = horizontalScrollBar()->value();
  scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
  horizontalScrollBar()->setValue(x);
  return true;
}

bool ListView::SortItems(CompareFunction compare, qintptr param) {
  const int n = GetItemCount();
  std::vector<qintptr> data(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) data[static_cast<std::size_t>(i)] = model_->rowData(i);
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> scratch(order.size());
  MergeSort(order, scratch, 0, order.size(), data, compare, param);
  model_->permuteRows(order);
  return true;
}

void ListView::SetImageList(int kind, const QList<QPixmap>& images) {
  imageLists_[kind] = images;
  viewport()->update();
}

const QList<QPixmap>* ListView::GetImageList(int kind) const {
  const auto it = imageLists_.find(kind);
  return it == imageLists_.end() ? nullptr : &it->second;
}

}  // namespace ListCtrlEx
