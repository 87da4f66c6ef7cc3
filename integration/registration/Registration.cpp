#include "integration/registration/Registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "integration/registration/Databases.h"
#include "integration/registration/FileLedger.h"
#include "integration/registration/KeyRegistration.h"
#include "integration/registration/Manifest.h"
#include "integration/registration/NautilusScripts.h"
#include "integration/registration/SharedData.h"
#include "integration/registration/ThunarActions.h"

namespace integration {
namespace {

constexpr QFileDevice::Permissions SCRIPT_PERMISSIONS =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// A link (as dotfile managers make them) is followed, so that the file it
// points at is changed and the link stays.
QString ResolvedPath(const QString& path) {
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

bool WriteText(const QString& path, const QString& text) {
    QSaveFile f(ResolvedPath(path));
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool RegisterThunar(const UserFolders& folders, const Installation& installation, FileLedger& ledger,
                    Manifest& manifest, QString* error) {
    Manifest::Thunar record;
    record.path = folders.configHome + QStringLiteral("/Thunar/uca.xml");
    bool exists = false;
    const QString text = QString::fromUtf8(ReadWholeFile(ResolvedPath(record.path), &exists));
    QString start;
    if (exists) {
        if (!text.trimmed().isEmpty()) {
            const UcaEdit cleaned = RemoveUcaActions(text, UcaUniqueIds());
            if (!cleaned.ok) {
                *error = QStringLiteral("%1 cannot be read (%2); fix or move it, then register again")
                             .arg(record.path, cleaned.error);
                return false;
            }
            start = cleaned.text;
        }
    } else {
        // Without a file of its own the user sees the system's actions; the
        // new file starts from them so that they stay.
        record.createdFile = true;
        for (const QString& dir : folders.configDirs) {
            bool found = false;
            const QString system = QString::fromUtf8(ReadWholeFile(dir + QStringLiteral("/Thunar/uca.xml"), &found));
            if (!found) continue;
            const UcaEdit cleaned = RemoveUcaActions(system, UcaUniqueIds());
            if (cleaned.ok) start = cleaned.text;
            break;
        }
    }
    if (start.isEmpty()) start = EmptyUcaFile();
    const UcaEdit added = AddUcaActions(start, UcaActionElements(installation.Program()));
    if (!added.ok) {
        *error = QStringLiteral("%1: %2").arg(record.path, added.error);
        return false;
    }
    record.baseSha256 = Sha256Hex(start.toUtf8());
    if (!ledger.EnsureDir(QFileInfo(record.path).path(), error)) return false;
    if (!WriteText(record.path, added.text)) {
        *error = QStringLiteral("cannot write %1").arg(record.path);
        return false;
    }
    manifest.thunar = record;
    return true;
}

void UnregisterThunar(const Manifest::Thunar& record, QStringList* notes) {
    const QString path = ResolvedPath(record.path);
    bool exists = false;
    const QString text = QString::fromUtf8(ReadWholeFile(path, &exists));
    if (!exists) return;
    const UcaEdit edit = RemoveUcaActions(text, UcaUniqueIds());
    if (!edit.ok) {
        *notes << QStringLiteral("left %1 alone: %2").arg(record.path, edit.error);
        return;
    }
    if (record.createdFile && Sha256Hex(edit.text.toUtf8()) == record.baseSha256) {
        QFile::remove(path);
    } else if (edit.text != text && !WriteText(path, edit.text)) {
        *notes << QStringLiteral("cannot write %1").arg(record.path);
    }
}

// Takes away everything the record names; used for a removal and to undo a
// registration that failed half-way.
void Remove(const Manifest& manifest, QStringList* notes) {
    if (manifest.thunar) UnregisterThunar(*manifest.thunar, notes);
    if (manifest.key) UnregisterKey(*manifest.key);
    QStringList kept;
    FileLedger::RemoveFiles(manifest, &kept);
    for (const QString& k : kept) *notes << QStringLiteral("kept %1: changed since it was written").arg(k);
    for (const QString& d : manifest.mimeDatabases) SettleMimeFolder(d, manifest.createdDirs.contains(d));
    for (const QString& d : manifest.desktopDatabases) SettleApplicationsFolder(d, manifest.createdDirs.contains(d));
    FileLedger::RemoveDirs(manifest);
}

}  // namespace

QString Registration::ManifestPath() const {
    return folders_.dataHome + QStringLiteral("/sealbrook/integration.json");
}

Outcome Registration::Register(const Installation& installation, bool korean) {
    Outcome outcome;
    if (QFileInfo::exists(ManifestPath())) {
        const Outcome removed = Unregister();
        if (!removed.ok) return removed;
    }

    Manifest manifest;
    FileLedger ledger(manifest);
    QString error;
    auto fail = [&](const QString& why) {
        QStringList ignored;
        Remove(manifest, &ignored);
        outcome.ok = false;
        outcome.error = why;
        return outcome;
    };

    const QString scriptsDir = NautilusScriptsDir(folders_);
    for (const NautilusScript& s : MakeNautilusScripts(installation, korean)) {
        if (!ledger.WriteFile(scriptsDir + QLatin1Char('/') + s.fileName, s.content, SCRIPT_PERMISSIONS, &error))
            return fail(error);
    }
    outcome.notes << QStringLiteral("Nautilus scripts in %1").arg(scriptsDir);

    if (!RegisterThunar(folders_, installation, ledger, manifest, &error)) return fail(error);
    outcome.notes << QStringLiteral("Thunar custom actions in %1").arg(manifest.thunar->path);

    if (folders_.SeesDataDir(installation.dataDir)) {
        outcome.notes << QStringLiteral("Dolphin, Nemo, the MIME type and the icons come from %1").arg(installation.dataDir);
    } else {
        for (const QString& rel : SharedDataFiles(installation.dataDir)) {
            bool found = false;
            const QByteArray content = ReadWholeFile(installation.dataDir + QLatin1Char('/') + rel, &found);
            if (!found) return fail(QStringLiteral("cannot read %1/%2").arg(installation.dataDir, rel));
            if (!ledger.WriteFile(folders_.dataHome + QLatin1Char('/') + rel, content, SharedDataPermissions(rel), &error))
                return fail(error);
        }
        outcome.notes << QStringLiteral("this session does not read %1; its Dolphin, Nemo, MIME and icon files "
                                        "were copied into %2")
                             .arg(installation.dataDir, folders_.dataHome);
        const QString mimeDir = folders_.dataHome + QStringLiteral("/mime");
        const QString applicationsDir = folders_.dataHome + QStringLiteral("/applications");
        QString note;
        if (QDir(mimeDir + QStringLiteral("/packages")).exists()) {
            manifest.mimeDatabases << mimeDir;
            if (!RefreshMimeDatabase(mimeDir, &note)) outcome.notes << note;
        }
        if (QDir(applicationsDir).exists()) {
            manifest.desktopDatabases << applicationsDir;
            if (!RefreshDesktopDatabase(applicationsDir, &note)) outcome.notes << note;
        }
    }

    if (!RegisterKey(ledger, manifest, &error)) return fail(error);
    outcome.notes << QStringLiteral("key \"%1\" with \"%2\" in %3")
                         .arg(QString::fromLatin1(AUTO_EXIT_KEY), QString::fromLatin1(AUTO_EXIT_VALUE),
                              manifest.key->path);

    if (!ledger.EnsureDir(QFileInfo(ManifestPath()).path(), &error)) return fail(error);
    QSaveFile record(ManifestPath());
    const QByteArray json = manifest.ToJson();
    if (!record.open(QIODevice::WriteOnly) || record.write(json) != json.size() || !record.commit())
        return fail(QStringLiteral("cannot write %1").arg(ManifestPath()));

    outcome.ok = true;
    return outcome;
}

Outcome Registration::Unregister() {
    Outcome outcome;
    bool exists = false;
    const QByteArray json = ReadWholeFile(ManifestPath(), &exists);
    if (!exists) {
        outcome.ok = true;
        outcome.notes << QStringLiteral("nothing is registered for this user");
        return outcome;
    }
    QString error;
    const auto manifest = Manifest::FromJson(json, &error);
    if (!manifest) {
        outcome.error = QStringLiteral("%1: %2").arg(ManifestPath(), error);
        return outcome;
    }
    QFile::remove(ManifestPath());
    Remove(*manifest, &outcome.notes);
    outcome.ok = true;
    return outcome;
}

}  // namespace integration
