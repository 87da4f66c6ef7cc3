#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include "integration/registration/Manifest.h"

namespace integration {

// Makes folders and writes files for the registration, noting each one in
// the manifest as it goes, and takes them away again from a manifest.
class FileLedger {
public:
    explicit FileLedger(Manifest& manifest) : manifest_(manifest) {}

    // Makes the folder and any missing parents; notes those it made.
    bool EnsureDir(const QString& dir, QString* error);

    // Writes the file (replacing it atomically) and notes it. A file that is
    // already there with other content belongs to someone else and is left
    // alone: that is an error. One with the same content is taken over.
    bool WriteFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions,
                   QString* error);

    // Removes the noted files that still hold what was written; files the
    // user changed since are kept and named in `kept`.
    static void RemoveFiles(const Manifest& manifest, QStringList* kept);

    // Removes the noted folders that are empty now, deepest first, except
    // those in `keep`.
    static void RemoveDirs(const Manifest& manifest, const QStringList& keep = {});

private:
    Manifest& manifest_;
};

QByteArray ReadWholeFile(const QString& path, bool* exists);

}  // namespace integration
