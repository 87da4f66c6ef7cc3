#include "update/RemoteVersion.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "BuildSettings.h"

namespace update {

QUrl UpdateInfoUrl() {
    const QByteArray fromEnvironment = qgetenv("SEALBROOK_UPDATE_URL");
    const QByteArray address = fromEnvironment.isEmpty() ? QByteArray(BuildSettings::updateInfoUrl) : fromEnvironment;
    return QUrl(QString::fromUtf8(address), QUrl::StrictMode);
}

std::optional<QByteArray> FetchUpdateText(const QUrl& url, std::chrono::milliseconds timeout) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Update search"));
    // Always ask the server: neither read from nor write to any cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    reply->setReadBufferSize(REMOTE_READ_SIZE);
    QByteArray body;
    bool full = false;
    bool timedOut = false;
    const auto take = [&] {
        if (full) return;
        body += reply->read(REMOTE_READ_SIZE - body.size());
        if (body.size() >= REMOTE_READ_SIZE) {
            // Enough: the rest of a longer text is not wanted.
            full = true;
            if (!reply->isFinished()) reply->abort();
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(timeout);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (timedOut) return std::nullopt;
    if (!full) {
        if (reply->error() != QNetworkReply::NoError) return std::nullopt;
        take();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299) return std::nullopt;
    return body;
}

bool ParseRemoteVersionText(const QByteArray& bytes, VersionCheck& check) {
    // Room for a terminator after the text, as in a read into 512 bytes.
    QByteArray text = bytes.left(REMOTE_READ_SIZE - 1);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) text.truncate(zero);
    if (text.isEmpty()) return false;

    const QStringList fields = QString::fromUtf8(text).split(QLatin1Char('|'));
    const QString version = fields.value(0);
    check.downloadUrl = fields.value(1).toStdString();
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
