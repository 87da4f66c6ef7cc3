#include "app/startup/RunJobThread.h"

#include <QThread>
#include <exception>

#include "app/CommandLine.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/JobOptions.h"
#include "mail/MailEncryptedFiles.h"
#include "platform/Language.h"
#include "ui/jobwindow/ProcessDlg.h"

namespace {

void RunJob(CProcessDlg& window, const app::CommandLine& commandLine, const app::SwitchRow& row,
            engine::JobOptions options) {
    // New containers are written in the current format.
    options.writeFormat = engine::FormatVersion::V5;
    switch (row.job) {
    case app::JobKind::Encrypt: engine::EncryptFiles(window, commandLine.Inputs(), options); return;
    case app::JobKind::EncryptThenMail:
        options.mailHandOff = [](std::vector<std::string> mailList) { mail::MailEncryptedFiles(std::move(mailList)); };
        engine::EncryptFiles(window, commandLine.Inputs(), options);
        return;
    case app::JobKind::Decrypt: engine::DecryptFiles(window, commandLine.Inputs(), options); return;
    case app::JobKind::Mail: mail::MailEncryptedFiles(commandLine); return;
    case app::JobKind::None: return;
    }
}

}  // namespace

unsigned RunJobThread(CProcessDlg* window, const engine::JobOptions& options) {
    const platform::LangId language = platform::UserLanguageId();
    const app::CommandLine& commandLine = window->commandLine();
    const app::SwitchRow& row = commandLine.SwitchInfo();
    if (row.job != app::JobKind::None) {
        window->SetBackgroundBitmap(row.BackgroundPicture(language));
        try {
            RunJob(*window, commandLine, row, options);
        } catch (const std::exception&) {
            // Nothing escapes the job: the window must still learn that the
            // worker has ended, or it could never close.
        }
    }
    window->ShowExitButton();
    window->jobFinished.Set();
    return 0;
}

QThread* StartWorkerThread(CProcessDlg* window, const engine::JobOptions& options) {
    QThread* thread = QThread::create([window, options] { RunJobThread(window, options); });
    thread->setObjectName(QStringLiteral("RunJobThread"));
    window->workerThread = thread;
    thread->start(QThread::NormalPriority);
    return thread;
}
