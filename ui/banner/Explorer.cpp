#include "ui/banner/Explorer.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace banner {

SilentPage::SilentPage(QObject* parent) : QWebEnginePage(parent) {
    // An advertisement has no business saving files on the user's machine.
    connect(profile(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
}

void SilentPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    if (!silent_) QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

bool SilentPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    return silent_ ? false : QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
}

bool SilentPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                  QString* result) {
    return silent_ ? false : QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

QWebEnginePage* SilentPage::createWindow(WebWindowType) { return nullptr; }

CExplorer1::CExplorer1(QWidget* parent) : QWebEngineView(parent), page_(new SilentPage(this)) {
    setPage(page_);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CExplorer1::SetSilent(bool on) { page_->setSilent(on); }

void CExplorer1::Navigate(const QUrl& address) { page_->load(address); }

void CExplorer1::Refresh() { page_->triggerAction(QWebEnginePage::Reload); }

}  // namespace banner
