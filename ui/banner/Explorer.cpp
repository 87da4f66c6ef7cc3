#include "ui/banner/Explorer.h"

#include <QChildEvent>
#include <QDateTime>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/qt/UrlOpener.h"

namespace banner {
namespace {

constexpr qint64 GESTURE_WINDOW_MS = 2000;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// A page that never shows: it takes the address of a link that asked for a
// new window, hands it to the desktop's browser when the user clicked that
// link, and goes.
class NewWindowCatcher final : public QWebEnginePage {
public:
    explicit NewWindowCatcher(SilentPage* opener) : QWebEnginePage(opener->profile(), opener), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !done_) {
            done_ = true;
            if (opener_->IsUserClickTo(url)) SilentPage::OpenOutside(url);
            deleteLater();
        }
        return false;
    }

private:
    SilentPage* opener_;
    bool done_ = false;
};

// Schemes a frame inside the banner's page may load.
bool IsFrameScheme(const QString& scheme) {
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("about") ||
           scheme == QLatin1String("data") || scheme == QLatin1String("blob");
}

}  // namespace

SilentPage::SilentPage(QObject* parent) : QWebEnginePage(parent) {
    // An advertisement has no business saving files on the user's machine.
    connect(profile(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(this, &QWebEnginePage::linkHovered, this, [this](const QString& link) { hoveredLink_ = QUrl(link); });
}

void SilentPage::NoteUserGesture() { lastGestureMs_ = NowMs(); }

bool SilentPage::IsUserClickTo(const QUrl& url) const {
    if (lastGestureMs_ < 0 || NowMs() - lastGestureMs_ > GESTURE_WINDOW_MS) return false;
    return hoveredLink_.isValid() &&
           hoveredLink_.adjusted(QUrl::StripTrailingSlash) == url.adjusted(QUrl::StripTrailingSlash);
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

QWebEnginePage* SilentPage::createWindow(WebWindowType) {
    // Windows open only for the user (scripts may open none): the address
    // goes to the desktop's browser, never into a window of ours.
    return new NewWindowCatcher(this);
}

bool SilentPage::IsOnSite(const QUrl& url) const {
    return home_.isValid() && url.scheme().compare(home_.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(home_.host(), Qt::CaseInsensitive) == 0 && url.port() == home_.port();
}

void SilentPage::OpenOutside(const QUrl& url) {
    platform::qt::OpenUrl(url, {QStringLiteral("https"), QStringLiteral("http")});
}

bool SilentPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) return IsFrameScheme(url.scheme().toLower());
    if (IsOnSite(url)) return true;
    // The user clicked a link to another site: their browser shows it.
    if (type == NavigationTypeLinkClicked && IsUserClickTo(url)) OpenOutside(url);
    return false;
}

CExplorer1::CExplorer1(QWidget* parent) : QWebEngineView(parent), page_(new SilentPage(this)) {
    setPage(page_);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A dropped file would be shown in the banner.
    setAcceptDrops(false);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setAcceptDrops(false);
        child->installEventFilter(this);
    }
}

bool CExplorer1::event(QEvent* event) {
    // The engine draws in a child widget that takes drops of its own.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
            child->setAcceptDrops(false);
            child->installEventFilter(this);
        }
    }
    return QWebEngineView::event(event);
}

bool CExplorer1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: event->ignore(); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress: page_->NoteUserGesture(); break;
    default: break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void CExplorer1::SetSilent(bool on) { page_->setSilent(on); }

void CExplorer1::Navigate(const QUrl& address) {
    page_->setHomeAddress(address);
    page_->load(address);
}

void CExplorer1::Refresh() { page_->load(page_->homeAddress()); }

}  // namespace banner
