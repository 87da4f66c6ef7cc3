#pragma once
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace banner {

// The page of the banner: silent, so it can raise no dialog of its own (no
// alert, confirm or prompt boxes), open no window and start no download.
class SilentPage final : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SilentPage(QObject* parent = nullptr);
    bool silent() const { return silent_; }
    void setSilent(bool on) { silent_ = on; }

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool silent_ = false;
};

// The browser control of the banner, with the three operations the banner
// uses: Silent, Navigate and Refresh.
class CExplorer1 final : public QWebEngineView {
    Q_OBJECT
public:
    explicit CExplorer1(QWidget* parent = nullptr);
    void SetSilent(bool on);
    void Navigate(const QUrl& address);
    void Refresh();
    SilentPage* silentPage() const { return page_; }

private:
    SilentPage* page_;
};

}  // namespace banner
