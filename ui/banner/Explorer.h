#pragma once
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace banner {

// The page of the banner: silent, so it can raise no dialog of its own (no
// alert, confirm or prompt boxes), open no window and start no download.
// It stays on its own site: the main frame goes only to addresses of the
// home address's scheme and host; a link the user clicks to anywhere else,
// and a link that asks for a new window, go to the desktop's browser (web
// addresses only); every other address, and every other scheme, is refused.
// "A link the user clicks" is the link under the pointer, going where that
// link says, within moments of a click or key press: a script that sends
// the page elsewhere on its own reaches nothing.
class SilentPage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SilentPage(QObject* parent = nullptr);
    bool silent() const { return silent_; }
    void setSilent(bool on) { silent_ = on; }
    // The banner's own address; its scheme and host are the page's site.
    void setHomeAddress(const QUrl& address) { home_ = address; }
    QUrl homeAddress() const { return home_; }
    bool IsOnSite(const QUrl& url) const;
    // Hands a web address to the desktop's browser; anything else is dropped.
    static void OpenOutside(const QUrl& url);
    // The view saw the user click or press a key just now.
    void NoteUserGesture();
    // Whether the user just clicked the link that leads to `url`.
    bool IsUserClickTo(const QUrl& url) const;

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool silent_ = false;
    QUrl home_;
    QUrl hoveredLink_;
    qint64 lastGestureMs_ = -1;
};

// The browser control of the banner, with the three operations the banner
// uses: Silent, Navigate and Refresh. Nothing can be dropped on it.
class CExplorer1 final : public QWebEngineView {
    Q_OBJECT
public:
    explicit CExplorer1(QWidget* parent = nullptr);
    void SetSilent(bool on);
    // Loads the address and makes it the page's home.
    void Navigate(const QUrl& address);
    // Loads the home address again, wherever the page is.
    void Refresh();
    SilentPage* silentPage() const { return page_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SilentPage* page_;
};

}  // namespace banner
