#include "SealbrookEx/RunJobThread.h"

#include <QThread>
#include <exception>

#include "SealbrookEx/LegacyUpgradeOffer.h"

#include "engine/window/CommandLine.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/JobInputList.h"
#include "engine/jobs/JobOptions.h"
#include "mail/MailEncryptedFiles.h"
#include "platform/Language.h"
#include "ui/jobwindow/ProcessDlg.h"

namespace {

// The job's rows: folders among the inputs replaced, in the window too, by
// the files below them.
std::vector<engine::JobInput> ListRows(CProcessDlg& window, const engine::CommandLine& commandLine,
                                       engine::WalkPurpose purpose) {
    engine::WalkCounts counts;
    return engine::ListJobInputs(window, commandLine.Inputs(), {purpose, {}}, counts);
}

void RunJob(CProcessDlg& window, const engine::CommandLine& commandLine, const engine::SwitchRow& row,
            engine::JobOptions options) {
    // New containers are written in the current format.
    options.writeFormat = engine::NEW_CONTAINER_FORMAT;
    switch (row.job) {
    case engine::JobKind::Encrypt:
        engine::EncryptFiles(window, ListRows(window, commandLine, engine::WalkPurpose::Encryption), options);
        return;
    case engine::JobKind::EncryptThenMail:
        options.mailHandOff = [](std::vector<std::string> mailList) { mail::MailEncryptedFiles(std::move(mailList)); };
        engine::EncryptFiles(window, ListRows(window, commandLine, engine::WalkPurpose::Encryption), options);
        return;
    case engine::JobKind::Decrypt:
        DecryptAndOfferUpgrade(window, ListRows(window, commandLine, engine::WalkPurpose::Decryption), options);
        return;
    case engine::JobKind::Mail: mail::MailEncryptedFiles(commandLine); return;
    case engine::JobKind::None: return;
    }
}

}  // namespace

unsigned RunJobThread(CProcessDlg* window, const engine::JobOptions& options) {
    const platform::LangId language = platform::UserLanguageId();
    const engine::CommandLine& commandLine = window->commandLine();
    const engine::SwitchRow& row = commandLine.SwitchInfo();
    if (row.job != engine::JobKind::None) {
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
