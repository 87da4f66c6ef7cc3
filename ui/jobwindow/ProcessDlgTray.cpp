// The notification-area icon: moving the window there and back, its tip and
// its menu.
#include <QAction>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QMetaObject>

#include "messages/Catalogue.h"
#include "engine/window/WindowTexts.h"
#include "platform/Language.h"
#include "resources/Menus.h"
#include "resources/Pictures.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/TrayTip.h"

using namespace jobwindow;

namespace {

std::function<bool()>& TrayAvailableOverride() {
    static std::function<bool()> available;
    return available;
}

std::function<bool()>& DoubleClicksOverride() {
    static std::function<bool()> sends;
    return sends;
}

}  // namespace

void CProcessDlg::SetTrayAvailableForTesting(std::function<bool()> available) {
    TrayAvailableOverride() = std::move(available);
}

void CProcessDlg::SetTraySendsDoubleClicksForTesting(std::function<bool()> sends) {
    DoubleClicksOverride() = std::move(sends);
}

bool CProcessDlg::TraySendsDoubleClicks() {
    if (DoubleClicksOverride()) return DoubleClicksOverride()();
    // Qt shows the icon as a StatusNotifierItem whenever a watcher runs on
    // the session bus (KDE Plasma, GNOME's AppIndicator extension); such a
    // host reports a click as an activation and never a double click. Only
    // the old embedded tray icons see double clicks.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return true;
    return !bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

bool CProcessDlg::IsTrayAvailable() {
    if (TrayAvailableOverride()) return TrayAvailableOverride()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CProcessDlg::MoveToTray() {
    const bool encryption = switchRow().IsEncryptionGroup();
    const QIcon icon =
        resources::LoadIcon(encryption ? resources::icon::TRAY_ENCRYPTION : resources::icon::TRAY_DECRYPTION);
    // Until the worker's next report the tip shows the job at 0 %, or its end.
    const std::string tip =
        jobFinished.IsSet()
            ? engine::FinishedTrayTip(encryption ? messages::msg::END_ENCRYPTION : messages::msg::END_DECRYPTION)
            : engine::RunningTrayTip(encryption ? messages::msg::TITLE_ENCRYPTION : messages::msg::TITLE_DECRYPTION, 0);
    if (trayIcon == nullptr) {
        trayIcon = new QSystemTrayIcon(this);
        connect(trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { OnTrayNotify(reason); });
    }
    trayIcon->setIcon(icon);
    trayIcon->setToolTip(TrayTipText(tip));
    trayIcon->show();
    // The window keeps the tray's icon as its own.
    setWindowIcon(icon);
    trayIconShown = 1;
}

void CProcessDlg::RestoreFromTray() {
    if (trayIconShown == 1 && trayIcon != nullptr) {
        trayIcon->hide();
        trayIconShown = 0;
    }
    showNormal();
    raise();
    activateWindow();
}

void CProcessDlg::OnTrayNotify(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (!TraySendsDoubleClicks()) QueueTrayCommand(resources::ID_TRAY_RESTORE);
        return;
    case QSystemTrayIcon::DoubleClick: QueueTrayCommand(resources::ID_TRAY_RESTORE); return;
    case QSystemTrayIcon::Context: {
        const int menuId =
            platform::IsKorean(platform::UserLanguageId()) ? resources::MENU_TRAY_KOREAN : resources::MENU_TRAY_OTHER;
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("trayMenu"));
        for (const resources::MenuItem& item : resources::LoadMenu(menuId)) {
            if (item.IsSeparator()) {
                menu.addSeparator();
                continue;
            }
            menu.addAction(QString::fromUtf8(item.text))->setData(item.commandId);
        }
        const QAction* chosen = menu.exec(QCursor::pos());
        if (chosen != nullptr) QueueTrayCommand(chosen->data().toUInt());
        return;
    }
    default: return;
    }
}

void CProcessDlg::QueueTrayCommand(unsigned commandId) {
    // This runs inside the icon's own activation signal: hiding or deleting
    // the icon there frees what the tray code reads once the signal returns.
    QMetaObject::invokeMethod(
        this, [this, commandId] { OnTrayCommand(commandId); }, Qt::QueuedConnection);
}

void CProcessDlg::OnTrayCommand(unsigned commandId) {
    switch (commandId) {
    case resources::ID_TRAY_RESTORE: RestoreFromTray(); return;
    case resources::ID_TRAY_ABOUT: OnAbout(); return;
    case resources::ID_TRAY_EXIT: OnClickCancel(); return;
    default: return;
    }
}

void CProcessDlg::UpdateTrayTip(const std::string& text) {
    OnUiThread([this, &text] { UpdateTrayTipNow(text); });
}

void CProcessDlg::UpdateTrayTipNow(const std::string& text) {
    // Dropped while the window is not in the tray; MoveToTray builds its own.
    if (trayIconShown != 1 || trayIcon == nullptr) return;
    trayIcon->setToolTip(TrayTipText(text));
}
