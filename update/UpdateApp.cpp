#include "update/UpdateApp.h"

#include <QNetworkProxyFactory>
#include <thread>

#include "update/UpdateCheck.h"

namespace update {

CUpdateApp::CUpdateApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Update"));
    // Reach the web host the way the user's system is set up to (proxy).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

bool CUpdateApp::InitInstance() {
    if (wait_) wait_(START_DELAY);
    else std::this_thread::sleep_for(START_DELAY);
    CheckForUpdate();
    return false;
}

void CUpdateApp::SetWaitForTesting(WaitFunction wait) { wait_ = std::move(wait); }

}  // namespace update
