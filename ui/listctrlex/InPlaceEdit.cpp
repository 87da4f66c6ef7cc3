#include "ui/listctrlex/InPlaceEdit.h"

#include "ui/listctrlex/EditorStyles.h"
#include "ui/listctrlex/ListCtrlEx.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <optional>

namespace ListCtrlEx {

namespace {

CInPlaceEdit* g_inPlaceEdit = nullptr;

std::function<void()>& BeepFunction() {
  static std::function<void()> beep;
  return beep;
}

void Beep() {
  if (BeepFunction()) {
    BeepFunction()();
  } else {
    QApplication::beep();
  }
}

// The character a key types, as a character message would carry it: Ctrl
// with a letter gives its control code (Ctrl+C is 3); keys that type nothing
// (arrows, Delete) give none.
std::optional<char16_t> TypedCharacter(const QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const int key = event->key();
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
      key <= Qt::Key_Z)
    return static_cast<char16_t>(key - Qt::Key_A + 1);
  if (key == Qt::Key_Backspace) return u'\b';
  const QString text = event->text();
  if (text.isEmpty()) return std::nullopt;
  const char16_t c = text.at(0).unicode();
  if (c == 0x7F) return std::nullopt;
  return c;
}

bool IsEnterOrEscape(const QKeyEvent* event) {
  const int key = event->key();
  return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

CInPlaceEdit* GetInPlaceEdit() {
  if (g_inPlaceEdit == nullptr) g_inPlaceEdit = new CInPlaceEdit();
  return g_inPlaceEdit;
}

void DeleteInPlaceEdit() {
  delete g_inPlaceEdit;
  g_inPlaceEdit = nullptr;
}

void CInPlaceEdit::SetBeepForTesting(std::function<void()> beep) {
  BeepFunction() = std::move(beep);
}

CInPlaceEdit::CInPlaceEdit() : QLineEdit(nullptr) {
  setAcceptDrops(false);
  setObjectName(QStringLiteral("CInPlaceEdit"));
}

CInPlaceEdit::~CInPlaceEdit() {
  // Going away is no commit.
  committed_ = true;
  if (g_inPlaceEdit == this) g_inPlaceEdit = nullptr;
}

void CInPlaceEdit::CreateEditorWindow(CListCtrlEx* list, std::uint32_t style, const QRect& rect) {
  list_ = list;
  windowOpen_ = true;
  committed_ = false;
  setParent(list->viewport());
  setGeometry(rect);
  setFrame((style & WS_BORDER) != 0);
  if (style & ES_CENTER) {
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  } else if (style & ES_RIGHT) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  } else {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
  setReadOnly((style & ES_READONLY) != 0);

  setFont(list->font());
  show();
  setText(originalText);
  selectAll();
  setFocus(Qt::OtherFocusReason);
}

bool CInPlaceEdit::Accepts(const QString& text) const {
  if (validChars.isEmpty()) return true;
  for (const QChar c : text) {
    if (!validChars.contains(c)) return false;
  }
  return true;
}

void CInPlaceEdit::FocusList() {
  if (list_) {
    list_->setFocus(Qt::OtherFocusReason);
  } else {
    clearFocus();
  }
}

bool CInPlaceEdit::event(QEvent* e) {
  // Enter and Escape belong to the editor, never to a dialog's default or
  // cancel button or a window shortcut.
  if (e->type() == QEvent::ShortcutOverride && IsEnterOrEscape(static_cast<QKeyEvent*>(e))) {
    e->accept();
    return true;
  }
  return QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    cancelled = 1;
    FocusList();
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    FocusList();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    OnPaste();
    event->accept();
    return;
  }
  if (!validChars.isEmpty()) {
    const std::optional<char16_t> c = TypedCharacter(event);
    // Copy, Backspace, Paste and Cut always pass.
    const bool editingKey = c && (*c == 3 || *c == 8 || *c == 22 || *c == 24);
    if (c && !editingKey && !validChars.contains(QChar(*c))) {
      Beep();
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::OnPaste() {
  if (validChars.isEmpty()) {
    paste();
    return;
  }
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return;
  // A paste with a refused character does nothing, without a beep.
  if (!Accepts(data->text())) return;
  paste();
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's Paste goes through the same filter as the keyboard's.
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, &CInPlaceEdit::OnPaste);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void CInPlaceEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection clipboard; it is filtered too.
  if (event->button() == Qt::MiddleButton && !validChars.isEmpty() &&
      QGuiApplication::clipboard()->supportsSelection() &&
      !Accepts(QGuiApplication::clipboard()->text(QClipboard::Selection))) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void CInPlaceEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
    Beep();
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    return;
  }
  QLineEdit::inputMethodEvent(event);
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // The editor's own context menu takes the focus only for a moment.
  if (event->reason() == Qt::PopupFocusReason) return;
  if (!windowOpen_ || committed_) return;
  Commit();
}

void CInPlaceEdit::Commit() {
  committed_ = true;
  EndEditInfo info;
  info.from = list_;
  info.idFrom = IDC_INPLACE_EDIT;
  info.row = row;
  info.column = column;
  info.text = cancelled ? originalText : text();
  info.textLength = static_cast<int>(info.text.size());
  if (list_) list_->OnEndLabelEdit(info);
  // The window closes once this focus change has run its course.
  QMetaObject::invokeMethod(this, &CInPlaceEdit::CloseWindow, Qt::QueuedConnection);
}

void CInPlaceEdit::CloseWindow() {
  if (!windowOpen_) return;
  hide();
  setParent(nullptr);
  list_ = nullptr;
  windowOpen_ = false;
  committed_ = false;
}

}  // namespace ListCtrlEx
