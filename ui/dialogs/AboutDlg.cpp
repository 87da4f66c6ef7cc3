#include "ui/dialogs/AboutDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "BuildSettings.h"
#include "platform/qt/ScreenFit.h"
#include "platform/qt/UrlOpener.h"
#include "resources/Pictures.h"
#include "ui/dialogs/DialogUnits.h"

CAboutDlg::CAboutDlg(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    // The template's size; the picture is drawn at the corner, not stretched.
    setFixedSize(ui::DialogUnitsToPixelsX(200), ui::DialogUnitsToPixelsY(143));
    setMouseTracking(true);
    aboutBitmap = resources::LoadTransparentPicture(resources::pic::ABOUT);

    if (owner != nullptr) {
        move(owner->mapToGlobal(QPoint(0, 0)));
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().topLeft());
    }
    platform::qt::KeepInsideScreen(this);
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    if (aboutBitmap.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), aboutBitmap);
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool overLink = mailLinkRect.contains(point) || homePageLinkRect.contains(point);
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QDialog::mouseMoveEvent(event);
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        if (mailLinkRect.contains(point)) {
            platform::qt::OpenUrl(QUrl(QString::fromUtf8(BuildSettings::makerMailLink)), {QStringLiteral("mailto")});
        } else if (homePageLinkRect.contains(point)) {
            platform::qt::OpenUrl(QUrl(QString::fromUtf8(BuildSettings::makerHomePage)),
                                  {QStringLiteral("http"), QStringLiteral("https")});
        } else {
            accept();
        }
    }
    QDialog::mousePressEvent(event);
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(event);
    }
}
