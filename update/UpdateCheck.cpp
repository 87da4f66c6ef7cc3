#include "update/UpdateCheck.h"

#include <QCoreApplication>
#include <QUrl>

#include "BuildSettings.h"
#include "platform/Paths.h"
#include "platform/qt/UrlOpener.h"
#include "platform/qt/NetworkRead.h"
#include "update/LocalVersion.h"
#include "update/Messages.h"
#include "update/RemoteVersion.h"

namespace update {
namespace {

UpdateBox*& InstalledBox() {
    static UpdateBox* box = nullptr;
    return box;
}

UpdateOutcome DetermineOutcome(const std::string& path, VersionCheck& check) {
    if (!platform::qt::IsNetworkConnected()) return Offline;
    if (!ReadLocalVersion(path, check)) return LocalVersionMissing;
    // Only now, with the local version known, is the remote text fetched.
    if (!ReadRemoteVersion(check)) return RemoteReadFailed;
    return check.remoteNumber > check.localNumber ? NewerAvailable : Current;
}

void OpenDownloadPage(const std::string& address) {
    // Surrounding blanks and the line end of the text's last field are not
    // part of the address.
    const QUrl url(QString::fromStdString(address).trimmed(), QUrl::StrictMode);
    platform::qt::OpenUrl(url, {QStringLiteral("http"), QStringLiteral("https")});
}

}  // namespace

std::string ShellExtensionPath() {
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    return platform::AddTrailingSeparator(folder) + SHELL_EXTENSION_FILE;
}

UpdateOutcome CheckForUpdateAt(const std::string& path, UpdateBox& box) {
    VersionCheck check;
    const UpdateOutcome outcome = DetermineOutcome(path, check);
    const std::string title = LoadMessage(msg::TITLE, BuildSettings::productName, BuildSettings::shortVersion);
    // Each outcome shows the message of its own number. Message 4 speaks of
    // the network and 5 of version information, yet 4 answers a failed or
    // malformed fetch and 5 a missing connection: the texts are kept with
    // their numbers as published.
    switch (outcome) {
    case NewerAvailable:
        if (box.AskYesNo(title, LoadMessage(msg::NEWER_VERSION, BuildSettings::productName, check.localVersion,
                                            check.remoteVersion)))
            OpenDownloadPage(check.downloadUrl);
        break;
    case LocalVersionMissing: box.ShowError(title, LoadMessage(msg::NO_LOCAL_FILE, path)); break;
    case RemoteReadFailed: box.ShowError(title, LoadMessage(msg::NO_CONNECTION, path)); break;
    case Offline: box.ShowError(title, LoadMessage(msg::NO_VERSION_INFO, path)); break;
    case Current: break;
    }
    return outcome;
}

void CheckForUpdate() {
    QtUpdateBox desktopBox;
    UpdateBox* box = InstalledBox();
    CheckForUpdateAt(ShellExtensionPath(), box != nullptr ? *box : desktopBox);
}

void SetUpdateBox(UpdateBox* box) { InstalledBox() = box; }

}  // namespace update
