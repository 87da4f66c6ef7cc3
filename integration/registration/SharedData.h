#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace integration {

// The installed data files that desktops read from their data folders: the
// MIME type, the desktop entry that opens containers, the Dolphin service
// menus, the Nemo actions and the icons. Paths relative to the data folder
// (PREFIX/share), of the files present there.
QStringList SharedDataFiles(const QString& dataDir);

// Dolphin runs service menus from the user's own folder only when they are
// executable.
QFileDevice::Permissions SharedDataPermissions(const QString& relativePath);

}  // namespace integration
