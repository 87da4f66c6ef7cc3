// Painting, dragging, the buttons, auto-exit and the way the window closes.
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWindow>

#include "messages/Catalogue.h"
#include "platform/KeyStore.h"
#include "ui/banner/BannerDlg.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/QuestionBox.h"

using namespace jobwindow;

bool CProcessDlg::IsInTitleBand(QPoint clientPoint) {
    return clientPoint.x() >= 0 && clientPoint.x() <= TITLE_BAND_WIDTH && clientPoint.y() >= 0 &&
           clientPoint.y() <= TITLE_BAND_HEIGHT;
}

void CProcessDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The window's own background shows where the picture is transparent
    // (pure yellow in the picture), and before the worker chose a picture.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!backgroundBitmap.isNull()) painter.drawPixmap(QRect(QPoint(0, 0), backgroundInfo), backgroundBitmap);
}

void CProcessDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (IsInTitleBand(point)) {
        if (event->button() == Qt::LeftButton) {
            // The window manager moves the window where it can; otherwise
            // the window follows the pointer itself.
            if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
            dragging_ = true;
            dragOffset_ = event->globalPosition().toPoint() - pos();
            return;
        }
        if (event->button() == Qt::RightButton) {
            ShowTitleBandMenu(event->globalPosition().toPoint());
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void CProcessDlg::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CProcessDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// A borderless window has no system menu here; its About item lives in a
// menu on the title band instead.
void CProcessDlg::ShowTitleBandMenu(const QPoint& globalPosition) {
    const QString text = QString::fromStdString(messages::LoadMessage(messages::msg::ABOUT_MENU_ITEM));
    if (text.isEmpty()) return;
    QMenu menu(this);
    QAction* about = menu.addAction(text);
    about->setData(IDM_ABOUTBOX);
    if (menu.exec(globalPosition) == about) OnAbout();
}

void CProcessDlg::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (bannerDlg) banner::PlaceBanner(this, bannerDlg);
}

void CProcessDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is a way to Cancel (with its question); Enter does nothing.
    switch (event->key()) {
    case Qt::Key_Escape: OnClickCancel(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: return;
    default: QWidget::keyPressEvent(event);
    }
}

void CProcessDlg::closeEvent(QCloseEvent* event) {
    // Only CloseJobWindow destroys the window; a close request from the
    // desktop counts as Cancel.
    event->ignore();
    if (!destroyed_) OnClickCancel();
}

void CProcessDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CProcessDlg::OnClickCancel() {
    // Absorbed while the window is closing or the question is already open.
    if (closing_ || questionOpen_) return;
    if (jobFinished.IsSet()) {
        CloseJobWindow();
        return;
    }
    // The worker holds at its next progress point while the question is open.
    pauseRequested.Set();
    questionOpen_ = true;
    const bool yes =
        CurrentQuestionBox().AskYesNo(this, QString::fromLatin1(PROGRAM_NAME),
                                      QString::fromStdString(messages::LoadMessage(messages::msg::CANCEL_QUESTION)));
    questionOpen_ = false;
    if (!yes) {
        pauseRequested.Clear();
        return;
    }
    // Set before the hold is lifted, so the worker finds it at the same point.
    cancelRequested.Set();
    pauseRequested.Clear();
    CloseJobWindow();
}

void CProcessDlg::OnClickAutoExit() {
    autoExit = autoExitCheck->isChecked() ? 1 : 0;
    // Written only into an existing key; the store never creates one.
    platform::KeyStore().SetDword(AUTO_EXIT_KEY, AUTO_EXIT_VALUE, static_cast<std::uint32_t>(autoExit));
    // After the job the box only stores the setting.
    if (jobFinished.IsSet()) return;
    if (autoExit != 0) autoExitTimer.start();
    else autoExitTimer.stop();
}

void CProcessDlg::OnTimer() {
    // An open Cancel question is answered first; the timer comes back.
    if (!jobFinished.IsSet() || questionOpen_) return;
    autoExitTimer.stop();
    CloseJobWindow();
}

void CProcessDlg::CloseJobWindow() {
    if (closing_) return;
    closing_ = true;
    // The window goes once the worker has ended. Until then control returns
    // to whatever event loop is running, so the window stays responsive and
    // shows the worker's last updates. No loop of its own waits here: a box
    // the worker is waiting for may be open in an event loop further down
    // this thread's stack, and a wait stacked above it could never end.
    if (workerThread != nullptr && workerThread->isRunning()) {
        connect(workerThread, &QThread::finished, this, &CProcessDlg::DestroyAfterWorker, Qt::UniqueConnection);
        // Ended in the meantime: its signal may already have gone by.
        if (workerThread->isRunning()) return;
    }
    DestroyAfterWorker();
}

void CProcessDlg::DestroyAfterWorker() {
    if (destroyed_) return;
    if (workerThread != nullptr) workerThread->wait();
    backgroundBitmap = QPixmap();
    backgroundInfo = QSize();
    if (bannerDlg) delete bannerDlg.data();
    hide();
    OnDestroy();
    Q_EMIT jobWindowDestroyed();
    deleteLater();
}

void CProcessDlg::OnDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    autoExitTimer.stop();
    if (trayIconShown == 1 && trayIcon != nullptr) {
        trayIcon->hide();
        trayIconShown = 0;
    }
    // Later: this may run inside the icon's own signal.
    if (trayIcon != nullptr) trayIcon->deleteLater();
    trayIcon = nullptr;
}
