#include "integration/registration/NautilusScripts.h"

#include <cstddef>

#include "integration/registration/Actions.h"

extern const unsigned char kNautilusScriptTemplate[];
extern const std::size_t kNautilusScriptTemplate_size;

namespace integration {
namespace {
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QString NautilusScriptsDir(const UserFolders& folders) {
    return folders.dataHome + QStringLiteral("/nautilus/scripts/") + Text(MENU_NAME);
}

QList<NautilusScript> MakeNautilusScripts(const Installation& installation, bool korean) {
    const QString tmpl = QString::fromUtf8(reinterpret_cast<const char*>(kNautilusScriptTemplate),
                                           static_cast<qsizetype>(kNautilusScriptTemplate_size));
    QList<NautilusScript> scripts;
    for (const FileAction& a : FILE_ACTIONS) {
        const QString name = Text(korean ? a.nameKorean : a.nameEnglish);
        QString text = tmpl;
        // The paths are known to hold no single quote (IsSafeInstallPath).
        text.replace(QStringLiteral("@NAME@"), name)
            .replace(QStringLiteral("@PROGRAM@"), installation.Program())
            .replace(QStringLiteral("@LAUNCHER@"), installation.Launcher())
            .replace(QStringLiteral("@SWITCH@"), Text(a.modeSwitch));
        scripts.append({name, text.toUtf8()});
    }
    return scripts;
}

}  // namespace integration
