// Header-click sorting: the comparison rules, directions per column, and the
// records and item data that move with their rows.
#include "ListFixture.h"

#include "ui/listctrlex/SortHead.h"

#include <QtTest>

#include <algorithm>
#include <limits>

using namespace ListCtrlExTest;

namespace {

// Reads the column's texts in current row order, which is how the tests observe the result of a
// sort.
QStringList Column(const CListCtrlEx& list, int column) {
  QStringList texts;
  for (int r = 0; r < list.GetItemCount(); ++r) texts << list.GetItemText(r, column);
  return texts;
}

void SetColumn(CListCtrlEx& list, int column, const QStringList& texts) {
  // Only as many rows as texts are written; any further rows keep their text.
  for (int r = 0; r < texts.size(); ++r) list.SetItemText(r, column, texts[r]);
}

}  // namespace

class SortingTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void isNumericText_data();
  void isNumericText();
  void leadingInteger_data();
  void leadingInteger();
  void compareRows_data();
  void compareRows();
  void compareRowsWithoutParameter();
  void numberColumnFlipsAtEveryClick();
  void eachColumnKeepsItsDirection();
  void textColumnSortsByCodeUnit();
  void itemDataAndRecordsMoveWithTheirRows();
  void rowsAddedAfterTheGridFillGetPlainRecords();
  void recordsOutsideTheGridAreDropped();
  void selectionMovesWithItsRow();
  void unsortableListIgnoresTheClick();
  void headerClickWithTheMouse();
  void setSortDirectionFillsEveryColumnFirst();
  void inconsistentComparisonsStillGiveAPermutation();
  void emptyAndSingleRowLists();
};

void SortingTest::isNumericText_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("numeric");
  // Empty text, a lone "-" and a lone "." count as numeric. Numeric text is ASCII digits with at
  // most one point and an optional leading minus; a plus sign, an exponent, spaces, a second minus
  // or trailing units are rejected.
  for (const char* yes : {"", "-", ".", "12", "-3.5", "007", "1.", ".5", "-.5"})
    QTest::newRow(yes) << QString::fromLatin1(yes) << true;
  for (const char* no : {"1.2.3", "1-2", "+4", "1e3", "1 2", " 1", "abc", "--1", "12.5 KB"})
    QTest::newRow(no) << QString::fromLatin1(no) << false;
  // U+FF11, the fullwidth digit one, is a digit in Unicode but is not accepted as numeric.
  QTest::newRow("fullwidth digit") << QString(QChar(0xFF11)) << false;
}

void SortingTest::isNumericText() {
  QFETCH(QString, text);
  QFETCH(bool, numeric);
  QCOMPARE(CListCtrlEx::IsNumericText(text), numeric);
}

void SortingTest::leadingInteger_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");
  // Text with no digits reads as 0.
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("minus") << "-" << 0;
  QTest::newRow("point") << "." << 0;
  QTest::newRow("plain") << "42" << 42;
  QTest::newRow("leading zeros") << "007" << 7;
  QTest::newRow("negative") << "-3" << -3;
  // Reading stops at the point, so the fraction is cut off toward zero: -3.5 gives -3, not -4.
  QTest::newRow("fraction ignored") << "1.9" << 1;
  QTest::newRow("negative fraction") << "-3.5" << -3;
  QTest::newRow("max") << "2147483647" << std::numeric_limits<int>::max();
  // Values past the int range saturate rather than wrap: 2147483648 gives INT_MAX, and
  // -99999999999999999999 gives INT_MIN.
  QTest::newRow("above max") << "2147483648" << std::numeric_limits<int>::max();
  QTest::newRow("far above max") << "99999999999999999999" << std::numeric_limits<int>::max();
  QTest::newRow("min") << "-2147483648" << std::numeric_limits<int>::min();
  QTest::newRow("below min") << "-99999999999999999999" << std::numeric_limits<int>::min();
}

void SortingTest::leadingInteger() {
  QFETCH(QString, text);
  QFETCH(int, value);
  QCOMPARE(CListCtrlEx::LeadingInteger(text), value);
}

void SortingTest::compareRows_data() {
  QTest::addColumn<QString>("a");
  QTest::addColumn<QString>("b");
  QTest::addColumn<int>("sortType");
  QTest::addColumn<int>("ascending");
  QTest::addColumn<int>("result");
  // The sort type is given as a raw int: 1 for number and 0 for text, as the row names show. The 7
  // in the last row is no known type and falls back to text.
  QTest::newRow("number: 9 before 10") << "9"
                                       << "10" << 1 << 1 << -1;
  // Only leading integers are compared, so 1.5 and 1.9 both read as 1 and compare equal.
  QTest::newRow("number: 1.5 equals 1.9") << "1.5"
                                          << "1.9" << 1 << 1 << 0;
  QTest::newRow("number: -3 before 2") << "-3"
                                       << "2" << 1 << 1 << -1;
  QTest::newRow("number: empty equals 0") << ""
                                          << "0" << 1 << 1 << 0;
  // "abc" is not numeric, so the pair is compared as text: '5' (0x35) sorts before 'a' (0x61).
  QTest::newRow("number: 5 before abc as text") << "5"
                                                << "abc" << 1 << 1 << -1;
  // Numerically 10 versus 9 gives 1, and descending order negates it to -1.
  QTest::newRow("number: 10 after 9 descending") << "10"
                                                 << "9" << 1 << 0 << -1;
  QTest::newRow("text: 10 before 9") << "10"
                                     << "9" << 0 << 1 << -1;
  // The text comparison is case-sensitive by code unit: 'B' (0x42) sorts before 'a' (0x61).
  QTest::newRow("text: B before a") << "B"
                                    << "a" << 0 << 1 << -1;
  QTest::newRow("text: prefix first") << "ab"
                                      << "abc" << 0 << 1 << -1;
  QTest::newRow("text: equal") << "x"
                               << "x" << 0 << 1 << 0;
  QTest::newRow("text: descending") << "a"
                                    << "b" << 0 << 0 << 1;
  // Size strings are not numeric, so they compare as text; '1' sorts before '3', whatever the
  // units.
  QTest::newRow("text: sizes") << "12.5 KB"
                               << "3.14 MB" << 0 << 1 << -1;
  // Code units, not code points: U+FF21 sorts after a surrogate pair.
  QTest::newRow("text: code units")
      << QString::fromUtf16(u"\U0001F600") << QString(QChar(0xFF21)) << 0 << 1 << -1;
  QTest::newRow("unknown type counts as text") << "10"
                                               << "9" << 7 << 1 << -1;
}

void SortingTest::compareRows() {
  QFETCH(QString, a);
  QFETCH(QString, b);
  QFETCH(int, sortType);
  QFETCH(int, ascending);
  QFETCH(int, result);
  CListCtrlEx list;
  // The two values go into column 1 of rows 0 and 1. The parameter is passed by address cast to
  // qintptr, which is the form CompareRows takes.
  Fill(list, {CELL_TEXT, CELL_TEXT}, 2);
  list.SetItemText(0, 1, a);
  list.SetItemText(1, 1, b);
  CListCtrlEx::SortParam param{static_cast<SortType>(sortType), ascending, 1, &list};
  QCOMPARE(CListCtrlEx::CompareRows(0, 1, reinterpret_cast<qintptr>(&param)), result);
  // Swapping the rows must negate the result, which checks that the comparison is antisymmetric
  // for each data row.
  QCOMPARE(CListCtrlEx::CompareRows(1, 0, reinterpret_cast<qintptr>(&param)), -result);
}

// With no parameter the comparison reports the rows as equal.
void SortingTest::compareRowsWithoutParameter() { QCOMPARE(CListCtrlEx::CompareRows(0, 1, 0), 0); }

void SortingTest::numberColumnFlipsAtEveryClick() {
  CListCtrlEx list;
  Fill(list, std::vector<CellKind>(6, CELL_TEXT), 12);
  // Without LCX_SORTABLE a column click does nothing; see unsortableListIgnoresTheClick.
  list.extStyle = LCX_SHOWPERCENT | LCX_SORTABLE;
  QStringList up;
  for (int i = 1; i <= 12; ++i) up << QString::number(i);
  QStringList down = up;
  std::reverse(down.begin(), down.end());

  list.OnColumnClick(0);
  // The first click sorts descending. The order 12, 11, 10, 9 shows that column 0 compares as
  // numbers, because as text "9" would sort before "12".
  QCOMPARE(Column(list, 0), down);
  QCOMPARE(list.columnSort.at(0).ascending, 0);
  list.OnColumnClick(0);
  QCOMPARE(Column(list, 0), up);
  QCOMPARE(list.columnSort.at(0).ascending, 1);
  list.OnColumnClick(0);
  QCOMPARE(Column(list, 0), down);
}

void SortingTest::eachColumnKeepsItsDirection() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT}, 3);
  list.extStyle = LCX_SORTABLE;
  SetColumn(list, 1, {"b", "c", "a"});
  SetColumn(list, 2, {"y", "x", "z"});
  list.OnColumnClick(1);  // first click on column 1: descending
  // Column 1's first click sorts descending.
  QCOMPARE(Column(list, 1), QStringList({"c", "b", "a"}));
  list.OnColumnClick(2);  // first click on column 2: descending too
  QCOMPARE(Column(list, 2), QStringList({"z", "y", "x"}));
  list.OnColumnClick(1);  // second click on column 1: ascending
  QCOMPARE(Column(list, 1), QStringList({"a", "b", "c"}));
  // Each column stores its own direction: column 1 flipped twice to ascending, while column 2
  // still holds the descending set by its single click.
  QCOMPARE(list.columnSort.at(1).ascending, 1);
  QCOMPARE(list.columnSort.at(2).ascending, 0);
}

void SortingTest::textColumnSortsByCodeUnit() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_TEXT}, 6);
  list.extStyle = LCX_SORTABLE;
  SetColumn(list, 1, {"9", "10", "a", "B", "12.5 KB", "3 MB"});
  list.OnColumnClick(1);
  list.OnColumnClick(1);
  // In code-unit order digits come before uppercase, and uppercase before lowercase. "10" sorts
  // before "12.5 KB" at the second character ('0' < '2'), and "3 MB" before "9".
  QCOMPARE(Column(list, 1), QStringList({"10", "12.5 KB", "3 MB", "9", "B", "a"}));
  // Column 0 was given SORT_NUMBER: the same texts sort as numbers where
  // both are numeric.
  SetColumn(list, 0, {"10", "9", "-3", "", "2", "1.5"});
  list.OnColumnClick(0);
  list.OnColumnClick(0);
  // Empty text reads as 0 and "1.5" reads as 1, so the order is -3, 0, 1, 2, 9, 10.
  QCOMPARE(Column(list, 0), QStringList({"-3", "", "1.5", "2", "9", "10"}));
}

void SortingTest::itemDataAndRecordsMoveWithTheirRows() {
  CListCtrlEx list;
  // The checkbox is in column 2 and the progress cell in column 4. Each record field gets a value
  // derived from the row, so the test can trace where each record ends up.
  Fill(list, {CELL_TEXT, CELL_TEXT, CELL_CHECKBOX, CELL_TEXT, CELL_PROGRESS, CELL_TEXT}, 5);
  list.extStyle = LCX_SHOWPERCENT | LCX_SORTABLE;
  SetColumn(list, 1, {"d", "b", "e", "a", "c"});
  for (int r = 0; r < 5; ++r) {
    list.SetItemData(r, 1000 + r);
    CellInfo& p = list.GetCellInfo(r, 4);
    p.progressMax = 200 + r;
    p.progress = 10u * r;
    list.GetCellInfo(r, 2).checked = r % 2;
    list.GetCellInfo(r, 2).comboItems = {QString::number(r)};
    list.GetCellInfo(r, 2).validChars = QString::number(r);
    list.GetCellInfo(r, 2).imageIndex = r;
    // Only row 3 is disabled, so the enabled flag also shows which record moved where.
    list.GetCellInfo(r, 2).enabled = r != 3;
  }
  list.OnColumnClick(1);
  list.OnColumnClick(1);  // ascending: a b c d e
  QCOMPARE(Column(list, 1), QStringList({"a", "b", "c", "d", "e"}));
  for (int r = 0; r < 5; ++r) {
    // The row's number (column 0) is its position before the sort.
    const int old = list.GetItemText(r, 0).toInt() - 1;
    QCOMPARE(list.GetItemData(r), qintptr(1000 + old));
    QCOMPARE(list.GetCellInfo(r, 4).progress, 10u * old);
    QCOMPARE(list.GetCellInfo(r, 4).progressMax, 200u + old);
    const CellInfo& c = list.GetCellInfo(r, 2);
    QCOMPARE(c.checked, unsigned(old % 2));
    QCOMPARE(c.comboItems, QStringList({QString::number(old)}));
    QCOMPARE(c.validChars, QString::number(old));
    QCOMPARE(c.imageIndex, old);
    QCOMPARE(c.enabled, old != 3 ? 1u : 0u);
    // Every row's column 2 had radio group 2 before the sort, so the group survives the move
    // unchanged.
    QCOMPARE(c.radioGroup, 2);
  }
  // Updates by position go to the row now at that position.
  list.GetCellInfo(0, 4).progress = 77;
  QCOMPARE(list.GetItemText(0, 1), QStringLiteral("a"));
  QCOMPARE(list.GetCellInfo(0, 4).progress, 77u);
  // Five rows times six columns gives 30 records: the sort neither adds nor loses any.
  QCOMPARE(list.cells.size(), std::size_t{30});
}

void SortingTest::rowsAddedAfterTheGridFillGetPlainRecords() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_RADIO}, 2);
  list.extStyle = LCX_SORTABLE;
  // Reading a cell fills records for the whole 2 by 2 grid; the row inserted next has none.
  list.GetCellInfo(0, 0);  // fills the grid of two rows
  list.InsertItem(2, QStringLiteral("0"));
  list.OnColumnClick(0);
  list.OnColumnClick(0);  // ascending: the new row ("0") goes first
  QCOMPARE(Column(list, 0), QStringList({"0", "1", "2"}));
  // It had no records: it gets the plain default, radio group 0.
  QCOMPARE(list.GetCellInfo(0, 1).radioGroup, 0);
  QCOMPARE(list.GetCellInfo(1, 1).radioGroup, 1);
}

void SortingTest::recordsOutsideTheGridAreDropped() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT}, 5);
  list.extStyle = LCX_SORTABLE;
  // Reading cells out of range creates records: the 5 by 2 grid gives 10, plus these two, gives
  // 12.
  list.GetCellInfo(10, 0).progress = 5;
  list.GetCellInfo(0, 7).progress = 5;
  QCOMPARE(list.cells.size(), std::size_t{12});
  list.OnColumnClick(1);
  // Sorting keeps only records inside the 5 rows by 2 columns, so the two outside ones are
  // dropped.
  QCOMPARE(list.cells.size(), std::size_t{10});
  QCOMPARE(list.cells.count({10, 0}), std::size_t{0});
  QCOMPARE(list.cells.count({0, 7}), std::size_t{0});
}

void SortingTest::selectionMovesWithItsRow() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT}, 4);
  list.extStyle = LCX_SORTABLE;
  // Row 1 holds the text "2". After the descending sort that row sits at position 2, and its
  // selected and focused states go with it.
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.OnColumnClick(0);  // descending: 4 3 2 1
  QCOMPARE(list.GetItemText(2, 0), QStringLiteral("2"));
  QCOMPARE(list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  QCOMPARE(list.GetItemState(1, LVIS_SELECTED), 0u);
}

void SortingTest::unsortableListIgnoresTheClick() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT}, 3);
  list.SetItemData(0, 55);
  list.GetCellInfo(0, 0).progress = 9;
  list.OnColumnClick(0);
  QCOMPARE(Column(list, 0), QStringList({"1", "2", "3"}));
  // No LCX_SORTABLE: the rows, the default ascending direction, the item data and the records stay
  // as they were.
  QCOMPARE(list.columnSort.at(0).ascending, 1);
  QCOMPARE(list.GetItemData(0), qintptr(55));
  QCOMPARE(list.GetCellInfo(0, 0).progress, 9u);
}

void SortingTest::headerClickWithTheMouse() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT, CELL_TEXT}, 3);
  list.extStyle = LCX_SORTABLE;
  list.resize(300, 200);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  // The point lies 10 pixels into section 0, at half the header's height.
  const QPoint onColumn0(list.header->sectionViewportPosition(0) + 10, list.header->height() / 2);
  QTest::mouseClick(list.header->viewport(), Qt::LeftButton, {}, onColumn0);
  QCOMPARE(Column(list, 0), QStringList({"3", "2", "1"}));
  QTest::mouseClick(list.header->viewport(), Qt::LeftButton, {}, onColumn0);
  QCOMPARE(Column(list, 0), QStringList({"1", "2", "3"}));
  // The header's own fields stay as they are.
  QCOMPARE(list.header->sortColumn, -1);
  QCOMPARE(list.header->sortArrowDown, 0);
}

void SortingTest::setSortDirectionFillsEveryColumnFirst() {
  CListCtrlEx list;
  list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 40, -1);
  list.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 40, -1);
  list.InsertColumn(2, QStringLiteral("C"), LVCFMT_LEFT, 40, -1);
  // Inserting columns alone creates no sort entries.
  QVERIFY(list.columnSort.empty());
  list.SetSortDirection(1, 0);
  // The first call adds default entries (ascending 1, SORT_TEXT) for all three columns before
  // setting column 1.
  QCOMPARE(list.columnSort.size(), std::size_t{3});
  QCOMPARE(list.columnSort.at(0).ascending, 1);
  QCOMPARE(list.columnSort.at(1).ascending, 0);
  QCOMPARE(list.columnSort.at(2).sortType, SORT_TEXT);
  list.SetSortDirection(9, 0);
  // An index past the columns adds just one entry, so the size becomes 4 with an entry at 9:
  // columnSort is keyed by column index.
  QCOMPARE(list.columnSort.size(), std::size_t{4});
  QCOMPARE(list.columnSort.at(9).sortType, SORT_TEXT);
}

void SortingTest::inconsistentComparisonsStillGiveAPermutation() {
  // Mixed numeric and text values need not order consistently (2 < 10 as
  // numbers, 10 < 1a and 1a < 2 as texts); the sort must still end with
  // every row exactly once and its records along.
  CListCtrlEx list;
  const QStringList values = {"2", "10", "1a", "-7", "x", "", "1.5", "b2", "033", "-", "9", "1a"};
  // The twelve values, including a duplicate "1a", repeat four times over 48 rows.
  Fill(list, {CELL_TEXT, CELL_TEXT}, static_cast<int>(values.size() * 4));
  list.extStyle = LCX_SORTABLE;
  for (int r = 0; r < list.GetItemCount(); ++r) {
    list.SetItemText(r, 1, values[r % values.size()]);
    // Item data and the progress record both hold the starting position, which identifies each row
    // after the sort.
    list.SetItemData(r, r);
    list.GetCellInfo(r, 1).progress = r;
  }
  // Forcing column 1 to number sort mixes numeric comparisons with text fallbacks. The three
  // clicks that follow sort descending, then ascending, then descending.
  list.columnSort[1].sortType = SORT_NUMBER;
  for (int i = 0; i < 3; ++i) list.OnColumnClick(1);
  std::vector<bool> seen(static_cast<std::size_t>(list.GetItemCount()), false);
  for (int r = 0; r < list.GetItemCount(); ++r) {
    const qintptr data = list.GetItemData(r);
    QVERIFY(data >= 0 && data < list.GetItemCount());
    // Each starting position must appear exactly once, so the result is a permutation of the rows.
    QVERIFY(!seen[static_cast<std::size_t>(data)]);
    seen[static_cast<std::size_t>(data)] = true;
    // Column 0's row number, minus one, must still match the data, so the texts moved with their
    // rows.
    QCOMPARE(list.GetItemText(r, 0).toInt() - 1, int(data));
    QCOMPARE(list.GetCellInfo(r, 1).progress, unsigned(data));
  }
}

void SortingTest::emptyAndSingleRowLists() {
  CListCtrlEx list;
  Fill(list, {CELL_TEXT}, 0);
  list.extStyle = LCX_SORTABLE;
  list.OnColumnClick(0);
  // On an empty list the click still flips the direction to descending and creates no records.
  QCOMPARE(list.columnSort.at(0).ascending, 0);
  QVERIFY(list.cells.empty());
  list.InsertItem(0, QStringLiteral("only"));
  list.SetItemData(0, 42);
  list.OnColumnClick(0);
  QCOMPARE(list.columnSort.at(0).ascending, 1);
  QCOMPARE(list.GetItemData(0), qintptr(42));
  // A single row keeps its data after the click, and the sort leaves one record for its 1 by 1
  // grid.
  QCOMPARE(list.cells.size(), std::size_t{1});
}

QTEST_MAIN(SortingTest)
#include "tst_sorting.moc"
