#include "integration/registration/SharedData.h"

#include <QDir>
#include <QFileInfo>

namespace integration {
namespace {

void AddMatching(const QString& dataDir, const QString& folder, const QStringList& patterns, QStringList* out) {
    const QDir dir(dataDir + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList(patterns, QDir::Files, QDir::Name))
        *out << folder + QLatin1Char('/') + name;
}

}  // namespace

QStringList SharedDataFiles(const QString& dataDir) {
    QStringList files;
    AddMatching(dataDir, QStringLiteral("applications"), {QStringLiteral("sealbrook.desktop")}, &files);
    AddMatching(dataDir, QStringLiteral("mime/packages"), {QStringLiteral("sealbrook.xml")}, &files);
    AddMatching(dataDir, QStringLiteral("kio/servicemenus"), {QStringLiteral("sealbrook*.desktop")}, &files);
    AddMatching(dataDir, QStringLiteral("nemo/actions"), {QStringLiteral("sealbrook*.nemo_action")}, &files);
    const QDir hicolor(dataDir + QStringLiteral("/icons/hicolor"));
    for (const QString& size : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString base = QStringLiteral("icons/hicolor/") + size;
        AddMatching(dataDir, base + QStringLiteral("/apps"), {QStringLiteral("sealbrook*.png")}, &files);
        AddMatching(dataDir, base + QStringLiteral("/mimetypes"),
                    {QStringLiteral("application-x-sealbrook-container.png")}, &files);
    }
    return files;
}

QFileDevice::Permissions SharedDataPermissions(const QString& relativePath) {
    QFileDevice::Permissions p =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (relativePath.startsWith(QLatin1String("kio/servicemenus/")))
        p |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return p;
}

}  // namespace integration
