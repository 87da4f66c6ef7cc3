// Header-click sorting: per-column rule and direction, records and item data
// moving with their rows.
#include "ui/listctrlex/ListCtrlEx.h"
#include "ui/listctrlex/SortHead.h"

#include <cassert>
#include <limits>

namespace ListCtrlEx {

namespace {

// Ordinal comparison by UTF-16 code unit; a prefix sorts first.
int CompareOrdinal(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = a.at(i).unicode();
    const char16_t y = b.at(i).unicode();
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool CListCtrlEx::IsNumericText(const QString& text) {
  bool point = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('-')) {
      if (i != 0) return false;
    } else if (c == QLatin1Char('.')) {
      if (point) return false;
      point = true;
    } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

std::int32_t CListCtrlEx::LeadingInteger(const QString& text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') break;
    // Stop growing once past the range; the sign decides which end it is.
    if (value <= kMax + 1) value = value * 10 + (c - u'0');
  }
  if (negative) value = -value;
  if (value > kMax) return static_cast<std::int32_t>(kMax);
  if (value < kMin) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(value);
}

int CListCtrlEx::CompareRows(qintptr data1, qintptr data2, qintptr param) {
  if (param == 0) return 0;
  const auto* sort = reinterpret_cast<const SortParam*>(param);
  // The item data are the rows' positions before the sort, and the rows stay
  // where they were until the order is known, so these are the texts the
  // rows had when the sort began.
  const QString a = sort->list->GetItemText(static_cast<int>(data1), sort->column);
  const QString b = sort->list->GetItemText(static_cast<int>(data2), sort->column);

  int r = 0;
  if (sort->sortType == SORT_NUMBER && IsNumericText(a) && IsNumericText(b)) {
    const std::int32_t x = LeadingInteger(a);
    const std::int32_t y = LeadingInteger(b);
    r = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    r = CompareOrdinal(a, b);
  }
  if (sort->ascending == 0) r = -r;
  return r;
}

void CListCtrlEx::SetSortDirection(int column, int ascending) {
  if (columnSort.empty()) {
    for (int c = 0; c < header->count(); ++c) columnSort[c] = ColumnSortInfo{};
  }
  columnSort[column].ascending = ascending;
}

void CListCtrlEx::OnColumnClick(int column) {
  if (!(extStyle & LCX_SORTABLE)) return;

  const int n = GetItemCount();
  std::vector<qintptr> saved(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    saved[static_cast<std::size_t>(i)] = GetItemData(i);
    SetItemData(i, i);
  }
  const ColumnSortInfo& entry = columnSort[column];  // created as {SORT_TEXT, 1}
  // The direction flips before sorting: the first click sorts descending.
  SetSortDirection(column, entry.ascending == 0 ? 1 : 0);
  SortParam param{entry.sortType, entry.ascending, column, this};
  SortItems(&CListCtrlEx::CompareRows, reinterpret_cast<qintptr>(&param));
  RemapCellsAfterSort(saved);
}

void CListCtrlEx::RemapCellsAfterSort(const std::vector<qintptr>& saved) {
  std::map<CellKey, CellInfo> remapped;
  const int rows = GetItemCount();
  const int columns = header->count();
  for (int r = 0; r < rows; ++r) {
    const qintptr old = GetItemData(r);
    assert(old >= 0 && static_cast<std::size_t>(old) < saved.size());
    if (old < 0 || static_cast<std::size_t>(old) >= saved.size()) continue;
    for (int c = 0; c < columns; ++c) {
      const auto it = cells.find(CellKey{static_cast<std::int32_t>(old), c});
      // A cell that had no record gets the plain default, radio group 0.
      remapped.emplace(CellKey{r, c}, it != cells.end() ? it->second : CellInfo{});
    }
    SetItemData(r, saved[static_cast<std::size_t>(old)]);
  }
  cells = std::move(remapped);
  viewport()->update();
}

}  // namespace ListCtrlEx
