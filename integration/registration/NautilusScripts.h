#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "integration/registration/Layout.h"

namespace integration {

// Nautilus offers every executable file of its scripts folder in the
// Scripts menu under the file's name; a subfolder becomes a submenu. The
// names are written in the user's language.
struct NautilusScript {
    QString fileName;
    QByteArray content;
};

QString NautilusScriptsDir(const UserFolders& folders);
QList<NautilusScript> MakeNautilusScripts(const Installation& installation, bool korean);

}  // namespace integration
