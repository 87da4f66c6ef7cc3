#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace integration {

// What one registration wrote, so that the removal takes away exactly that
// and nothing else. Kept as JSON in the user's data folder.
struct Manifest {
    struct WrittenFile {
        QString path;
        QByteArray sha256;  // hex digest of what was written
    };
    struct Thunar {
        QString path;              // the user's uca.xml
        bool createdFile = false;  // the user had none before
        QByteArray baseSha256;     // hex digest of the content our actions were added to
    };
    struct Key {
        QString path;  // the key store file
        QString name;  // the key
        bool createdKey = false;
        bool createdFile = false;
        int permissions = -1;  // of a file the user had: the store's writes do not keep them
    };

    QStringList createdDirs;  // in the order they were made
    QList<WrittenFile> files;
    std::optional<Thunar> thunar;
    std::optional<Key> key;
    QStringList mimeDatabases;     // user MIME folders whose database was refreshed
    QStringList desktopDatabases;  // user application folders whose cache was refreshed

    QByteArray ToJson() const;
    static std::optional<Manifest> FromJson(const QByteArray& json, QString* error);
};

QByteArray Sha256Hex(const QByteArray& data);

}  // namespace integration
