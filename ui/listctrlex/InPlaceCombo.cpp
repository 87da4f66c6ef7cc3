#include "ui/listctrlex/InPlaceCombo.h"

#include "ui/listctrlex/EditorStyles.h"
#include "ui/listctrlex/ListCtrlEx.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>

namespace ListCtrlEx {

namespace {
CInPlaceCombo* g_inPlaceCombo = nullptr;
}  // namespace

CInPlaceCombo* GetInPlaceCombo() {
  if (g_inPlaceCombo == nullptr) g_inPlaceCombo = new CInPlaceCombo();
  return g_inPlaceCombo;
}

void DeleteInPlaceCombo() {
  delete g_inPlaceCombo;
  g_inPlaceCombo = nullptr;
}

CInPlaceCombo::CInPlaceCombo() : QComboBox(nullptr) {
  setEditable(false);
  setInsertPolicy(QComboBox::NoInsert);
  setObjectName(QStringLiteral("CInPlaceCombo"));
  // The drop-down's window, made by the first view() call.
  popup_ = view()->parentWidget();
  if (popup_ != nullptr) popup_->installEventFilter(this);
}

CInPlaceCombo::~CInPlaceCombo() {
  committed_ = true;
  if (g_inPlaceCombo == this) g_inPlaceCombo = nullptr;
}

void CInPlaceCombo::CreateEditorWindow(CListCtrlEx* list, std::uint32_t style, const QRect& rect) {
  list_ = list;
  windowOpen_ = true;
  committed_ = false;
  setParent(list->viewport());
  setGeometry(rect);
  setFrame((style & WS_BORDER) != 0);
  setFont(list->font());
  show();
  setFocus(Qt::OtherFocusReason);
  clear();
  addItems(items);
  // Adding items selects the first one; the drop-down starts with none.
  setCurrentIndex(-1);
}

int CInPlaceCombo::SelectString(int start, const QString& text) {
  const int n = count();
  if (n == 0 || text.isEmpty()) return -1;
  if (start < 0 || start >= n) start = n - 1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    if (itemText(i).startsWith(text, Qt::CaseInsensitive)) {
      setCurrentIndex(i);
      return i;
    }
  }
  return -1;
}

void CInPlaceCombo::FocusList() {
  if (list_) {
    list_->setFocus(Qt::OtherFocusReason);
  } else {
    clearFocus();
  }
}

bool CInPlaceCombo::eventFilter(QObject* watched, QEvent* event) {
  // The drop-down closes by a pick, Enter, Escape or a click elsewhere; each
  // commits. The drop-down is hidden before a picked item becomes the
  // current one, so the focus moves (and the commit runs) once that has
  // happened.
  if (watched == popup_ && event->type() == QEvent::Hide && windowOpen_ && !committed_) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (windowOpen_ && !committed_) FocusList();
        },
        Qt::QueuedConnection);
  }
  return QComboBox::eventFilter(watched, event);
}

bool CInPlaceCombo::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      e->accept();
      return true;
    }
  }
  return QComboBox::event(e);
}

void CInPlaceCombo::keyPressEvent(QKeyEvent* event) {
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
  QComboBox::keyPressEvent(event);
}

void CInPlaceCombo::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The open drop-down holds the focus only while it is open; its closing
  // commits.
  if (event->reason() == Qt::PopupFocusReason) return;
  if (popup_ != nullptr && popup_->isVisible()) return;
  if (!windowOpen_ || committed_) return;
  Commit();
}

void CInPlaceCombo::Commit() {
  committed_ = true;
  EndEditInfo info;
  info.from = list_;
  info.idFrom = IDC_INPLACE_COMBO;
  info.row = row;
  info.column = column;
  info.text = cancelled ? originalText
                        : (currentIndex() >= 0 ? itemText(currentIndex()) : QString());
  info.textLength = static_cast<int>(info.text.size());
  if (list_) list_->OnEndLabelEdit(info);
  QMetaObject::invokeMethod(this, &CInPlaceCombo::CloseWindow, Qt::QueuedConnection);
}

void CInPlaceCombo::CloseWindow() {
  if (!windowOpen_) return;
  hide();
  setParent(nullptr);
  list_ = nullptr;
  windowOpen_ = false;
  committed_ = false;
}

}  // namespace ListCtrlEx
