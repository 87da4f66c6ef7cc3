#include "SealbrookEx/SealbrookExApp.h"

#include <QEventLoop>
#include <QThread>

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
    if (!InitInstance()) return 0;
    connect(jobWindow_, &CProcessDlg::jobWindowDestroyed, this, &QCoreApplication::quit, Qt::QueuedConnection);
    const int status = exec();
    // The window's own deletion was queued just before the loop ended.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
