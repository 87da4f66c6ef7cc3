#include "integration/registration/Layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace integration {
namespace {

QString AbsoluteFromEnvironment(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QStringList ListFromEnvironment(const char* name, const QStringList& fallback) {
    QStringList out;
    for (const QString& part : qEnvironmentVariable(name).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(part)) out << QDir::cleanPath(part);
    return out.isEmpty() ? fallback : out;
}

QString Canonical(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

}  // namespace

UserFolders UserFolders::FromEnvironment() {
    UserFolders f;
    const QString home = QDir::homePath();
    f.dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (f.dataHome.isEmpty()) f.dataHome = home + QStringLiteral("/.local/share");
    f.configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    if (f.configHome.isEmpty()) f.configHome = home + QStringLiteral("/.config");
    f.dataDirs =
        ListFromEnvironment("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    f.configDirs = ListFromEnvironment("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    return f;
}

bool UserFolders::SeesDataDir(const QString& dir) const {
    const QString wanted = Canonical(dir);
    if (Canonical(dataHome) == wanted) return true;
    for (const QString& d : dataDirs)
        if (Canonical(d) == wanted) return true;
    return false;
}

bool IsSafeInstallPath(const QString& path) {
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        switch (c.unicode()) {
        case '"':
        case '\'':
        case '\\':
        case '$':
        case '`':
        case '%': return false;
        default: break;
        }
    }
    return true;
}

std::optional<Installation> Installation::Locate(QString* error) {
    const QDir binDir(QCoreApplication::applicationDirPath());
    Installation inst;
    inst.programDir = QDir::cleanPath(binDir.absoluteFilePath(QStringLiteral(SEALBROOK_BIN_TO_PROGRAMDIR)));
    inst.dataDir = QDir::cleanPath(binDir.absoluteFilePath(QStringLiteral(SEALBROOK_BIN_TO_DATADIR)));
    for (const QString& file : {inst.Program(), inst.Launcher()}) {
        if (!QFileInfo(file).isExecutable()) {
            *error = QStringLiteral("%1 is missing; install Sealbrook first (cmake --install)").arg(file);
            return std::nullopt;
        }
    }
    for (const QString& dir : {inst.programDir, inst.dataDir}) {
        if (!IsSafeInstallPath(dir)) {
            *error = QStringLiteral(
                         "the installation folder %1 holds a quote, backslash, dollar, backtick, "
                         "percent sign or control character, which action files cannot carry")
                         .arg(dir);
            return std::nullopt;
        }
    }
    return inst;
}

}  // namespace integration
