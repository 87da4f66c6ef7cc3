#pragma once
#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <optional>

#include "update/VersionCheck.h"

namespace update {

// The most one read takes from the version text.
inline constexpr qsizetype REMOTE_READ_SIZE = 512;
// How long the whole fetch may take.
inline constexpr std::chrono::milliseconds REMOTE_READ_TIMEOUT {10000};

// The address of the version text: the build's updateInfoUrl, unless the
// environment variable SEALBROOK_UPDATE_URL names another one.
QUrl UpdateInfoUrl();

// One GET of an http or https address, past any cache, with the agent name
// "Update search". Returns at most REMOTE_READ_SIZE bytes of the body, or
// nothing on any failure: another scheme, a network error, an HTTP status
// other than 2xx, or no answer within `timeout`.
std::optional<QByteArray> FetchUpdateText(const QUrl& url, std::chrono::milliseconds timeout = REMOTE_READ_TIMEOUT);

// Reads the version text "VERSION|ADDRESS|...": fills remoteNumber,
// downloadUrl and remoteVersion. A text of REMOTE_READ_SIZE bytes or more is
// cut to one byte less, and it ends at its first zero byte. Fails on an empty
// text and when field 0 has fewer than three characters.
bool ParseRemoteVersionText(const QByteArray& bytes, VersionCheck& check);

// Fetches UpdateInfoUrl() and parses it; 1 on success, 0 on any failure.
int ReadRemoteVersion(VersionCheck& check);

}  // namespace update
