/*
 * Fetches the version text and fills the remote fields of a VersionCheck from it.
 * ReadRemoteVersion passes the result of FetchUpdateText, a thin wrapper over the platform's
 * small-text read, to ParseRemoteVersionText, which splits it on '|'.
 */
#include "update/RemoteVersion.h"

#include <QStringList>

#include "BuildSettings.h"
#include "platform/qt/NetworkRead.h"

namespace update {

QUrl UpdateInfoUrl() { return platform::qt::SettingUrl("SEALBROOK_UPDATE_URL", BuildSettings::updateInfoUrl); }

std::optional<QByteArray> FetchUpdateText(const QUrl& url, std::chrono::milliseconds timeout) {
    return platform::qt::FetchSmallText(url, REMOTE_READ_SIZE, timeout, QStringLiteral("Update search"));
}

bool ParseRemoteVersionText(const QByteArray& bytes, VersionCheck& check) {
    // Room for a terminator after the text, as in a read into 512 bytes.
    QByteArray text = bytes.left(REMOTE_READ_SIZE - 1);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) text.truncate(zero);
    if (text.isEmpty()) return false;

    // value() returns an empty string for a missing index, so a text without '|' gives an empty
    // downloadUrl.
    const QStringList fields = QString::fromUtf8(text).split(QLatin1Char('|'));
    const QString version = fields.value(0);
    check.downloadUrl = fields.value(1).toStdString();
    // Set before the length check below, so remoteNumber is filled even when parsing then fails.
    // "2410" gives 2410, but "2.4.1" gives only 2.
    check.remoteNumber = ReadDecimalNumber(version.toStdString());

    const QList<uint> characters = version.toUcs4();
    if (characters.size() < 3) return false;
    std::string dotted;
    for (qsizetype i = 0; i < 4; ++i) {
        if (i != 0) dotted += '.';
        if (i < characters.size()) {
            const char32_t c = characters[i];
            dotted += QString::fromUcs4(&c, 1).toStdString();
        }
    }
    check.remoteVersion = dotted;
    return true;
}

int ReadRemoteVersion(VersionCheck& check) {
    const std::optional<QByteArray> text = FetchUpdateText(UpdateInfoUrl());
    return text && ParseRemoteVersionText(*text, check) ? 1 : 0;
}

}  // namespace update
