#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

namespace platform::qt {

// Whether the machine has a network connection: some interface other than
// loopback is up, running and has an address. Says nothing about whether a
// host can be reached; the read finds that out.
bool IsNetworkConnected();

// Tests replace the answer (an empty function restores the real one): the
// machines that run them may or may not have a network.
void SetConnectedStateForTesting(std::function<bool()> connected);

// One GET of an http or https address, past any cache, with the given agent
// name. Returns at most `maxBytes` bytes of the body, or nothing on any
// failure: another scheme, a network error, an HTTP status other than 2xx,
// or no answer within `timeout`. Runs a local event loop while it waits.
std::optional<QByteArray> FetchSmallText(const QUrl& url, qsizetype maxBytes, std::chrono::milliseconds timeout,
                                         const QString& agent);

// An address from the environment variable when it is set, else the build's.
QUrl SettingUrl(const char* environmentVariable, const char* buildDefault);

}  // namespace platform::qt
