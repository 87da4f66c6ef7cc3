#pragma once
// Helpers shared by the job-window tests: recording boxes, a scripted worker
// thread and a few look-ups on the window.
#include <QApplication>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "messages/ErrorBox.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/QuestionBox.h"
#include "ui/jobwindow/StaticText.h"
#include "ui/listctrlex/ListCtrlEx.h"

namespace testsupport {

// Records every question and answers it with `answer`, which runs on the
// user-interface thread while the question counts as open.
class RecordingQuestionBox final : public jobwindow::QuestionBox {
public:
    struct Asked {
        QWidget* owner;
        QString caption;
        QString text;
    };
    bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override {
        asked.append({owner, caption, text});
        return answer ? answer() : false;
    }
    QList<Asked> asked;
    std::function<bool()> answer;
};

// Records the texts of error boxes; `onShow` runs on the calling thread
// before the box counts as dismissed.
class RecordingErrorBox final : public messages::ErrorBoxPresenter {
public:
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        {
            std::lock_guard lock(mutex);
            shown.push_back({caption, text});
        }
        if (onShow) onShow();
    }
    std::vector<std::pair<std::string, std::string>> texts() const {
        std::lock_guard lock(mutex);
        return shown;
    }
    std::function<void()> onShow;

private:
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> shown;
};

// Runs `body` as the window's worker on a thread of its own; at its end the
// worker swaps Cancel for Exit and sets jobFinished, as the program's worker
// does.
inline QThread* StartScriptedWorker(CProcessDlg* window, std::function<void()> body) {
    QThread* thread = QThread::create([window, body = std::move(body)] {
        if (body) body();
        window->ShowExitButton();
        window->jobFinished.Set();
    });
    window->workerThread = thread;
    thread->start();
    return thread;
}

inline QString CellText(const CProcessDlg* window, int row, int column) {
    return window->fileList->GetItemText(row, column);
}

inline std::uint32_t BarOf(CProcessDlg* window, int row) { return window->fileList->GetCellInfo(row, 4).progress; }

// Calls `act` with the first visible popup menu once one is open.
inline void WhenMenuOpens(std::function<void(QMenu*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(menu);
    });
    poll->start();
}

// Chooses the menu item with this text, as a user would with the keyboard.
inline bool ChooseMenuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() != text) continue;
        menu->setActiveAction(action);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        return true;
    }
    menu->close();
    return false;
}

inline QStringList MenuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

}  // namespace testsupport
