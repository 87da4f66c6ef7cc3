#include "IntegrationSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace testing {

QString ProcessResult::Describe() const {
    return QStringLiteral("started=%1 exit=%2\nstdout:\n%3\nstderr:\n%4")
        .arg(started)
        .arg(exitCode)
        .arg(QString::fromUtf8(out), QString::fromUtf8(err));
}

ProcessResult Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                  const QString& workingDir) {
    ProcessResult r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start();
    r.started = p.waitForStarted(30000);
    if (!r.started) return r;
    p.closeWriteChannel();
    p.waitForFinished(300000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ProcessResult InstallBuild(const QString& prefix, const QString& destDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (destDir.isEmpty()) env.remove(QStringLiteral("DESTDIR"));
    else env.insert(QStringLiteral("DESTDIR"), destDir);
    return Run(QStringLiteral(SEALBROOK_CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(SEALBROOK_BINARY_DIR), QStringLiteral("--prefix"), prefix},
               env);
}

bool InstallRecordingProgram(const QString& programPath) {
    QFile::remove(programPath);
    QFile f(programPath);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(
        "#!/bin/sh\n"
        "log=\"${SEALBROOK_ARGV_LOG:?}\"\n"
        "for a in \"$@\"; do printf '%s\\000' \"$a\"; done > \"$log.part\"\n"
        "mv \"$log.part\" \"$log\"\n");
    f.close();
    return QFile::setPermissions(programPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup);
}

QStringList ReadRecordedArguments(const QString& logPath, bool* ok) {
    QFile f(logPath);
    *ok = f.open(QIODevice::ReadOnly);
    if (!*ok) return {};
    const QByteArray all = f.readAll();
    QStringList args;
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != '\0') continue;
        args << QString::fromUtf8(all.mid(start, i - start));
        start = i + 1;
    }
    return args;
}

KeyFile KeyFile::Parse(const QByteArray& text, QString* error) {
    KeyFile kf;
    QString group;
    int lineNo = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            if (kf.groups.contains(group)) {
                *error = QStringLiteral("line %1: group %2 twice").arg(lineNo).arg(group);
                return {};
            }
            kf.groups[group];
            kf.groupOrder << group;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || group.isEmpty()) {
            *error = QStringLiteral("line %1: not a key or group: %2").arg(lineNo).arg(line);
            return {};
        }
        const QString key = line.left(eq).trimmed();
        if (kf.groups[group].contains(key)) {
            *error = QStringLiteral("line %1: key %2 twice").arg(lineNo).arg(key);
            return {};
        }
        kf.groups[group][key] = line.mid(eq + 1).trimmed();
    }
    return kf;
}

QString UnescapeKeyFileString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        if (c == QLatin1Char('s')) out += QLatin1Char(' ');
        else if (c == QLatin1Char('n')) out += QLatin1Char('\n');
        else if (c == QLatin1Char('t')) out += QLatin1Char('\t');
        else if (c == QLatin1Char('r')) out += QLatin1Char('\r');
        else if (c == QLatin1Char('\\')) out += QLatin1Char('\\');
        else {
            out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QStringList ExpandDesktopExec(const QString& exec, const QStringList& files, const QStringList& uris, bool* ok) {
    *ok = false;
    const QString line = UnescapeKeyFileString(exec);
    // Characters that must be quoted when an argument holds them.
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QStringList args;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == QLatin1Char(' ')) {
            ++i;
            continue;
        }
        QString arg;
        bool quoted = false;
        if (line[i] == QLatin1Char('"')) {
            quoted = true;
            ++i;
            while (true) {
                if (i >= line.size()) return {};  // no closing quote
                const QChar c = line[i];
                if (c == QLatin1Char('"')) {
                    ++i;
                    break;
                }
                if (c == QLatin1Char('\\')) {
                    if (i + 1 >= line.size()) return {};
                    const QChar next = line[i + 1];
                    if (!QStringLiteral("\"`$\\").contains(next)) return {};  // not an allowed escape
                    arg += next;
                    i += 2;
                    continue;
                }
                if (c == QLatin1Char('`') || c == QLatin1Char('$')) return {};  // must be escaped
                arg += c;
                ++i;
            }
            if (i < line.size() && line[i] != QLatin1Char(' ')) return {};
        } else {
            while (i < line.size() && line[i] != QLatin1Char(' ')) {
                if (reserved.contains(line[i])) return {};
                arg += line[i++];
            }
        }
        if (!quoted && (arg == QLatin1String("%F") || arg == QLatin1String("%U"))) {
            args << (arg == QLatin1String("%F") ? files : uris);
            continue;
        }
        // Field codes elsewhere: only %% stands for a percent sign here.
        QString expanded;
        for (qsizetype k = 0; k < arg.size(); ++k) {
            if (arg[k] != QLatin1Char('%')) {
                expanded += arg[k];
                continue;
            }
            if (k + 1 < arg.size() && arg[k + 1] == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                ++k;
                continue;
            }
            return {};  // a field code inside a longer or quoted argument
        }
        args << expanded;
    }
    *ok = true;
    return args;
}

QStringList ShellParseArgv(const QString& line, bool* ok) {
    *ok = false;
    QStringList args;
    QString current;
    bool inWord = false;
    qsizetype i = 0;
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); };
    while (i < line.size()) {
        const QChar c = line[i];
        if (isBlank(c)) {
            if (inWord) args << current;
            current.clear();
            inWord = false;
            ++i;
        } else if (c == QLatin1Char('#') && !inWord) {
            while (i < line.size() && line[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype close = line.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) return {};
            current += line.mid(i + 1, close - i - 1);
            inWord = true;
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            ++i;
            inWord = true;
            while (true) {
                if (i >= line.size()) return {};
                const QChar d = line[i];
                if (d == QLatin1Char('"')) {
                    ++i;
                    break;
                }
                if (d == QLatin1Char('\\') && i + 1 < line.size() && QStringLiteral("\"\\`$\n").contains(line[i + 1])) {
                    if (line[i + 1] != QLatin1Char('\n')) current += line[i + 1];
                    i += 2;
                    continue;
                }
                current += d;
                ++i;
            }
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= line.size()) return {};
            if (line[i + 1] != QLatin1Char('\n')) current += line[i + 1];
            inWord = true;
            i += 2;
        } else {
            current += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord) args << current;
    *ok = true;
    return args;
}

QString ShellQuote(const QString& text) {
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) out += QStringLiteral("'\\''");
        else out += c;
    }
    return out + QLatin1Char('\'');
}

QString GioFileUri(const QString& path) {
    const QByteArray allowed = "!$&'()*+,;=:@/-._~";
    QString out = QStringLiteral("file://");
    for (const char byte : path.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                          allowed.contains(static_cast<char>(b));
        if (keep) out += QLatin1Char(static_cast<char>(b));
        else out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QStringList AwkwardFileNames() {
    return {
        QStringLiteral("plain.txt"),
        QStringLiteral("two  blanks and \"double\" and 'single' quotes.txt"),
        QStringLiteral("back\\slash $HOME `id` %F %U %20 #hash;&|<>*?.txt"),
        QStringLiteral("-d leading dash.sbk"),
        QStringLiteral("한글 파일 이름.sbk"),
        QStringLiteral("line\nbreak.txt"),
    };
}

QStringList MakeFiles(const QString& dir, const QStringList& names) {
    QStringList paths;
    QDir().mkpath(dir);
    for (const QString& name : names) {
        const QString path = dir + QLatin1Char('/') + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("SBK and some bytes\n");
        paths << path;
    }
    return paths;
}

QStringList Snapshot(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString entry = QDir(root).relativeFilePath(path) + QStringLiteral(" mode=") +
                        QString::number(static_cast<int>(info.permissions()), 16);
        if (info.isSymLink()) {
            entry += QStringLiteral(" link=") + info.symLinkTarget();
        } else if (info.isDir()) {
            entry += QStringLiteral(" dir");
        } else {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            entry += QStringLiteral(" sha256=") +
                     QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

}  // namespace testing
