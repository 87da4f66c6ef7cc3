#pragma once
// CListCtrlEx: a report list that keeps one record per cell (CellInfo),
// gives every column a cell kind, draws every cell itself, reacts to clicks
// on check, radio, drop-down and editable cells, sorts its rows at a header
// click and reports mouse and edit events through its signals.
//
// Records are keyed by (row, column) position. Inserting or deleting rows or
// columns does not move them; only the header-click sort rearranges them.
// Everything here belongs to the user-interface thread.
#include "ui/listctrlex/CellTypes.h"
#include "ui/listctrlex/ListView.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class QPainter;

namespace ListCtrlEx {

class CListCtrlExSortHead;

class CListCtrlEx : public ListView {
  Q_OBJECT
 public:
  using CellKey = std::pair<std::int32_t, std::int32_t>;  // (row, column)

  // Parameter of the header-click sort handed to CompareRows.
  struct SortParam {
    SortType sortType = SORT_TEXT;
    std::int32_t ascending = 1;
    std::int32_t column = 0;
    CListCtrlEx* list = nullptr;
  };

  explicit CListCtrlEx(QWidget* parent = nullptr);
  ~CListCtrlEx() override;

  // State the owner reads and sets directly.
  std::map<CellKey, CellInfo> cells;             // one record per cell
  std::map<std::int32_t, CellKind> columnKinds;  // missing column = CELL_TEXT
  std::uint32_t editStyle = 0x1C0;               // in-place edit style bits
  std::uint32_t comboStyle = 0x508008C3;         // in-place combo box style bits
  std::int32_t imageListKind = LVSIL_NORMAL;     // image list that supplies cell images
  std::uint32_t extStyle = 0;                    // LCX_SHOWPERCENT, LCX_SORTABLE
  std::map<std::int32_t, ColumnSortInfo> columnSort;
  CListCtrlExSortHead* header;  // the list's header (owned by the view)

  // Stores kind and sortType for the column, then inserts a centred column.
  // Returns the new column's index, -1 on failure (the maps are set anyway).
  int InsertColumnEx(int column, const QString& heading, int width, CellKind kind,
                     SortType sortType);

  // The record of a cell, created when missing. The first call on a list
  // without records gives every existing cell its record. The reference
  // stays valid until the next sort.
  CellInfo& GetCellInfo(int row, int column);

  // The cell's rectangle in viewport coordinates; false outside the grid.
  bool GetCellRect(int row, int column, QRect& rect) const;
  // The cell under a viewport point, (-1, -1) when none.
  CellPos CellFromPoint(const QPoint& point) const;
  // Ticks or clears a check box cell, or selects a radio cell and clears the
  // others of its group; redraws and emits WM_LCX_CHECKCHANGED.
  void SetCellCheck(int row, int column, bool checked);
  // The column's format (LVCFMT_*); LVCFMT_CENTER when there is no column.
  int GetColumnAlignment(int column) const;

  // Open the shared in-place editors over a cell.
  void ShowInPlaceCombo(int row, int column);
  void ShowInPlaceEdit(int row, int column);

  // Stores a column's sort direction (1 ascending, 0 descending).
  void SetSortDirection(int column, int ascending);

  // Repaints one cell at once (for progress updates); false when the cell
  // has no rectangle.
  bool RedrawCell(int row, int column);

  // Cell drawing. Each paints the rectangle it gets and leaves the painter's
  // state as it found it.
  void DrawCell(QPainter& painter, const QString& text, const QRect& rect, bool selected, int row,
                int column);
  void DrawTextCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                    int column, const CellInfo& info);
  void DrawProgressCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                        const CellInfo& info);
  void DrawCheckCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                     const CellInfo& info);
  void DrawRadioCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                     const CellInfo& info);
  void DrawComboCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                     const CellInfo& info);
  void DrawEditCell(QPainter& painter, const QString& text, const QRect& rect, bool selected,
                    const CellInfo& info, int alignment);
  static bool DrawGradientButton(QPainter& painter, const QRect& rect, const QColor& highlight,
                                 const QColor& face);

  // Sorting.
  static int CompareRows(qintptr data1, qintptr data2, qintptr param);
  static bool IsNumericText(const QString& text);
  // Integer value of a numeric text: optional sign, digits up to the first
  // non-digit, saturating at the 32-bit limits; the empty text is 0.
  static std::int32_t LeadingInteger(const QString& text);
  void RemapCellsAfterSort(const std::vector<qintptr>& saved);

  // Handlers, public so owners and tests can drive them directly.
  void OnColumnClick(int column);               // header click
  int OnEndLabelEdit(const EndEditInfo& info);  // an in-place editor committed

  // A colour of the system palette, as every drawing reads it.
  QColor SystemColor(QPalette::ColorRole role) const;

 Q_SIGNALS:
  void WM_LCX_CLICK(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellPos& cell);
  void WM_LCX_DBLCLK(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellPos& cell);
  void WM_LCX_RCLICK(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellPos& cell);
  void WM_LCX_CHECKCHANGED(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellCheckInfo& info);
  void WM_LCX_CHECKCLICKED(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellCheckInfo& info);
  void WM_LCX_ENDEDIT(int controlId, const ListCtrlEx::EndEditInfo& info);
  void WM_LCX_BEGINEDIT(ListCtrlEx::CListCtrlEx* list, const ListCtrlEx::CellPos& cell);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

 private:
  CellKind KindOfColumn(int column);  // inserts CELL_TEXT when missing
  bool ValidCell(const CellPos& cell) const;
  void DrawRowCells(QPainter& painter, int row);
  void DrawCellImage(QPainter& painter, const QRect& rect, const QColor& background,
                     const CellInfo& info) const;
  void InvalidateNow(const QRect& rect);

  QRegion paintRegion_;         // region of the paint in progress
  bool inDoubleClick_ = false;  // a double click replayed as a press
};

}  // namespace ListCtrlEx
