#pragma once
// Records of the extended list control: per-cell data, column kinds, sort
// rules and the records its notifications carry.
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ListCtrlEx {

class CListCtrlEx;

// Option bits of CListCtrlEx::extStyle.
inline constexpr std::uint32_t LCX_SHOWPERCENT = 1;  // progress cells show their percentage
inline constexpr std::uint32_t LCX_SORTABLE = 2;     // a header click sorts the rows

// How the cells of a column are drawn and what a click on them does. The
// type is a plain 32-bit value: unknown values are stored as they are and
// treated as CELL_TEXT.
enum CellKind : std::int32_t {
  CELL_TEXT = 0,
  CELL_CHECKBOX = 1,
  CELL_RADIO = 2,
  CELL_COMBO = 3,
  CELL_EDIT = 4,
  CELL_PROGRESS = 5,
};

// Rule of a column's header-click sort. Unknown values count as SORT_TEXT.
enum SortType : std::int32_t {
  SORT_TEXT = 0,    // UTF-16 code unit by code unit
  SORT_NUMBER = 1,  // as integers when both texts are numeric, else as text
};

struct ColumnSortInfo {
  SortType sortType = SORT_TEXT;
  std::int32_t ascending = 1;  // 1 ascending, 0 descending
};

// One record per cell, keyed by (row, column) position.
struct CellInfo {
  // The two flags share one 32-bit word; the remaining bits carry nothing.
  std::uint32_t enabled : 1 = 1;  // reacts to clicks and editors
  std::uint32_t checked : 1 = 0;  // box ticked, radio button selected
  std::uint32_t unusedFlags : 30 = 0;
  std::int32_t imageIndex = -1;  // image left of the text; negative = none
  std::int32_t radioGroup = 0;   // radio cells with equal numbers exclude each other
  QStringList comboItems;        // what the in-place combo box offers
  QString validChars;            // what the in-place edit accepts; empty = all
  std::uint32_t progress = 0;
  std::uint32_t progressMax = 100;
};

// The record a cell gets when something first asks for it.
inline CellInfo DefaultCellInfo(std::int32_t column) {
  CellInfo info;
  info.radioGroup = column;
  return info;
}

struct CellPos {
  std::int32_t row = -1;
  std::int32_t column = -1;
  friend bool operator==(const CellPos&, const CellPos&) = default;
};

struct CellCheckInfo {
  std::int32_t row = -1;
  std::int32_t column = -1;
  std::int32_t state = 0;
  friend bool operator==(const CellCheckInfo&, const CellCheckInfo&) = default;
};

// Control ids of the two in-place editors.
inline constexpr int IDC_INPLACE_EDIT = 1000001;
inline constexpr int IDC_INPLACE_COMBO = 1000002;

// Code and mask of an end-of-label-edit record (the UTF-16 list-view values).
inline constexpr int LVN_ENDLABELEDITW = -176;
inline constexpr std::uint32_t LVIF_TEXT = 1;

// What an in-place editor reports when it commits; the list sets the cell's
// text from it and hands it on with WM_LCX_ENDEDIT.
struct EndEditInfo {
  CListCtrlEx* from = nullptr;  // the list the editor sits on
  int idFrom = 0;               // the editor's control id
  int code = LVN_ENDLABELEDITW;
  std::uint32_t mask = LVIF_TEXT;
  std::int32_t row = -1;
  std::int32_t column = -1;
  QString text;        // the committed text
  int textLength = 0;  // its length in UTF-16 code units
};

}  // namespace ListCtrlEx

Q_DECLARE_METATYPE(ListCtrlEx::CellPos)
Q_DECLARE_METATYPE(ListCtrlEx::CellCheckInfo)
Q_DECLARE_METATYPE(ListCtrlEx::EndEditInfo)
