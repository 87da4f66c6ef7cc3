#pragma once
// The report-style list view the extended list control builds on: columns
// with a clickable header, rows with a text per column and one datum,
// whole-row selection, and the operations of a classic list view (item
// texts and data, item state, item and sub-item bounds, hit tests, sorting
// with a comparison function). Coordinates are those of the viewport, the
// area below the header where the rows are drawn.
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTreeView>

#include <cstdint>
#include <map>

namespace ListCtrlEx {

class ListModel;

// Column formats (text alignment of a column).
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// Item state bits.
inline constexpr unsigned LVIS_FOCUSED = 1;
inline constexpr unsigned LVIS_SELECTED = 2;

// Image list kinds.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

// Header item formats.
inline constexpr int HDF_LEFT = 0;
inline constexpr int HDF_RIGHT = 1;
inline constexpr int HDF_CENTER = 2;
inline constexpr int HDF_OWNERDRAW = 0x8000;

// Comparison used by SortItems: gets the data of two rows and the caller's
// parameter; negative when the first row goes first.
using CompareFunction = int (*)(qintptr data1, qintptr data2, qintptr param);

class ListView : public QTreeView {
  Q_OBJECT
 public:
  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  // Columns. InsertColumn returns the new column's index (an index past the
  // end appends), -1 for a negative index.
  int InsertColumn(int column, const QString& heading, int format, int width, int subItem = -1);
  bool DeleteColumn(int column);
  bool GetColumnFormat(int column, int& format) const;
  int GetHeaderItemCount() const;

  // Rows. InsertItem returns the new row's index (an index past the end
  // appends), -1 for a negative index or a list without columns.
  int InsertItem(int row, const QString& text);
  // Appends rows with all their cell texts and data at once; returns the
  // first new row's index.
  int AppendItems(const std::vector<QStringList>& texts, const std::vector<qintptr>& data);
  bool DeleteItem(int row);
  bool DeleteAllItems();
  int GetItemCount() const;
  bool SetItemText(int row, int column, const QString& text);
  QString GetItemText(int row, int column) const;
  bool SetItemData(int row, qintptr data);
  qintptr GetItemData(int row) const;
  unsigned GetItemState(int row, unsigned mask) const;
  bool SetItemState(int row, unsigned state, unsigned mask);

  // Bounds of a whole row; of one cell. Like a classic list view, sub-item 0
  // reports the bounds of the whole row.
  bool GetItemRect(int row, QRect& rect) const;
  bool GetSubItemRect(int row, int column, QRect& rect) const;

  // The row under a point, -1 when none; the cell under a point.
  int HitTest(const QPoint& point) const;
  bool SubItemHitTest(const QPoint& point, int& row, int& column) const;

  // Scrolls a row into view vertically; a partly visible row counts as
  // visible when partialOk.
  bool EnsureVisible(int row, bool partialOk);

  // Reorders the rows by compare (stable; safe with inconsistent
  // comparisons). Selection and current row move with their rows.
  bool SortItems(CompareFunction compare, qintptr param);

  // Image lists by kind (LVSIL_*); the list keeps its own copy.
  void SetImageList(int kind, const QList<QPixmap>& images);
  const QList<QPixmap>* GetImageList(int kind) const;

  // The id the owner knows this list by, handed on in notifications.
  void SetDlgCtrlID(int id) { controlId_ = id; }
  int GetDlgCtrlID() const { return controlId_; }

  // Height of every row in pixels; by default taken from the font.
  void SetRowHeight(int height);
  int GetRowHeight() const { return rowHeight_; }

 protected:
  ListModel* listModel() const { return model_; }
  void changeEvent(QEvent* event) override;

 private:
  void updateRowHeight();

  ListModel* model_;
  std::map<int, QList<QPixmap>> imageLists_;
  int controlId_ = 0;
  int rowHeight_ = 0;
  bool fixedRowHeight_ = false;
};

}  // namespace ListCtrlEx
