#pragma once
// Helpers for the file-manager integration tests: an installation into a
// temporary prefix, a stand-in SealbrookEx that records its arguments, and
// the documented rules by which each file manager turns an action line into
// an argument vector.
#include <QByteArray>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing {

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString Describe() const;
};

ProcessResult Run(const QString& program, const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  const QString& workingDir = QString());

// `cmake --install` of the build this test belongs to, into `prefix`, with
// DESTDIR when `destDir` is not empty.
ProcessResult InstallBuild(const QString& prefix, const QString& destDir = QString());

// Puts a shell script in place of the installed SealbrookEx that writes its
// arguments, each followed by a NUL byte, to the file named by
// $SEALBROOK_ARGV_LOG (through a temporary file, so the log appears whole).
bool InstallRecordingProgram(const QString& programPath);
inline constexpr char ARGV_LOG_VARIABLE[] = "SEALBROOK_ARGV_LOG";
// The recorded arguments; nullopt-like empty list plus ok=false when no log.
QStringList ReadRecordedArguments(const QString& logPath, bool* ok);

// A desktop-entry style file: groups of "Key=Value" lines ("Key[ko]" kept
// as such). Values are returned as written, without unescaping.
struct KeyFile {
    QMap<QString, QMap<QString, QString>> groups;
    QStringList groupOrder;
    static KeyFile Parse(const QByteArray& text, QString* error);
    QString Value(const QString& group, const QString& key) const { return groups.value(group).value(key); }
};

// The escapes of a string value in desktop entries and GKeyFile: \s \n \t
// \r \\.
QString UnescapeKeyFileString(const QString& value);

// The Exec rules of the freedesktop desktop-entry standard (as KIO applies them to
// service menus): quoted arguments, reserved characters, and %F / %U as
// arguments of their own that become one argument per file. `ok` is false
// when the line breaks those rules.
QStringList ExpandDesktopExec(const QString& exec, const QStringList& files, const QStringList& uris, bool* ok);

// GLib's g_shell_parse_argv: quotes and backslashes as in the shell, no
// expansion of any kind.
QStringList ShellParseArgv(const QString& line, bool* ok);

// GLib's g_shell_quote: the text in single quotes.
QString ShellQuote(const QString& text);

// The URI GIO makes of a local path (g_filename_to_uri): everything but
// unreserved characters and !$&'()*+,;=:@/ percent-encoded.
QString GioFileUri(const QString& path);

// Names that trip up naive quoting: blanks, both quotes, backslash, dollar,
// backtick, percent codes, a leading dash, non-ASCII, a line break.
QStringList AwkwardFileNames();

// Makes the files (with a few bytes each) in `dir`; returns their paths.
QStringList MakeFiles(const QString& dir, const QStringList& names);

// A listing of every entry below `root` with its type, mode and the SHA-256
// of each file's content, for comparing a tree before and after.
QStringList Snapshot(const QString& root);

}  // namespace testing
