#pragma once
#include <QDialog>
#include <QUrl>

namespace banner {

class CExplorer1;

inline constexpr int BANNER_REFRESH_TIMER = 1278;
inline constexpr int BANNER_REFRESH_MS = 15000;
inline constexpr int BANNER_WIDTH = 258;
inline constexpr int BANNER_HEIGHT = 276;
inline constexpr int BANNER_GAP = 5;

// A small tool window beside the job window that shows one of the maker's
// banner pages and reloads it every 15 seconds. Closing it only hides it.
class CBannerDlg final : public QDialog {
    Q_OBJECT
public:
    // Picks the page number at random; `pageAddress` overrides it (tests).
    explicit CBannerDlg(QWidget* owner, const QUrl& pageAddress = QUrl());
    ~CBannerDlg() override;

    CExplorer1* browser() const { return browser_; }
    QUrl pageAddress() const { return pageAddress_; }
    bool refreshTimerActive() const { return refreshTimerId_ != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CExplorer1* browser_;
    QUrl pageAddress_;
    int refreshTimerId_ = 0;
};

// Creates the banner owned by the job window, shows it and places it.
CBannerDlg* ShowBanner(QWidget* jobWindow);

// Moves the banner to the job window's right edge + 5, at its top, 258 x 276;
// see BannerPosition where that is off the screen.
void PlaceBanner(QWidget* jobWindow, CBannerDlg* bannerDlg);

// Where the banner's frame goes beside the job window's frame: right of it
// when that lies inside the screen's available area, else left of it, else
// moved the least into the area (over the window).
QPoint BannerPosition(const QRect& jobFrame, const QSize& bannerFrame, const QRect& available);

}  // namespace banner
