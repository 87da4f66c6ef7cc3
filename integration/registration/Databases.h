#pragma once
#include <QString>

namespace integration {

// The MIME database (update-mime-database) and the desktop entries' MIME
// cache (update-desktop-database) of one data folder. A missing tool is not
// an error: `note` says it was skipped.
bool RefreshMimeDatabase(const QString& mimeDir, QString* note);
bool RefreshDesktopDatabase(const QString& applicationsDir, QString* note);

// After our files left a user folder: a MIME folder that holds no package
// any more loses its generated database too when the registration made the
// folder; otherwise the database is refreshed. The same for the desktop
// entries' cache.
void SettleMimeFolder(const QString& mimeDir, bool createdByUs);
void SettleApplicationsFolder(const QString& applicationsDir, bool createdByUs);

}  // namespace integration
