#pragma once
// CInPlaceCombo: the drop-down list that opens over a drop-down cell. One
// object serves every list of the process (GetInPlaceCombo). Closing the
// drop-down, Enter or a click elsewhere commits the selected item; Escape
// commits the text the cell had when it opened.
#include "ui/listctrlex/CellTypes.h"

#include <QComboBox>
#include <QPointer>

#include <cstdint>

namespace ListCtrlEx {

class CInPlaceCombo : public QComboBox {
  Q_OBJECT
 public:
  CInPlaceCombo();
  ~CInPlaceCombo() override;

  std::int32_t row = -1;
  std::int32_t column = -1;
  QString originalText;  // the cell's text at opening
  QStringList items;     // what the drop-down offers
  std::int32_t cancelled = 0;

  bool HasWindow() const { return windowOpen_; }
  void CreateEditorWindow(CListCtrlEx* list, std::uint32_t style, const QRect& rect);

  // Selects the first item that begins with text (ignoring case), searching
  // from the item after start and wrapping round to start. An empty text
  // matches nothing. Returns the item's index, -1 when none matched.
  int SelectString(int start, const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void FocusList();
  void Commit();
  void CloseWindow();

  QPointer<CListCtrlEx> list_;
  QWidget* popup_ = nullptr;  // the drop-down's window, a child of this
  bool windowOpen_ = false;
  bool committed_ = false;
};

// The process's in-place combo box, created without a window on first use.
CInPlaceCombo* GetInPlaceCombo();
// Deletes it; the next GetInPlaceCombo makes a new one.
void DeleteInPlaceCombo();

}  // namespace ListCtrlEx
