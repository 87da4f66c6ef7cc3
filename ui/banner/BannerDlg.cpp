#include "ui/banner/BannerDlg.h"

#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "platform/qt/ScreenFit.h"
#include "ui/banner/BannerPage.h"
#include "ui/banner/Explorer.h"

namespace banner {

CBannerDlg::CBannerDlg(QWidget* owner, const QUrl& pageAddress)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), browser_(new CExplorer1(this)) {
    setWindowTitle(QString());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(BANNER_WIDTH, BANNER_HEIGHT);

    if (pageAddress.isEmpty()) {
        std::mt19937 generator = NewBannerGenerator();
        pageAddress_ = BannerPageUrl(DrawBannerPageNumber(generator));
    } else {
        pageAddress_ = pageAddress;
    }
    browser_->SetSilent(true);
    browser_->Navigate(pageAddress_);
    refreshTimerId_ = startTimer(BANNER_REFRESH_MS);
}

CBannerDlg::~CBannerDlg() {
    if (refreshTimerId_ != 0) killTimer(refreshTimerId_);
}

void CBannerDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == refreshTimerId_) browser_->Refresh();
    QDialog::timerEvent(event);
}

CBannerDlg* ShowBanner(QWidget* jobWindow) {
    auto* dlg = new CBannerDlg(jobWindow);
    dlg->show();
    PlaceBanner(jobWindow, dlg);
    return dlg;
}

QPoint BannerPosition(const QRect& jobFrame, const QSize& bannerFrame, const QRect& available) {
    const QRect right(QPoint(jobFrame.right() + 1 + BANNER_GAP, jobFrame.top()), bannerFrame);
    if (!available.isValid() || available.contains(right)) return right.topLeft();
    const QRect left(QPoint(jobFrame.left() - BANNER_GAP - bannerFrame.width(), jobFrame.top()), bannerFrame);
    if (available.contains(left)) return left.topLeft();
    return platform::qt::FitInside(right, available).topLeft();
}

void PlaceBanner(QWidget* jobWindow, CBannerDlg* bannerDlg) {
    if (jobWindow == nullptr || bannerDlg == nullptr) return;
    const QRect frame = jobWindow->frameGeometry();
    // Window rectangles, frames included, as the user sees them.
    bannerDlg->resize(BANNER_WIDTH, BANNER_HEIGHT);
    const QScreen* screen = jobWindow->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    bannerDlg->move(BannerPosition(frame, bannerDlg->frameGeometry().size(), available));
    platform::qt::KeepInsideScreen(bannerDlg);
}

}  // namespace banner
