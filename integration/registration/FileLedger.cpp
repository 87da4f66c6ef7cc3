#include "integration/registration/FileLedger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace integration {

QByteArray ReadWholeFile(const QString& path, bool* exists) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (exists) *exists = false;
        return {};
    }
    if (exists) *exists = true;
    return f.readAll();
}

bool FileLedger::EnsureDir(const QString& dir, QString* error) {
    const QString clean = QDir::cleanPath(dir);
    QStringList missing;
    for (QString d = clean; !QFileInfo::exists(d); d = QFileInfo(d).path()) {
        missing.prepend(d);
        if (d == QLatin1String("/")) break;
    }
    for (const QString& d : missing) {
        if (!QDir().mkdir(d)) {
            *error = QStringLiteral("cannot make the folder %1").arg(d);
            return false;
        }
        manifest_.createdDirs << d;
    }
    if (!QFileInfo(clean).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(clean);
        return false;
    }
    return true;
}

bool FileLedger::WriteFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions,
                           QString* error) {
    if (!EnsureDir(QFileInfo(path).path(), error)) return false;
    bool exists = false;
    const QByteArray old = ReadWholeFile(path, &exists);
    if (exists && old != content) {
        *error = QStringLiteral("%1 exists already and was not written by this program; move it away first").arg(path);
        return false;
    }
    if (!exists && QFileInfo(path).isSymLink()) {
        *error = QStringLiteral("%1 is a dangling link; move it away first").arg(path);
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size() || !f.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    if (!QFile::setPermissions(path, permissions)) {
        *error = QStringLiteral("cannot set the permissions of %1").arg(path);
        QFile::remove(path);
        return false;
    }
    manifest_.files.append({path, Sha256Hex(content)});
    return true;
}

void FileLedger::RemoveFiles(const Manifest& manifest, QStringList* kept) {
    for (const Manifest::WrittenFile& f : manifest.files) {
        bool exists = false;
        const QByteArray now = ReadWholeFile(f.path, &exists);
        if (!exists) continue;
        if (Sha256Hex(now) == f.sha256) {
            QFile::remove(f.path);
        } else if (kept) {
            *kept << f.path;
        }
    }
}

void FileLedger::RemoveDirs(const Manifest& manifest, const QStringList& keep) {
    QStringList dirs = manifest.createdDirs;
    for (const QString& k : keep) dirs.removeAll(k);
    // Deeper folders first; rmdir leaves folders that are not empty.
    std::sort(dirs.begin(), dirs.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : dirs) QDir().rmdir(d);
}

}  // namespace integration
