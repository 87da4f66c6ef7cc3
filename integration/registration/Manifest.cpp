#include "integration/registration/Manifest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace integration {
namespace {

constexpr int FORMAT = 1;

QJsonArray Strings(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list) a.append(s);
    return a;
}

QStringList Strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& s : v.toArray()) out << s.toString();
    return out;
}

}  // namespace

QByteArray Sha256Hex(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray Manifest::ToJson() const {
    QJsonObject root;
    root[QStringLiteral("format")] = FORMAT;
    root[QStringLiteral("createdDirs")] = Strings(createdDirs);
    QJsonArray fileArray;
    for (const WrittenFile& f : files)
        fileArray.append(QJsonObject {{QStringLiteral("path"), f.path},
                                      {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)}});
    root[QStringLiteral("files")] = fileArray;
    if (thunar) {
        root[QStringLiteral("thunar")] =
            QJsonObject {{QStringLiteral("path"), thunar->path},
                         {QStringLiteral("createdFile"), thunar->createdFile},
                         {QStringLiteral("baseSha256"), QString::fromLatin1(thunar->baseSha256)}};
    }
    if (key) {
        root[QStringLiteral("key")] = QJsonObject {{QStringLiteral("path"), key->path},
                                                   {QStringLiteral("name"), key->name},
                                                   {QStringLiteral("createdKey"), key->createdKey},
                                                   {QStringLiteral("createdFile"), key->createdFile},
                                                   {QStringLiteral("permissions"), key->permissions}};
    }
    root[QStringLiteral("mimeDatabases")] = Strings(mimeDatabases);
    root[QStringLiteral("desktopDatabases")] = Strings(desktopDatabases);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::FromJson(const QByteArray& json, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        *error = QStringLiteral("unreadable record: %1").arg(parseError.errorString());
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toInt() != FORMAT) {
        *error = QStringLiteral("record of an unknown format");
        return std::nullopt;
    }
    Manifest m;
    m.createdDirs = Strings(root.value(QStringLiteral("createdDirs")));
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        m.files.append({o.value(QStringLiteral("path")).toString(),
                        o.value(QStringLiteral("sha256")).toString().toLatin1()});
    }
    if (root.contains(QStringLiteral("thunar"))) {
        const QJsonObject o = root.value(QStringLiteral("thunar")).toObject();
        m.thunar = Thunar {o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("createdFile")).toBool(),
                           o.value(QStringLiteral("baseSha256")).toString().toLatin1()};
    }
    if (root.contains(QStringLiteral("key"))) {
        const QJsonObject o = root.value(QStringLiteral("key")).toObject();
        m.key = Key {o.value(QStringLiteral("path")).toString(), o.value(QStringLiteral("name")).toString(),
                     o.value(QStringLiteral("createdKey")).toBool(), o.value(QStringLiteral("createdFile")).toBool(),
                     o.value(QStringLiteral("permissions")).toInt(-1)};
    }
    m.mimeDatabases = Strings(root.value(QStringLiteral("mimeDatabases")));
    m.desktopDatabases = Strings(root.value(QStringLiteral("desktopDatabases")));
    // Every path in the record must be absolute: removal acts on them.
    QStringList all = m.createdDirs + m.mimeDatabases + m.desktopDatabases;
    for (const WrittenFile& f : m.files) all << f.path;
    if (m.thunar) all << m.thunar->path;
    if (m.key) all << m.key->path;
    for (const QString& p : all) {
        if (!p.startsWith(QLatin1Char('/'))) {
            *error = QStringLiteral("record names a relative path: %1").arg(p);
            return std::nullopt;
        }
    }
    return m;
}

}  // namespace integration
