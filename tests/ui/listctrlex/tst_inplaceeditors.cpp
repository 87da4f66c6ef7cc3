// The in-place edit and combo box: opening, the character filter for typing
// and pasting, Enter, Escape, focus loss, and one window at a time.
#include "ListFixture.h"

#include "ui/listctrlex/EditorStyles.h"
#include "ui/listctrlex/InPlaceCombo.h"
#include "ui/listctrlex/InPlaceEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace ListCtrlExTest;

namespace {
// The digit set used as validChars in the typing, editing-key and paste cases.
const QString kDigits = QStringLiteral("0123456789");
}

// Each test gets a fresh window from init, holding the list and a second line edit, which cleanup
// deletes again.
class InPlaceEditorsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init();
  void cleanup();

  void editOpensOverTheCellWithItsText();
  void editTyping_data();
  void editTyping();
  void editEditingKeysPassTheFilter();
  void editPaste_data();
  void editPaste();
  void editEnterCommits();
  void editEscapeCommitsTheOriginalText();
  void editFocusLossCommits();
  void editEnterDoesNotReachTheDialog();
  void editStyleBits();
  void outsideTheListOpensNothing();
  void oneEditWindowAtATime();
  void comboSelectsTheCellsText_data();
  void comboSelectsTheCellsText();
  void comboEnterCommitsTheSelection();
  void comboEscape_data();
  void comboEscape();
  void comboEmptyItemsCommitAnEmptyText();
  void comboPickWithTheMouseCommitsAtOnce();
  void comboClosingTheDropDownCommitsTheSelection();
  void endEditRecord();
  void deletingTheListDeletesTheEditors();

 private:
  // Owns the list and other, so deleting it takes both along.
  QWidget* window = nullptr;
  CListCtrlEx* list = nullptr;
  // A second focus target, used to make the in-place editors lose focus the way a click elsewhere
  // would.
  QLineEdit* other = nullptr;
  // Records the list's signals as text lines such as "BEGINEDIT r,c" and "ENDEDIT id r,c
  // \"text\"".
  SignalLog* log = nullptr;
  // Counts refused characters through the beep hook installed in init.
  int beeps = 0;
};

void InPlaceEditorsTest::init() {
  beeps = 0;
  // Refused characters call this hook, so they can be counted instead of making a sound.
  CInPlaceEdit::SetBeepForTesting([this] { ++beeps; });
  // The clipboard is emptied so the copy and paste checks do not see text left by an earlier test.
  QGuiApplication::clipboard()->clear();
  window = new QWidget;
  auto* layout = new QVBoxLayout(window);
  list = new CListCtrlEx(window);
  Fill(*list, {CELL_TEXT, CELL_COMBO, CELL_EDIT}, 3);
  // 1026 is the control id that each ENDEDIT line and the WM_LCX_ENDEDIT signal are expected to
  // carry.
  list->SetDlgCtrlID(1026);
  other = new QLineEdit(window);
  layout->addWidget(list);
  layout->addWidget(other);
  window->resize(400, 300);
  window->show();
  window->activateWindow();
  // The focus checks need an active window, so the test waits for activation before going on.
  QVERIFY(QTest::qWaitForWindowActive(window));
  for (int r = 0; r < 3; ++r) {
    // Column 1 is the combo column; every row offers the same three items, whose order the combo
    // tests rely on.
    list->GetCellInfo(r, 1).comboItems = {QStringLiteral("Low"), QStringLiteral("Medium"),
                                          QStringLiteral("High")};
  }
  // The log is made after all setup, so each test's expected lines begin with its own actions.
  log = new SignalLog(*list);
}

void InPlaceEditorsTest::cleanup() {
  delete log;
  delete window;  // with the list, which takes the editors along
  log = nullptr;
  window = nullptr;
  list = nullptr;
  // The hook captures this, so it is removed before the test object can go away.
  CInPlaceEdit::SetBeepForTesting(nullptr);
}

// Opening logs BEGINEDIT and places the editor exactly over the cell, with the cell's text fully
// selected and focused. It also remembers the row, the column and the original text, and clears
// cancelled.
void InPlaceEditorsTest::editOpensOverTheCellWithItsText() {
  list->SetItemText(1, 2, QStringLiteral("42"));
  list->ShowInPlaceEdit(1, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QVERIFY(edit->HasWindow());
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 1,2"}));
  QRect cell;
  QVERIFY(list->GetCellRect(1, 2, cell));
  QCOMPARE(edit->geometry(), cell);
  QVERIFY(edit->isVisible());
  QCOMPARE(edit->text(), QStringLiteral("42"));
  QCOMPARE(edit->selectedText(), QStringLiteral("42"));
  QVERIFY(edit->hasFocus());
  QCOMPARE(edit->row, 1);
  QCOMPARE(edit->column, 2);
  QCOMPARE(edit->originalText, QStringLiteral("42"));
  QCOMPARE(edit->cancelled, 0);
  QCOMPARE(edit->font(), list->font());
}

// Each refused character gives one beep and is dropped. For example "1x2y3" against digits keeps
// "123" with 2 beeps, and "abcab" against "ab" refuses only the 'c'. An empty validChars allows
// everything.
void InPlaceEditorsTest::editTyping_data() {
  QTest::addColumn<QString>("validChars");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("beeps");
  QTest::newRow("digit") << kDigits << "7"
                         << "7" << 0;
  QTest::newRow("letter refused") << kDigits << "a"
                                  << "" << 1;
  QTest::newRow("mixed") << kDigits << "1x2y3"
                         << "123" << 2;
  QTest::newRow("space refused") << kDigits << "4 5"
                                 << "45" << 1;
  QTest::newRow("all allowed") << QString() << "a b!"
                               << "a b!" << 0;
  QTest::newRow("own set") << QStringLiteral("ab") << "abcab"
                           << "abab" << 1;
}

// The editor takes validChars from the cell's record when it opens. clear() removes "old" so only
// the typed text remains.
void InPlaceEditorsTest::editTyping() {
  QFETCH(QString, validChars);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(int, beeps);
  list->GetCellInfo(0, 2).validChars = validChars;
  list->SetItemText(0, 2, QStringLiteral("old"));
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QCOMPARE(edit->validChars, validChars);
  edit->clear();
  QTest::keyClicks(edit, typed);
  QCOMPARE(edit->text(), text);
  QCOMPARE(this->beeps, beeps);
}

// Copy, cut, paste, Backspace, Delete and the arrow keys must pass the digit filter without a
// beep.
void InPlaceEditorsTest::editEditingKeysPassTheFilter() {
  list->GetCellInfo(0, 2).validChars = kDigits;
  list->SetItemText(0, 2, QStringLiteral("1234"));
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QClipboard* clipboard = QGuiApplication::clipboard();

  // On opening, all of "1234" is selected, so the copy takes the whole text.
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);  // copy the selection
  QCOMPARE(clipboard->text(), QStringLiteral("1234"));
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(edit->text(), QStringLiteral("123"));
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(edit->text(), QString());
  QCOMPARE(clipboard->text(), QStringLiteral("123"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit->text(), QStringLiteral("123"));
  // The cursor is after "123", so Left then Delete removes the '3' and leaves "12".
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Delete);
  QCOMPARE(edit->text(), QStringLiteral("12"));
  QCOMPARE(beeps, 0);
  // Other control keys count as refused characters.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(beeps, 1);
  QCOMPARE(edit->text(), QStringLiteral("12"));
}

// The clipboard text is inserted after the existing "9". One refused character refuses the whole
// paste and leaves "9".
void InPlaceEditorsTest::editPaste_data() {
  QTest::addColumn<QString>("validChars");
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<QString>("text");
  QTest::newRow("digits pasted") << kDigits << "123"
                                 << "9123";
  QTest::newRow("letter refuses the paste") << kDigits << "12a"
                                            << "9";
  QTest::newRow("all allowed") << QString() << "12a"
                               << "912a";
}

void InPlaceEditorsTest::editPaste() {
  QFETCH(QString, validChars);
  QFETCH(QString, clipboard);
  QFETCH(QString, text);
  list->GetCellInfo(0, 2).validChars = validChars;
  list->SetItemText(0, 2, QStringLiteral("9"));
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  // End puts the cursor after "9", so a pasted text is appended.
  QTest::keyClick(edit, Qt::Key_End);
  QGuiApplication::clipboard()->setText(clipboard);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit->text(), text);
  // Shift+Insert and the menu's paste take the same path.
  edit->setText(QStringLiteral("9"));
  QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
  QCOMPARE(edit->text(), text);
  edit->setText(QStringLiteral("9"));
  edit->OnPaste();
  QCOMPARE(edit->text(), text);
  QCOMPARE(beeps, 0);  // a refused paste is silent
}

// The opened text "old" is selected, so typing replaces it with "new".
void InPlaceEditorsTest::editEnterCommits() {
  list->SetItemText(2, 2, QStringLiteral("old"));
  list->ShowInPlaceEdit(2, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QTest::keyClicks(edit, QStringLiteral("new"));
  QTest::keyClick(edit, Qt::Key_Return);
  QCOMPARE(list->GetItemText(2, 2), QStringLiteral("new"));
  // The ENDEDIT line carries the control id, the cell and the committed text.
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 2,2", "ENDEDIT 1026 2,2 \"new\""}));
  QVERIFY(list->hasFocus());
  // The editor's window goes away only later, after which it is hidden and has no parent.
  QVERIFY(QTest::qWaitFor([edit] { return !edit->HasWindow(); }));
  QVERIFY(!edit->isVisible());
  QCOMPARE(edit->parentWidget(), nullptr);
}

// Escape sets cancelled and still commits, but with originalText, so an ENDEDIT with "keep" is
// logged.
void InPlaceEditorsTest::editEscapeCommitsTheOriginalText() {
  list->SetItemText(1, 2, QStringLiteral("keep"));
  list->ShowInPlaceEdit(1, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QTest::keyClicks(edit, QStringLiteral("changed"));
  QTest::keyClick(edit, Qt::Key_Escape);
  QCOMPARE(edit->cancelled, 1);
  QCOMPARE(list->GetItemText(1, 2), QStringLiteral("keep"));
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 1,2", "ENDEDIT 1026 1,2 \"keep\""}));
  QVERIFY(QTest::qWaitFor([edit] { return !edit->HasWindow(); }));
  // The next opening starts clear of the cancel.
  list->ShowInPlaceEdit(1, 2);
  QCOMPARE(edit->cancelled, 0);
}

// Focus moving away commits the typed text at once, before the window closes.
void InPlaceEditorsTest::editFocusLossCommits() {
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  edit->setText(QStringLiteral("typed"));
  other->setFocus(Qt::MouseFocusReason);
  QCOMPARE(list->GetItemText(0, 2), QStringLiteral("typed"));
  QCOMPARE(log->lines.last(), QStringLiteral("ENDEDIT 1026 0,2 \"typed\""));
  QVERIFY(QTest::qWaitFor([edit] { return !edit->HasWindow(); }));
  // The later close of the window adds no second ENDEDIT.
  QCOMPARE(log->lines.size(), 2);  // closing commits nothing more
  QVERIFY(other->hasFocus());
}

// A dialog with a default OK button must not be accepted by Enter in the editor, nor closed by
// Escape; finished must never fire.
void InPlaceEditorsTest::editEnterDoesNotReachTheDialog() {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* dialogList = new CListCtrlEx(&dialog);
  Fill(*dialogList, {CELL_TEXT, CELL_EDIT}, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(dialogList);
  layout->addWidget(ok);
  dialog.show();
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialogList->ShowInPlaceEdit(0, 1);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QVERIFY(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Return);
  // This reopening comes right after Enter, before the old window is gone. The wait below still
  // requires the window to disappear.
  dialogList->ShowInPlaceEdit(0, 1);
  QVERIFY(QTest::qWaitFor([edit] { return !edit->HasWindow(); }));
  dialogList->ShowInPlaceEdit(0, 1);
  QTest::keyClick(GetInPlaceEdit(), Qt::Key_Escape);
  QVERIFY(dialog.isVisible());
  QCOMPARE(finished.count(), 0);
}

// The list's editStyle bits carry over to the editor: ES_RIGHT gives right alignment and
// ES_PASSWORD gives password echo.
void InPlaceEditorsTest::editStyleBits() {
  list->editStyle |= ES_RIGHT | ES_PASSWORD;
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  QCOMPARE(edit->echoMode(), QLineEdit::Password);
  QVERIFY(!edit->hasFrame());  // the default style has no border
}

// Rows 3 and -1 and row 5 are out of range for 3 rows; columns 3 and -1 are out of range for 3
// columns. None of them opens a window or logs anything.
void InPlaceEditorsTest::outsideTheListOpensNothing() {
  list->ShowInPlaceEdit(3, 2);
  list->ShowInPlaceEdit(0, 3);
  list->ShowInPlaceEdit(-1, 2);
  list->ShowInPlaceCombo(0, -1);
  list->ShowInPlaceCombo(5, 1);
  QVERIFY(log->lines.isEmpty());
  QVERIFY(!GetInPlaceEdit()->HasWindow());
  QVERIFY(!GetInPlaceCombo()->HasWindow());
}

void InPlaceEditorsTest::oneEditWindowAtATime() {
  list->ShowInPlaceEdit(0, 2);
  CInPlaceEdit* edit = GetInPlaceEdit();
  edit->setText(QStringLiteral("first"));
  QRect row1;
  QVERIFY(list->GetCellRect(1, 2, row1));
  // A click on another editable cell commits the open edit and opens nothing.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.center());
  QCOMPARE(list->GetItemText(0, 2), QStringLiteral("first"));
  QRect row0;
  QVERIFY(list->GetCellRect(0, 2, row0));
  QCOMPARE(edit->geometry(), row0);
  // The editor stays placed over row 0 but already records row 1, and the log gets BEGINEDIT 1,2
  // and CLICK 1,2 even though no window opened.
  QCOMPARE(edit->row, 1);
  QVERIFY(QTest::qWaitFor([edit] { return !edit->HasWindow(); }));
  // The next click opens the editor over the cell.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.center());
  QVERIFY(edit->HasWindow());
  QCOMPARE(edit->geometry(), row1);
  // The first four lines come from the first click and the last two from the second, which really
  // opens the editor.
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 0,2", "ENDEDIT 1026 0,2 \"first\"", "BEGINEDIT 1,2",
                                    "CLICK 1,2", "BEGINEDIT 1,2", "CLICK 1,2"}));
}

// Matching is a prefix match that ignores case. The search starts after item 0 and wraps round to
// it last, so "A" picks "Avocado" (1) and "Ap" wraps round to "Apple" (0). An empty cell or an
// empty list selects nothing (-1).
void InPlaceEditorsTest::comboSelectsTheCellsText_data() {
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("selected");
  const QStringList levels = {"Low", "Medium", "High"};
  QTest::newRow("exact") << levels << "Medium" << 1;
  QTest::newRow("prefix, any case") << levels << "hi" << 2;
  QTest::newRow("item 0 is searched last") << QStringList({"Apple", "Avocado"}) << "A" << 1;
  QTest::newRow("wraps round to item 0") << QStringList({"Apple", "Banana"}) << "Ap" << 0;
  QTest::newRow("no match") << levels << "None" << -1;
  QTest::newRow("empty cell") << levels << "" << -1;
  QTest::newRow("no items") << QStringList() << "Low" << -1;
}

// The combo copies the cell's comboItems both into its list and into items, keeps the cell text as
// originalText, and covers the cell exactly.
void InPlaceEditorsTest::comboSelectsTheCellsText() {
  QFETCH(QStringList, items);
  QFETCH(QString, text);
  QFETCH(int, selected);
  list->GetCellInfo(0, 1).comboItems = items;
  list->SetItemText(0, 1, text);
  list->ShowInPlaceCombo(0, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  QVERIFY(combo->HasWindow());
  QVERIFY(combo->hasFocus());
  QCOMPARE(combo->count(), items.size());
  for (int i = 0; i < items.size(); ++i) QCOMPARE(combo->itemText(i), items[i]);
  QCOMPARE(combo->currentIndex(), selected);
  QCOMPARE(combo->originalText, text);
  QCOMPARE(combo->items, items);
  QRect cell;
  QVERIFY(list->GetCellRect(0, 1, cell));
  QCOMPARE(combo->geometry(), cell);
}

void InPlaceEditorsTest::comboEnterCommitsTheSelection() {
  list->SetItemText(1, 1, QStringLiteral("Low"));
  list->ShowInPlaceCombo(1, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  // "Low" matches item 0, so Down moves the selection to "Medium".
  QCOMPARE(combo->currentIndex(), 0);
  QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(combo->currentIndex(), 1);
  QTest::keyClick(combo, Qt::Key_Return);
  // Return commits the selected item's text and gives focus back to the list.
  QCOMPARE(list->GetItemText(1, 1), QStringLiteral("Medium"));
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 1,1", "ENDEDIT 1026 1,1 \"Medium\""}));
  QVERIFY(list->hasFocus());
  QVERIFY(QTest::qWaitFor([combo] { return !combo->HasWindow(); }));
}

void InPlaceEditorsTest::comboEscape_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("a cell with text") << "High";
  QTest::newRow("an empty cell") << "";
}

// After the selection is moved to item 0, Escape sets cancelled and commits the cell's original
// text, even when that text is empty.
void InPlaceEditorsTest::comboEscape() {
  QFETCH(QString, text);
  list->SetItemText(2, 1, text);
  list->ShowInPlaceCombo(2, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  combo->setCurrentIndex(0);
  QTest::keyClick(combo, Qt::Key_Escape);
  QCOMPARE(combo->cancelled, 1);
  QCOMPARE(list->GetItemText(2, 1), text);
  QCOMPARE(log->lines.last(), QStringLiteral("ENDEDIT 1026 2,1 \"%1\"").arg(text));
}

// With no items nothing is selected, so losing focus commits an empty text over "was here".
void InPlaceEditorsTest::comboEmptyItemsCommitAnEmptyText() {
  list->GetCellInfo(0, 1).comboItems.clear();
  list->SetItemText(0, 1, QStringLiteral("was here"));
  list->ShowInPlaceCombo(0, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  QCOMPARE(combo->count(), 0);
  other->setFocus(Qt::MouseFocusReason);  // a click elsewhere
  QCOMPARE(list->GetItemText(0, 1), QString());
  QCOMPARE(log->lines.last(), QStringLiteral("ENDEDIT 1026 0,1 \"\""));
}

void InPlaceEditorsTest::comboPickWithTheMouseCommitsAtOnce() {
  list->SetItemText(0, 1, QStringLiteral("Low"));
  list->ShowInPlaceCombo(0, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  // Opening the drop-down alone must not commit or close the combo.
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  QTRY_VERIFY(view->isVisible());
  QVERIFY(combo->HasWindow());
  QCOMPARE(log->lines, QStringList({"BEGINEDIT 0,1"}));  // opening is no commit
  // Row 2 of the drop-down is "High", the item clicked below.
  const QRect high = view->visualRect(view->model()->index(2, 0));
  // A release right after the drop-down opened may count as part of the
  // opening click; wait that out.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, high.center());
  // Picking an item commits it without any further key, and the combo window then goes away.
  QVERIFY(QTest::qWaitFor([this] { return log->lines.size() == 2; }));
  QCOMPARE(log->lines.last(), QStringLiteral("ENDEDIT 1026 0,1 \"High\""));
  QCOMPARE(list->GetItemText(0, 1), QStringLiteral("High"));
  QVERIFY(QTest::qWaitFor([combo] { return !combo->HasWindow(); }));
}

void InPlaceEditorsTest::comboClosingTheDropDownCommitsTheSelection() {
  // Escape in the open drop-down only closes it: that commits the selected
  // item, not the text the cell had.
  list->SetItemText(1, 1, QStringLiteral("Medium"));
  list->ShowInPlaceCombo(1, 1);
  CInPlaceCombo* combo = GetInPlaceCombo();
  // Item 2 ("High") is selected so the committed text differs from the cell's "Medium".
  combo->setCurrentIndex(2);
  combo->showPopup();
  QTRY_VERIFY(combo->view()->isVisible());
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  QVERIFY(QTest::qWaitFor([this] { return log->lines.size() == 2; }));
  // Closing the drop-down is not a cancel, so cancelled stays 0.
  QCOMPARE(combo->cancelled, 0);
  QCOMPARE(log->lines.last(), QStringLiteral("ENDEDIT 1026 1,1 \"High\""));
  // The offscreen platform leaves the closed drop-down as the active window,
  // so look at the focus the list's window will give back.
  QCOMPARE(window->focusWidget(), list);
}

// WM_LCX_ENDEDIT carries the control id and a record naming the list and which editor sent it,
// along with code, mask, cell, text and text length.
void InPlaceEditorsTest::endEditRecord() {
  EndEditInfo seen;
  int controlId = 0;
  connect(list, &CListCtrlEx::WM_LCX_ENDEDIT, this, [&](int id, const EndEditInfo& info) {
    controlId = id;
    seen = info;
  });
  list->ShowInPlaceEdit(1, 2);
  GetInPlaceEdit()->setText(QStringLiteral("abc"));
  // Key_Enter commits just as Key_Return does.
  QTest::keyClick(GetInPlaceEdit(), Qt::Key_Enter);
  QCOMPARE(controlId, 1026);
  QCOMPARE(seen.from, list);
  QCOMPARE(seen.idFrom, IDC_INPLACE_EDIT);
  QCOMPARE(seen.code, -176);
  QCOMPARE(seen.mask, LVIF_TEXT);
  QCOMPARE(seen.row, 1);
  QCOMPARE(seen.column, 2);
  QCOMPARE(seen.text, QStringLiteral("abc"));
  // textLength is the length of "abc".
  QCOMPARE(seen.textLength, 3);

  // The combo sends the same record with its own idFrom. "High" gives a length of 4.
  list->ShowInPlaceCombo(1, 1);
  GetInPlaceCombo()->setCurrentIndex(2);
  QTest::keyClick(GetInPlaceCombo(), Qt::Key_Enter);
  QCOMPARE(seen.idFrom, IDC_INPLACE_COMBO);
  QCOMPARE(seen.text, QStringLiteral("High"));
  QCOMPARE(seen.textLength, 4);
}

// The editors live as children of the list's window, so deleting that window destroys them and the
// QPointers become null.
void InPlaceEditorsTest::deletingTheListDeletesTheEditors() {
  list->ShowInPlaceEdit(0, 2);
  list->ShowInPlaceCombo(0, 1);
  QPointer<CInPlaceEdit> edit = GetInPlaceEdit();
  QPointer<CInPlaceCombo> combo = GetInPlaceCombo();
  // Each call returns the same editor object.
  QCOMPARE(GetInPlaceEdit(), edit.data());  // one object per process
  delete log;
  log = nullptr;
  delete window;
  window = nullptr;
  QVERIFY(edit.isNull());
  QVERIFY(combo.isNull());
  // The next use makes new ones, without windows.
  QVERIFY(!GetInPlaceEdit()->HasWindow());
  QVERIFY(!GetInPlaceCombo()->HasWindow());
  // The newly made editors are released here, since no window exists any more to take them along.
  DeleteInPlaceEdit();
  DeleteInPlaceCombo();
}

QTEST_MAIN(InPlaceEditorsTest)
#include "tst_inplaceeditors.moc"
