#include "integration/registration/KeyRegistration.h"

#include <QFile>
#include <QFileInfo>

#include "platform/KeyStore.h"

namespace integration {
namespace {

// The store replaces its file by a new one of mode 0600; a file the user
// had keeps the mode it had.
void RestorePermissions(const Manifest::Key& record) {
    if (record.permissions >= 0 && QFileInfo::exists(record.path))
        QFile::setPermissions(record.path, QFileDevice::Permissions(record.permissions));
}

}  // namespace

bool RegisterKey(FileLedger& ledger, Manifest& manifest, QString* error) {
    const platform::KeyStore store;
    const QString path = QString::fromStdString(store.path());
    // The store makes its folder itself; made here first so that the
    // registration knows to take it away again.
    if (!ledger.EnsureDir(QFileInfo(path).path(), error)) return false;

    Manifest::Key record;
    record.path = path;
    record.name = QString::fromLatin1(AUTO_EXIT_KEY);
    record.createdFile = !QFileInfo::exists(path);
    if (!record.createdFile) record.permissions = static_cast<int>(QFile::permissions(path));
    record.createdKey = !store.KeyExists(AUTO_EXIT_KEY);
    if (record.createdKey && !store.CreateKey(AUTO_EXIT_KEY)) {
        *error = QStringLiteral("cannot write the key store %1").arg(path);
        return false;
    }
    manifest.key = record;
    if (!store.QueryDword(AUTO_EXIT_KEY, AUTO_EXIT_VALUE).has_value() &&
        !store.SetDword(AUTO_EXIT_KEY, AUTO_EXIT_VALUE, 0)) {
        *error =
            QStringLiteral("cannot write %1 into the key store %2").arg(QString::fromLatin1(AUTO_EXIT_VALUE), path);
        return false;
    }
    RestorePermissions(record);
    return true;
}

void UnregisterKey(const Manifest::Key& record) {
    const platform::KeyStore store(record.path.toStdString());
    if (record.createdKey) store.DeleteKey(record.name.toStdString());
    RestorePermissions(record);
    if (!record.createdFile) return;
    QFile f(record.path);
    if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().isEmpty()) {
        f.close();
        QFile::remove(record.path);
    }
}

}  // namespace integration
