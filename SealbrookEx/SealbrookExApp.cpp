#include "SealbrookEx/SealbrookExApp.h"

#include <QDialog>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "SealbrookEx/PasswordRetry.h"
#include "SealbrookEx/RunJobThread.h"
#include "resources/Pictures.h"
#include "ui/banner/BannerDlg.h"
#include "ui/banner/BannerFlag.h"
#include "ui/dialogs/PasswordDlg.h"
#include "ui/jobwindow/ProcessDlg.h"

CSealbrookExApp::CSealbrookExApp(int& argc, char** argv, engine::CommandLine commandLine)
    : QApplication(argc, argv), commandLine_(std::move(commandLine)) {
    setApplicationName(QStringLiteral("SealbrookEx"));
    setWindowIcon(resources::LoadIcon(resources::icon::PROGRAM));
    // The job window ends the program (Run); closing a message box while the
    // window sits in the tray must not.
    setQuitOnLastWindowClosed(false);
    messages::SetErrorBoxPresenter(&errorBox_);
    connect(&stopSignals_, &StopSignals::stopRequested, this, &CSealbrookExApp::OnStopSignal);
}

void CSealbrookExApp::OnStopSignal() {
    if (jobWindow_ != nullptr) {
        // As a confirmed Cancel: the flag first, then the worker released
        // from a question.
        jobWindow_->cancelRequested.Set();
        jobWindow_->pauseRequested.Clear();
    }
    FinishAfterStop();
}

void CSealbrookExApp::FinishAfterStop() {
    // A box the worker waits for (an error, the overwrite question) is
    // dismissed as by its Cancel or No: the worker then sees the cancel.
    for (QWidget* widget : topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && widget != static_cast<QWidget*>(jobWindow_.data()) && dialog->isVisible())
            dialog->reject();
    }
    if (jobWindow_ == nullptr) {
        exit(128 + stopSignals_.Received());
        return;
    }
    // The window goes once the worker has ended, and Run's loop with it;
    // until then any box the worker raises is dismissed too.
    jobWindow_->CloseJobWindow();
    QTimer::singleShot(20, this, &CSealbrookExApp::FinishAfterStop);
}

CSealbrookExApp::~CSealbrookExApp() { messages::SetErrorBoxPresenter(nullptr); }

bool CSealbrookExApp::InitInstance() { return InitInstance(commandLine_); }

bool CSealbrookExApp::InitInstance(const engine::CommandLine& commandLine) {
    if (!commandLine.Accept()) return false;

    // Shown and waited for like a modal dialog, but not application-modal:
    // the error boxes it raises (no password, no folder) have no owner, and
    // an application-modal dialog would block them, so the box could never
    // be dismissed. There is no other window to keep away yet.
    CPasswordDlg passwordDlg(commandLine);
    QEventLoop waitForAnswer;
    connect(&passwordDlg, &QDialog::finished, &waitForAnswer, &QEventLoop::quit);
    passwordDlg.show();
    waitForAnswer.exec();
    if (passwordDlg.result() != QDialog::Accepted) return false;

    auto* window = new CProcessDlg(commandLine);
    if (!window->Create()) {
        delete window;
        return false;
    }
    passwordDlg.handOverPassword([window](std::string_view password) { window->password.Assign(password); });
    window->outputFolder = passwordDlg.chosenOutputPath();
    // Files found in selected folders: beside their files in the proposed
    // output folder, in their folders' trees rebuilt under another one.
    jobOptions_.rebuildFolderTrees = !passwordDlg.outputFolderIsDefault();
    window->askPasswordAgain = [](CProcessDlg& job) { return AskPasswordAgain(job); };

    // Decided before the window shows and before the worker starts.
    window->bannerEnabled = banner::BannerMayRun() && banner::CheckBannerFlag() ? 1 : 0;

    jobWindow_ = window;
    window->show();
    window->raise();
    window->activateWindow();

    if (window->workerThread == nullptr) StartWorkerThread(window, jobOptions_);

    if (window->bannerEnabled != 0 && !window->bannerDlg) window->bannerDlg = banner::ShowBanner(window);
    return true;
}

int CSealbrookExApp::Run() {
    if (!InitInstance()) return stopSignals_.Received() != 0 ? 128 + stopSignals_.Received() : 0;
    connect(jobWindow_, &CProcessDlg::jobWindowDestroyed, this, &QCoreApplication::quit, Qt::QueuedConnection);
    const int status = exec();
    // The window's own deletion was queued just before the loop ended.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return stopSignals_.Received() != 0 ? 128 + stopSignals_.Received() : status;
}
