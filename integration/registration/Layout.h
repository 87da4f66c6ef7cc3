#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace integration {

// The user's folders as the XDG base directory rules give them: a variable
// that is unset, empty or not an absolute path counts as unset.
struct UserFolders {
    QString dataHome;        // $XDG_DATA_HOME, else ~/.local/share
    QString configHome;      // $XDG_CONFIG_HOME, else ~/.config
    QStringList dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
    QStringList configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg

    static UserFolders FromEnvironment();

    // Whether desktop programs of this session read data files from `dir`.
    bool SeesDataDir(const QString& dir) const;
};

// Where the installation that this program belongs to keeps its files,
// found from the program's own place (it lies in PREFIX/bin).
struct Installation {
    QString programDir;  // SealbrookEx, Update, Sealbrook.dll, sealbrook-open
    QString dataDir;     // PREFIX/share

    QString Program() const { return programDir + QStringLiteral("/SealbrookEx"); }
    QString Launcher() const { return programDir + QStringLiteral("/sealbrook-open"); }

    // nullopt, with the reason in `error`, when the programs are missing or
    // the installation path cannot be written safely into action files.
    static std::optional<Installation> Locate(QString* error);
};

// Whether a path can stand quoted in a desktop entry, a Nemo action, a
// Thunar command and a shell script alike: no quotes, backslash, dollar,
// backtick, percent sign or control characters.
bool IsSafeInstallPath(const QString& path);

}  // namespace integration
