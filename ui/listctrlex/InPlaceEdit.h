#pragma once
// CInPlaceEdit: the single-line editor that opens over an editable cell. One
// object serves every list of the process (GetInPlaceEdit). It accepts only
// the cell's validChars, commits when it loses the focus, and Escape commits
// the text the cell had when it opened.
#include "ui/listctrlex/CellTypes.h"

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace ListCtrlEx {

class CInPlaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  CInPlaceEdit();
  ~CInPlaceEdit() override;

  std::int32_t row = -1;
  std::int32_t column = -1;
  QString validChars;    // what may be typed or pasted; empty allows all
  QString originalText;  // the cell's text at opening
  std::int32_t cancelled = 0;

  // The editor has a window from its opening over a cell until the close
  // that follows its commit has been handled.
  bool HasWindow() const { return windowOpen_; }
  void CreateEditorWindow(CListCtrlEx* list, std::uint32_t style, const QRect& rect);

  // Pastes the clipboard unless it holds a character outside validChars.
  void OnPaste();

  // Tests replace the warning beep of a refused key.
  static void SetBeepForTesting(std::function<void()> beep);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool Accepts(const QString& text) const;
  void FocusList();
  void Commit();
  void CloseWindow();

  QPointer<CListCtrlEx> list_;
  bool windowOpen_ = false;
  bool committed_ = false;
};

// The process's in-place edit, created without a window on first use.
CInPlaceEdit* GetInPlaceEdit();
// Deletes it; the next GetInPlaceEdit makes a new one.
void DeleteInPlaceEdit();

}  // namespace ListCtrlEx
