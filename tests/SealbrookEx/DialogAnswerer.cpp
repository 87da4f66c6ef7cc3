// Loaded into the real SealbrookEx (LD_PRELOAD) by process tests: answers its
// password dialog as a user would and says on standard output when the
// dialog is up, so a test can drive the program offscreen without any
// switch in the program itself.
//   SB_ANSWER_PASSWORD  typed into the password field, then OK (unset: the
//                       dialog is left waiting)
//   SB_ANSWER_FOLDER    typed into the output-folder field first
//   SB_ANSWER_EXIT      set: the job window is told to exit after completing
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace {

QWidget* VisibleTopLevel(const char* className) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qstrcmp(top->metaObject()->className(), className) == 0) return top;
    }
    return nullptr;
}

void Answer(QTimer* poll) {
    static bool answered = false;
    if (!answered) {
        QWidget* dialog = VisibleTopLevel("CPasswordDlg");
        if (dialog == nullptr) return;
        answered = true;
        std::fputs("password dialog\n", stdout);
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("SB_ANSWER_FOLDER")) {
            auto* folder = dialog->findChild<QLineEdit*>(QStringLiteral("folderEdit"));
            folder->selectAll();
            folder->insert(qEnvironmentVariable("SB_ANSWER_FOLDER"));
        }
        if (!qEnvironmentVariableIsSet("SB_ANSWER_PASSWORD")) return;
        dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))
            ->insert(qEnvironmentVariable("SB_ANSWER_PASSWORD"));
        dialog->findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();
        return;
    }
    if (!qEnvironmentVariableIsSet("SB_ANSWER_EXIT")) return;
    // "Exit after complete": the window ends the program once the job is
    // done. (Exit itself shows a moment before the job counts as finished.)
    QWidget* window = VisibleTopLevel("CProcessDlg");
    auto* autoExit = window == nullptr ? nullptr : window->findChild<QAbstractButton*>(QStringLiteral("autoExitCheck"));
    if (autoExit == nullptr || !autoExit->isVisible()) return;
    poll->stop();
    if (!autoExit->isChecked()) autoExit->click();
}

void StartAnswering() {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll] { Answer(poll); });
    poll->start(10);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAnswering)
