#include "platform/qt/NetworkRead.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace platform::qt {
namespace {

std::function<bool()>& ConnectedOverride() {
    static std::function<bool()> connected;
    return connected;
}

bool AnyInterfaceUp() {
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) || !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!iface.addressEntries().isEmpty()) return true;
    }
    return false;
}

}  // namespace

bool IsNetworkConnected() { return ConnectedOverride() ? ConnectedOverride()() : AnyInterfaceUp(); }

void SetConnectedStateForTesting(std::function<bool()> connected) { ConnectedOverride() = std::move(connected); }

QUrl SettingUrl(const char* environmentVariable, const char* buildDefault) {
    const QByteArray fromEnvironment = qgetenv(environmentVariable);
    const QByteArray address = fromEnvironment.isEmpty() ? QByteArray(buildDefault) : fromEnvironment;
    return QUrl(QString::fromUtf8(address), QUrl::StrictMode);
}

std::optional<QByteArray> FetchSmallText(const QUrl& url, qsizetype maxBytes, std::chrono::milliseconds timeout,
                                         const QString& agent) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    // Always ask the server: neither read from nor write to any cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");

    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    reply->setReadBufferSize(maxBytes);
    QByteArray body;
    bool full = false;
    bool timedOut = false;
    const auto take = [&] {
        if (full) return;
        body += reply->read(maxBytes - body.size());
        if (body.size() >= maxBytes) {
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

}  // namespace platform::qt
