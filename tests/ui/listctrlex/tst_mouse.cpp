// Clicks on the list: check and radio boxes, disabled cells, modifier
// clicks, clicks off the cells, double and right clicks, and the order of
// the notifications.
#include "ListFixture.h"

#include "ui/listctrlex/InPlaceCombo.h"
#include "ui/listctrlex/InPlaceEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

using namespace ListCtrlExTest;

namespace {

// Rows 17 pixels high, columns 80 wide: cell (r, c) is at (80c, 17r).
QPoint InCell(int row, int column, int dx = 40, int dy = 8) {
  // The default offsets (40, 8) land mid-cell, so InCell(2, 3) gives (280, 42). A dx of 10, as in
  // InCell(1, 1, 10) giving (90, 25), lands inside the checkbox hit area, which
  // checkBoxHitArea_data places at offsets 7 to 23.
  return {80 * column + dx, 17 * row + dy};
}

void Send(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint pos,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // A release reports no buttons held, since the button has just gone up. A press or double click
  // reports the pressed button as held.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::MouseButtons()
                                                                      : Qt::MouseButtons(button);
  // The global position is mapped from the target, so handlers that read either the local or the
  // global position see the same point.
  QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
  // sendEvent delivers synchronously, so the list has handled the event before Send returns and
  // the caller can check the results straight away.
  QApplication::sendEvent(target, &event);
}

// Press, release, double click, release: what a double click delivers.
void DoubleClick(QWidget* target, Qt::MouseButton button, QPoint pos) {
  // Sending all four events lets a test check that the double-click event does not toggle a second
  // time after the first press already did.
  Send(target, QEvent::MouseButtonPress, button, pos);
  Send(target, QEvent::MouseButtonRelease, button, pos);
  Send(target, QEvent::MouseButtonDblClick, button, pos);
  Send(target, QEvent::MouseButtonRelease, button, pos);
}

}  // namespace

class MouseTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();
  void checkBoxClickTogglesAndNotifiesInOrder();
  void checkBoxHitArea_data();
  void checkBoxHitArea();
  void disabledCellTogglesNothingButNotifies();
  void modifierClicksOnlySelect_data();
  void modifierClicksOnlySelect();
  void radioClickClearsTheGroup();
  void clickBelowTheLastRow();
  void rightClick();
  void doubleClickTogglesOnlyOnce();
  void doubleClickBelowTheLastRow();
  void editableCellsOpenTheirEditor();
  void disabledEditableCellOpensNothing();

 private:
  // A fresh list is built in init and deleted in cleanup, so each test function, and each data
  // row, starts from unchecked, unselected cells.
  CListCtrlEx* list = nullptr;
  SignalLog* log = nullptr;
};

void MouseTest::init() {
  list = new CListCtrlEx;
  // The columns are 0 text, 1 checkbox, 2 radio, 3 combo and 4 edit, with three rows. The log is
  // attached only after filling and showing, so setup produces no lines.
  Fill(*list, {CELL_TEXT, CELL_CHECKBOX, CELL_RADIO, CELL_COMBO, CELL_EDIT}, 3);
  list->resize(500, 200);
  list->show();
  // The viewport must be exposed with its final geometry before the pixel positions from InCell
  // mean anything.
  QVERIFY(QTest::qWaitForWindowExposed(list));
  log = new SignalLog(*list);
}

void MouseTest::cleanup() {
  // The log was built on the list, so it is deleted first.
  delete log;
  delete list;
  log = nullptr;
  list = nullptr;
}

void MouseTest::checkBoxClickTogglesAndNotifiesInOrder() {
  const QPoint box = InCell(1, 1, 10);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
  QCOMPARE(list->GetCellInfo(1, 1).checked, 1u);
  // CHECKCHANGED carries the new state (1 when checked, 0 when unchecked), and CHECKCLICKED
  // carries 2 or 0. CLICK comes after both.
  QCOMPARE(log->lines, QStringList({"CHECKCHANGED 1,1,1", "CHECKCLICKED 1,1,2", "CLICK 1,1"}));
  log->lines.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
  QCOMPARE(list->GetCellInfo(1, 1).checked, 0u);
  QCOMPARE(log->lines, QStringList({"CHECKCHANGED 1,1,0", "CHECKCLICKED 1,1,0", "CLICK 1,1"}));
  // The press also selected the row, as the list does on its own.
  QCOMPARE(list->GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
}

void MouseTest::checkBoxHitArea_data() {
  // The box that takes clicks runs from 7 pixels in for the cell's height
  // (17), over the cell's full height.
  QTest::addColumn<int>("dx");
  QTest::addColumn<int>("dy");
  QTest::addColumn<bool>("toggles");
  // The pairs 6/7 and 23/24 test both vertical edges of the box. A dy of 0 and of 16 are the first
  // and last pixel rows of the 17-pixel row.
  QTest::newRow("left strip") << 6 << 8 << false;
  QTest::newRow("first box column") << 7 << 8 << true;
  QTest::newRow("top row of the cell") << 10 << 0 << true;
  QTest::newRow("bottom row of the cell") << 10 << 16 << true;
  QTest::newRow("last box column") << 23 << 8 << true;
  QTest::newRow("text part") << 24 << 8 << false;
  QTest::newRow("far right") << 70 << 8 << false;
}

void MouseTest::checkBoxHitArea() {
  QFETCH(int, dx);
  QFETCH(int, dy);
  QFETCH(bool, toggles);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(2, 1, dx, dy));
  QCOMPARE(list->GetCellInfo(2, 1).checked, toggles ? 1u : 0u);
  QCOMPARE(log->lines.last(), QStringLiteral("CLICK 2,1"));
  // A click that toggles logs three lines (CHECKCHANGED, CHECKCLICKED, CLICK); a miss logs CLICK
  // only.
  QCOMPARE(log->lines.size(), toggles ? 3 : 1);
}

void MouseTest::disabledCellTogglesNothingButNotifies() {
  list->GetCellInfo(0, 1).enabled = 0;
  list->GetCellInfo(0, 2).enabled = 0;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 1, 10));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 2, 10));
  QCOMPARE(list->GetCellInfo(0, 1).checked, 0u);
  QCOMPARE(list->GetCellInfo(0, 2).checked, 0u);
  // Clicks on disabled checkbox and radio cells leave them unchecked, yet each still yields a
  // plain CLICK.
  QCOMPARE(log->lines, QStringList({"CLICK 0,1", "CLICK 0,2"}));
}

void MouseTest::modifierClicksOnlySelect_data() {
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
  QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void MouseTest::modifierClicksOnlySelect() {
  QFETCH(Qt::KeyboardModifiers, modifiers);
  // The plain click selects row 0 first, so the modifier click must extend the selection to row 2.
  // The log is cleared so that only modifier clicks count.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 0));
  log->lines.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, InCell(2, 1, 10));
  QCOMPARE(list->GetCellInfo(2, 1).checked, 0u);
  // The list's own selection handling still ran: both rows are selected.
  QCOMPARE(list->GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
  QCOMPARE(list->GetItemState(2, LVIS_SELECTED), LVIS_SELECTED);
  // With the modifier held, the click on the edit cell opens no editor and the click on the radio
  // box checks nothing.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, InCell(1, 4));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, InCell(1, 2, 10));
  QCOMPARE(list->GetCellInfo(1, 2).checked, 0u);
  QVERIFY(!GetInPlaceEdit()->HasWindow());
  // Modifier clicks yield no notifications at all, not even CLICK.
  QVERIFY(log->lines.isEmpty());
}

void MouseTest::radioClickClearsTheGroup() {
  // Row 0's radio is set directly, without notifications. Rows 0 and 1 share group 2, so the click
  // on row 1 must clear row 0.
  list->GetCellInfo(0, 2).checked = 1;
  QCOMPARE(list->GetCellInfo(1, 2).radioGroup, 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(1, 2, 12));
  QCOMPARE(list->GetCellInfo(0, 2).checked, 0u);
  QCOMPARE(list->GetCellInfo(1, 2).checked, 1u);
  QCOMPARE(log->lines, QStringList({"CHECKCHANGED 1,2,1", "CHECKCLICKED 1,2,2", "CLICK 1,2"}));
  // A click on the selected button keeps it selected and notifies again.
  log->lines.clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(1, 2, 12));
  QCOMPARE(list->GetCellInfo(1, 2).checked, 1u);
  QCOMPARE(log->lines, QStringList({"CHECKCHANGED 1,2,1", "CHECKCLICKED 1,2,2", "CLICK 1,2"}));
}

void MouseTest::clickBelowTheLastRow() {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(5, 1, 10));
  // A click below the last row reports -1,-1 and also clears the selection of row 0.
  QCOMPARE(log->lines, QStringList({"CLICK 0,0", "CLICK -1,-1"}));
  QCOMPARE(list->GetItemState(0, LVIS_SELECTED), 0u);
}

void MouseTest::rightClick() {
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, InCell(2, 1, 10));
  QTest::mouseClick(list->viewport(), Qt::RightButton, {}, InCell(6, 0));
  // Right clicks log RCLICK with the cell, or -1,-1 below the rows, and never toggle the box.
  QCOMPARE(log->lines, QStringList({"RCLICK 2,1", "RCLICK -1,-1"}));
  QCOMPARE(list->GetCellInfo(2, 1).checked, 0u);
}

void MouseTest::doubleClickTogglesOnlyOnce() {
  DoubleClick(list->viewport(), Qt::LeftButton, InCell(1, 1, 10));
  QCOMPARE(list->GetCellInfo(1, 1).checked, 1u);
  // The press toggles once; the double-click event adds only DBLCLK after the CLICK.
  QCOMPARE(log->lines,
           QStringList({"CHECKCHANGED 1,1,1", "CHECKCLICKED 1,1,2", "CLICK 1,1", "DBLCLK 1,1"}));
}

void MouseTest::doubleClickBelowTheLastRow() {
  DoubleClick(list->viewport(), Qt::LeftButton, InCell(7, 0));
  QCOMPARE(log->lines, QStringList({"CLICK -1,-1", "DBLCLK -1,-1"}));
  log->lines.clear();
  DoubleClick(list->viewport(), Qt::RightButton, InCell(0, 0));
  // A right double click yields a single RCLICK and no double-click notification.
  QCOMPARE(log->lines, QStringList({"RCLICK 0,0"}));
}

void MouseTest::editableCellsOpenTheirEditor() {
  list->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(list));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(1, 3));
  // BEGINEDIT is logged before the click's own CLICK.
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 1,3", "CLICK 1,3"}));
  QVERIFY(GetInPlaceCombo()->HasWindow());
  QCOMPARE(GetInPlaceCombo()->parentWidget(), list->viewport());
  QRect cell;
  QVERIFY(list->GetCellRect(1, 3, cell));
  // The combo is a child of the viewport and covers exactly the cell's rectangle.
  QCOMPARE(GetInPlaceCombo()->geometry(), cell);
  log->lines.clear();
  // The click on the next cell commits the combo box first.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(2, 4));
  // The combo closes only after the event returns, so the test polls until its window is gone
  // before reading the log.
  QVERIFY(QTest::qWaitFor([] { return !GetInPlaceCombo()->HasWindow(); }));
  // The combo's ENDEDIT comes before the edit cell's BEGINEDIT, so the first editor is committed
  // before the next one opens.
  QCOMPARE(log->lines, QStringList({"ENDEDIT 0 1,3 \"\"", "BEGINEDIT 2,4", "CLICK 2,4"}));
  QVERIFY(GetInPlaceEdit()->HasWindow());
  QCOMPARE(GetInPlaceEdit()->row, 2);
  QCOMPARE(GetInPlaceEdit()->column, 4);
}

void MouseTest::disabledEditableCellOpensNothing() {
  list->GetCellInfo(0, 3).enabled = 0;
  list->GetCellInfo(0, 4).enabled = 0;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 3));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, InCell(0, 4));
  // Disabled combo and edit cells still log CLICK but open neither in-place editor.
  QCOMPARE(log->lines, QStringList({"CLICK 0,3", "CLICK 0,4"}));
  QVERIFY(!GetInPlaceCombo()->HasWindow());
  QVERIFY(!GetInPlaceEdit()->HasWindow());
}

QTEST_MAIN(MouseTest)
#include "tst_mouse.moc"
