// Per-cell records, column maps, cell geometry and checking.
#include "ListFixture.h"

#include "ui/listctrlex/SortHead.h"

#include <QtTest>

using namespace ListCtrlExTest;

class CellRecordsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void firstRequestFillsTheGrid();
  void laterRowsGetRecordsOneAtATime();
  void deletingARowMovesNoRecord();
  void insertingARowMovesNoRecord();
  void insertColumnExSetsMapsEvenOnFailure();
  void columnAlignment();
  void cellRectOfColumnZeroEndsAtColumnOne();
  void cellRectOfASingleColumnList();
  void cellRectOutsideTheGridFails();
  void cellFromPoint_data();
  void cellFromPoint();
  void setCellCheckOnCheckBox();
  void setCellCheckOnRadioClearsItsGroupOnly();
  void setCellCheckOnOtherKindsDoesNothing();
  void unknownKindIsKeptAsStored();
  void progressUpdatePaintsOneCellAtOnce();
};

namespace {
// Collects the regions of the paint events a widget gets.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions << static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QList<QRegion> regions;
};
}  // namespace

// Fill with 6 columns and 3 rows makes no records; the first GetCellInfo then creates one for
// every position in the grid, 3 rows by 6 columns giving 18, each with the defaults checked below.
void CellRecordsTest::firstRequestFillsTheGrid() {
  CListCtrlEx list;
  Fill(list, std::vector<CellKind>(6, CELL_TEXT), 3);
  QVERIFY(list.cells.empty());
  CellInfo& info = list.GetCellInfo(1, 2);
  // 3 rows × 6 columns = 18 records, made by the one request for (1, 2).
  QCOMPARE(list.cells.size(), std::size_t{18});
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 6; ++c) {
      const auto it = list.cells.find({r, c});
      QVERIFY(it != list.cells.end());
      const CellInfo& i = it->second;
      // The default radio group is the record's own column index, so each column starts as its own
      // group.
      QCOMPARE(i.radioGroup, c);
      QCOMPARE(i.enabled, 1u);
      QCOMPARE(i.checked, 0u);
      QCOMPARE(i.imageIndex, -1);
      QVERIFY(i.comboItems.isEmpty());
      QVERIFY(i.validChars.isEmpty());
      QCOMPARE(i.progress, 0u);
      QCOMPARE(i.progressMax, 100u);
    }
  }
  QCOMPARE(&info, &list.cells.at({1, 2}));
  // The reference stays the same record as others are added.
  info.progress = 42;
  // Adding a record far outside the grid must not move the one that info refers to; the 42 written
  // through it must still be read back.
  list.GetCellInfo(50, 50);
  QCOMPARE(list.GetCellInfo(1, 2).progress, 42u);
}

// Once the grid has been filled, a row added later gets a record only for each cell that is asked
// for.
void CellRecordsTest::laterRowsGetRecordsOneAtATime() {
  CListCtrlEx list;
  Fill(list, std::vector<CellKind>(6, CELL_TEXT), 3);
  list.GetCellInfo(0, 0);
  list.InsertItem(3, QStringLiteral("4"));
  list.GetCellInfo(3, 4).progressMax = 100;
  // The 18 grid records plus the one for (3, 4) give 19, and (3, 0) was never asked for.
  QCOMPARE(list.cells.size(), std::size_t{19});
  QCOMPARE(list.cells.count({3, 0}), std::size_t{0});
  QCOMPARE(list.cells.at({3, 4}).radioGroup, 4);
  // Records may exist for any position, also outside the list.
  list.GetCellInfo(-1, 99);
  // The default radio group follows the column here as well, even though neither -1 nor 99 is a
  // position in the list.
  QCOMPARE(list.cells.at({-1, 99}).radioGroup, 99);
}

// Records are keyed by position, not by row content, so they stay put when rows move.
void CellRecordsTest::deletingARowMovesNoRecord() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_PROGRESS}, 3);
  // Rows 0, 1 and 2 get progress 10, 20 and 30 in column 2.
  for (int r = 0; r < 3; ++r) list.GetCellInfo(r, 2).progress = 10u * (r + 1);
  QVERIFY(list.DeleteItem(0));
  QCOMPARE(list.GetItemCount(), 2);
  QCOMPARE(list.GetItemText(0, 0), QStringLiteral("2"));
  // Position 0 keeps its record: the row that moved up now shows it.
  QCOMPARE(list.GetCellInfo(0, 2).progress, 10u);
  QCOMPARE(list.GetCellInfo(1, 2).progress, 20u);
  QCOMPARE(list.GetCellInfo(2, 2).progress, 30u);
  // Deleting a row removes no record, so all 3 × 3 = 9 records remain, including the one for (2,
  // 2), which is now past the last row.
  QCOMPARE(list.cells.size(), std::size_t{9});
}

// This is the opposite case from deletion: the text moves down a row but the checked record stays
// at position 0.
void CellRecordsTest::insertingARowMovesNoRecord() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_CHECKBOX}, 2);
  list.GetCellInfo(0, 1).checked = 1;
  list.InsertItem(0, QStringLiteral("new"));
  QCOMPARE(list.GetItemText(1, 0), QStringLiteral("1"));
  // The new row at position 0 shows the check that belonged to the old row "1".
  QCOMPARE(list.GetCellInfo(0, 1).checked, 1u);
  QCOMPARE(list.GetCellInfo(1, 1).checked, 0u);
}

// InsertColumnEx writes columnKinds and columnSort under the index it was given, whether or not
// the header accepts the column.
void CellRecordsTest::insertColumnExSetsMapsEvenOnFailure() {
  CListCtrlEx list;
  QCOMPARE(list.InsertColumnEx(0, QStringLiteral("A"), 50, CELL_PROGRESS, SORT_NUMBER), 0);
  QCOMPARE(list.columnKinds.at(0), CELL_PROGRESS);
  QCOMPARE(list.columnSort.at(0).sortType, SORT_NUMBER);
  // The sort direction starts ascending (1). A progress column is given a centred format, and the
  // width reaches the header section.
  QCOMPARE(list.columnSort.at(0).ascending, 1);
  int format = -1;
  QVERIFY(list.GetColumnFormat(0, format));
  QCOMPARE(format, LVCFMT_CENTER);
  QCOMPARE(list.header->sectionSize(0), 50);

  // Index -3 is refused (-1) and the header still has 1 column, yet both maps gain an entry under
  // -3.
  QCOMPARE(list.InsertColumnEx(-3, QStringLiteral("B"), 50, CELL_RADIO, SORT_NUMBER), -1);
  QCOMPARE(list.columnKinds.at(-3), CELL_RADIO);
  QCOMPARE(list.columnSort.at(-3).sortType, SORT_NUMBER);
  QCOMPARE(list.GetHeaderItemCount(), 1);

  // An index past the end appends; the maps keep the index asked for.
  QCOMPARE(list.InsertColumnEx(7, QStringLiteral("C"), 50, CELL_EDIT, SORT_TEXT), 1);
  QCOMPARE(list.columnKinds.at(7), CELL_EDIT);
  // The column lands at header position 1, but nothing is stored under 1, so kind lookups by
  // header position miss it.
  QCOMPARE(list.columnKinds.count(1), std::size_t{0});
}

// GetColumnAlignment reports the format passed to InsertColumn. Columns added with InsertColumnEx
// report centred, and so does a column that does not exist.
void CellRecordsTest::columnAlignment() {
  CListCtrlEx list;
  list.InsertColumn(0, QStringLiteral("L"), LVCFMT_LEFT, 40, -1);
  list.InsertColumn(1, QStringLiteral("R"), LVCFMT_RIGHT, 40, -1);
  list.InsertColumnEx(2, QStringLiteral("C"), 40, CELL_TEXT, SORT_TEXT);
  QCOMPARE(list.GetColumnAlignment(0), LVCFMT_LEFT);
  QCOMPARE(list.GetColumnAlignment(1), LVCFMT_RIGHT);
  QCOMPARE(list.GetColumnAlignment(2), LVCFMT_CENTER);
  QCOMPARE(list.GetColumnAlignment(3), LVCFMT_CENTER);  // no such column
}

// The numbers show columns 80 px wide and rows 17 px high, so row 2 starts at y 2 × 17 = 34.
// Column 0's cell is cut off at column 1's left edge, while the item rect spans all 3 × 80 = 240
// px.
void CellRecordsTest::cellRectOfColumnZeroEndsAtColumnOne() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT}, 4);
  list.resize(400, 200);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  QRect c0, c1, c2, row;
  QVERIFY(list.GetCellRect(2, 0, c0));
  QVERIFY(list.GetCellRect(2, 1, c1));
  QVERIFY(list.GetCellRect(2, 2, c2));
  QVERIFY(list.GetItemRect(2, row));
  QCOMPARE(c0, QRect(0, 34, 80, 17));
  QCOMPARE(c1, QRect(80, 34, 80, 17));
  QCOMPARE(c2, QRect(160, 34, 80, 17));
  QCOMPARE(row, QRect(0, 34, 240, 17));
  // Sub-item 0 itself stands for the whole row.
  QRect sub0;
  QVERIFY(list.GetSubItemRect(2, 0, sub0));
  QCOMPARE(sub0, row);
}

// With one column, the cell is still only the column's 80 px, not the widget's 300. Row 1 sits at
// y 17.
void CellRecordsTest::cellRectOfASingleColumnList() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT}, 2);
  list.resize(300, 100);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  QRect rect;
  QVERIFY(list.GetCellRect(1, 0, rect));
  QCOMPARE(rect, QRect(0, 17, 80, 17));
}

// Rows or columns at or past the count, or negative, make GetCellRect return false and leave the
// output rect as it was.
void CellRecordsTest::cellRectOutsideTheGridFails() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT}, 2);
  QRect rect(1, 2, 3, 4);
  QVERIFY(!list.GetCellRect(2, 0, rect));
  QVERIFY(!list.GetCellRect(0, 2, rect));
  QVERIFY(!list.GetCellRect(-1, 1, rect));
  QVERIFY(!list.GetCellRect(0, -1, rect));
  QCOMPARE(rect, QRect(1, 2, 3, 4));
  CListCtrlEx empty;
  // A list with no rows and no columns has no cell (0, 0).
  QVERIFY(!empty.GetCellRect(0, 0, rect));
}

// With 3 columns of 80 px and 3 rows of 17 px, (79, 16) is the last pixel of cell (0, 0) and (80,
// 17) is the first pixel of (1, 1). y 51 = 3 × 17 is just below the grid and x 240 = 3 × 80 is
// just past it, and both give (-1, -1).
void CellRecordsTest::cellFromPoint_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("column");
  QTest::newRow("first cell") << QPoint(0, 0) << 0 << 0;
  QTest::newRow("last pixel of column 0") << QPoint(79, 16) << 0 << 0;
  QTest::newRow("first pixel of column 1") << QPoint(80, 17) << 1 << 1;
  QTest::newRow("last cell") << QPoint(239, 50) << 2 << 2;
  QTest::newRow("below the last row") << QPoint(10, 51) << -1 << -1;
  QTest::newRow("right of the last column") << QPoint(240, 5) << -1 << -1;
}

void CellRecordsTest::cellFromPoint() {
  QFETCH(QPoint, point);
  QFETCH(int, row);
  QFETCH(int, column);
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT}, 3);
  list.resize(400, 200);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  const CellPos cell = list.CellFromPoint(point);
  QCOMPARE(cell.row, row);
  QCOMPARE(cell.column, column);
}

// On a checkbox cell, SetCellCheck stores the flag as 0 or 1 and emits CHECKCHANGED with row,
// column and the new state.
void CellRecordsTest::setCellCheckOnCheckBox() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_CHECKBOX}, 2);
  SignalLog log(list);
  list.SetCellCheck(1, 1, true);
  QCOMPARE(list.GetCellInfo(1, 1).checked, 1u);
  list.SetCellCheck(1, 1, false);
  QCOMPARE(list.GetCellInfo(1, 1).checked, 0u);
  QCOMPARE(log.lines, QStringList({"CHECKCHANGED 1,1,1", "CHECKCHANGED 1,1,0"}));

  // A cell without a rectangle changes its record but neither redraws nor
  // notifies.
  list.SetCellCheck(5, 1, true);
  QCOMPARE(list.GetCellInfo(5, 1).checked, 1u);
  QCOMPARE(log.lines.size(), 2);
}

// Selecting a radio cell clears checked on every other cell with the same radioGroup, whatever its
// column, and leaves other groups alone.
void CellRecordsTest::setCellCheckOnRadioClearsItsGroupOnly() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_RADIO, CELL_RADIO}, 3);
  // Column 1 and 2 form one group; (2, 2) is in a group of its own.
  for (int r = 0; r < 3; ++r) list.GetCellInfo(r, 1).radioGroup = 2;
  list.GetCellInfo(2, 2).radioGroup = 9;
  list.GetCellInfo(0, 1).checked = 1;
  list.GetCellInfo(2, 2).checked = 1;
  SignalLog log(list);

  // (1, 2) is in group 2, so (0, 1) is cleared. (2, 2) in group 9 keeps its check.
  list.SetCellCheck(1, 2, false);  // a radio cell is selected whatever the flag
  QCOMPARE(list.GetCellInfo(0, 1).checked, 0u);
  QCOMPARE(list.GetCellInfo(1, 2).checked, 1u);
  QCOMPARE(list.GetCellInfo(2, 2).checked, 1u);
  // Only the newly selected cell is reported; clearing (0, 1) sends no signal.
  QCOMPARE(log.lines, QStringList({"CHECKCHANGED 1,2,1"}));
  // Every radio column's kind entry and every visited record exist now.
  QCOMPARE(list.columnKinds.at(0), CELL_TEXT);
}

// Text and edit cells are not checkable: no record is made and no signal is sent.
void CellRecordsTest::setCellCheckOnOtherKindsDoesNothing() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_EDIT}, 1);
  SignalLog log(list);
  list.SetCellCheck(0, 1, true);
  list.SetCellCheck(0, 0, true);
  // Column 5 has no kind entry, so an entry CELL_TEXT is written as a side effect, while cells
  // stays empty.
  list.SetCellCheck(0, 5, true);  // no kind entry: counts as text, and gets one
  QCOMPARE(list.columnKinds.at(5), CELL_TEXT);
  QVERIFY(list.cells.empty());
  QVERIFY(log.lines.isEmpty());
}

// InsertColumnEx stores a kind value outside the named kinds as it is, without mapping it to a
// known kind.
void CellRecordsTest::unknownKindIsKeptAsStored() {
  CListCtrlEx list;
  list.InsertColumnEx(0, QStringLiteral("X"), 40, static_cast<CellKind>(7), SORT_TEXT);
  QCOMPARE(static_cast<int>(list.columnKinds.at(0)), 7);
}

// Twenty rows are appended one at a time; InsertItem returns the current count as the new row
// index.
void CellRecordsTest::progressUpdatePaintsOneCellAtOnce() {
  // As the job window does it: six centred columns, progress in column 4.
  CListCtrlEx list;
  list.extStyle |= LCX_SHOWPERCENT | LCX_SORTABLE;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT, CELL_TEXT, CELL_PROGRESS, CELL_TEXT}, 0);
  for (int r = 0; r < 20; ++r) {
    const int row = list.InsertItem(list.GetItemCount(), QString::number(r + 1));
    QCOMPARE(row, r);
    list.GetCellInfo(row, 4).progressMax = 100;
    list.GetCellInfo(row, 4).progress = 0;
  }
  list.resize(600, 300);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  // Pending paints from showing the widget are flushed here, so the recorder sees only what
  // RedrawCell causes.
  QCoreApplication::processEvents();

  PaintRecorder recorder;
  list.viewport()->installEventFilter(&recorder);
  list.GetCellInfo(3, 4).progress = 55;
  // RedrawCell paints synchronously, so the single region must already be recorded when it
  // returns, and that region must equal the cell rect.
  QVERIFY(list.RedrawCell(3, 4));
  // Painted before RedrawCell returned, and only that cell.
  QCOMPARE(recorder.regions.size(), 1);
  QRect cell;
  QVERIFY(list.GetCellRect(3, 4, cell));
  QCOMPARE(recorder.regions.first(), QRegion(cell));
  // Row 20 is past the 20 rows (0 to 19), so RedrawCell fails and nothing is painted.
  QVERIFY(!list.RedrawCell(20, 4));
  QCOMPARE(recorder.regions.size(), 1);
  list.viewport()->removeEventFilter(&recorder);

  // What was painted is the new state.
  const QImage image = list.viewport()->grab(cell).toImage();
  // Both pixels lie on the same line of the cell, 20 px apart, and must show the two fixed
  // colours, which checks the bar drawn for 55 rather than the initial 0.
  QCOMPARE(image.pixelColor(2 + 40, 2), QColor(49, 106, 197));
  QCOMPARE(image.pixelColor(2 + 60, 2), QColor(212, 208, 200));
}

QTEST_MAIN(CellRecordsTest)
#include "tst_cellrecords.moc"
