#include "integration/registration/Registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "integration/registration/Databases.h"
#include "integration/registration/FileLedger.h"
#include "integration/registration/IntegrationTexts.h"
#include "integration/registration/KeyRegistration.h"
#include "integration/registration/Manifest.h"
#include "integration/registration/NautilusScripts.h"
#include "integration/registration/RunningThunar.h"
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
                *error = Say(text::CANNOT_READ, record.path, cleaned.error);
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
        *error = Say(text::CANNOT_WRITE, record.path);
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
        *notes << Say(text::LEFT_ALONE, record.path, edit.error);
        return;
    }
    if (record.createdFile && Sha256Hex(edit.text.toUtf8()) == record.baseSha256) {
        QFile::remove(path);
    } else if (edit.text != text && !WriteText(path, edit.text)) {
        *notes << Say(text::CANNOT_WRITE, record.path);
    }
}

// A running Thunar would keep showing the old actions and write its list
// back over the file (when it quits, or when the user edits an action): it
// is asked to quit before the file changes, and reads it anew at its next
// start.
void StopThunar(QStringList* notes) {
    if (!ThunarIsRunning()) return;
    *notes << (QuitThunar() ? Say(text::THUNAR_RESTARTED) : Say(text::THUNAR_RESTART_BY_HAND));
}

// The folders Nautilus reads scripts from, among those the registration made.
QStringList NautilusScriptsParents(const QStringList& createdDirs) {
    QStringList keep;
    for (const QString& d : createdDirs)
        if (d.endsWith(QLatin1String("/nautilus/scripts")) || d.endsWith(QLatin1String("/nautilus"))) keep << d;
    return keep;
}

// Takes away everything the record names; used for a removal, before a new
// registration and to undo one that failed half-way. Only a final removal
// leaves the Nautilus scripts folder.
void Remove(const Manifest& manifest, QStringList* notes, bool everything) {
    if (manifest.thunar) UnregisterThunar(*manifest.thunar, notes);
    if (manifest.key) UnregisterKey(*manifest.key);
    QStringList kept;
    FileLedger::RemoveFiles(manifest, &kept);
    for (const QString& k : kept) *notes << Say(text::KEPT_CHANGED, k);
    for (const QString& d : manifest.mimeDatabases) SettleMimeFolder(d, manifest.createdDirs.contains(d));
    for (const QString& d : manifest.desktopDatabases) SettleApplicationsFolder(d, manifest.createdDirs.contains(d));
    // The Nautilus scripts folder stays: a running Nautilus watches it only
    // if it existed when Nautilus started, and would miss a later install.
    FileLedger::RemoveDirs(manifest, everything ? QStringList() : NautilusScriptsParents(manifest.createdDirs));
}

}  // namespace

QString Registration::ManifestPath() const { return folders_.dataHome + QStringLiteral("/sealbrook/integration.json"); }

Outcome Registration::Register(const Installation& installation, bool korean) {
    Outcome outcome;
    StopThunar(&outcome.notes);
    if (QFileInfo::exists(ManifestPath())) {
        // All of it, as before the first install: what follows writes it anew.
        const Outcome removed = RemoveRegistration(false);
        if (!removed.ok) return removed;
    }

    Manifest manifest;
    FileLedger ledger(manifest);
    QString error;
    auto fail = [&](const QString& why) {
        QStringList ignored;
        Remove(manifest, &ignored, true);
        outcome.ok = false;
        outcome.error = why;
        return outcome;
    };

    const QString scriptsDir = NautilusScriptsDir(folders_);
    for (const NautilusScript& s : MakeNautilusScripts(installation, korean)) {
        if (!ledger.WriteFile(scriptsDir + QLatin1Char('/') + s.fileName, s.content, SCRIPT_PERMISSIONS, &error))
            return fail(error);
    }
    outcome.notes << Say(text::NAUTILUS_SCRIPTS, scriptsDir) << Say(text::NAUTILUS_LANGUAGE);

    if (!RegisterThunar(folders_, installation, ledger, manifest, &error)) return fail(error);
    outcome.notes << Say(text::THUNAR_ACTIONS, manifest.thunar->path) << Say(text::THUNAR_LANGUAGES);

    if (folders_.SeesDataDir(installation.dataDir)) {
        outcome.notes << Say(text::SHARED_DATA_SEEN, installation.dataDir);
    } else {
        for (const QString& rel : SharedDataFiles(installation.dataDir)) {
            bool found = false;
            const QByteArray content = ReadWholeFile(installation.dataDir + QLatin1Char('/') + rel, &found);
            if (!found) return fail(QStringLiteral("cannot read %1/%2").arg(installation.dataDir, rel));
            if (!ledger.WriteFile(folders_.dataHome + QLatin1Char('/') + rel, content, SharedDataPermissions(rel),
                                  &error))
                return fail(error);
        }
        outcome.notes << Say(text::SHARED_DATA_COPIED, installation.dataDir, folders_.dataHome);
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
    outcome.notes << Say(text::KEY, QString::fromLatin1(AUTO_EXIT_KEY), QString::fromLatin1(AUTO_EXIT_VALUE),
                         manifest.key->path);

    if (!ledger.EnsureDir(QFileInfo(ManifestPath()).path(), &error)) return fail(error);
    QSaveFile record(ManifestPath());
    const QByteArray json = manifest.ToJson();
    if (!record.open(QIODevice::WriteOnly) || record.write(json) != json.size() || !record.commit())
        return fail(Say(text::CANNOT_WRITE, ManifestPath()));

    outcome.ok = true;
    return outcome;
}

Outcome Registration::Unregister() { return RemoveRegistration(true); }

Outcome Registration::RemoveRegistration(bool finally) {
    Outcome outcome;
    bool exists = false;
    const QByteArray json = ReadWholeFile(ManifestPath(), &exists);
    if (!exists) {
        outcome.ok = true;
        outcome.notes << Say(text::NOTHING_REGISTERED);
        return outcome;
    }
    QString error;
    const auto manifest = Manifest::FromJson(json, &error);
    if (!manifest) {
        outcome.error = QStringLiteral("%1: %2").arg(ManifestPath(), error);
        return outcome;
    }
    if (finally && manifest->thunar) StopThunar(&outcome.notes);
    QFile::remove(ManifestPath());
    Remove(*manifest, &outcome.notes, !finally);
    outcome.ok = true;
    return outcome;
}

}  // namespace integration
