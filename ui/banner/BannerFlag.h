#pragma once
#include <QByteArray>
#include <chrono>
#include <functional>

// Whether the advertising banner is shown is decided remotely by a small
// flag file on the maker's web host.
namespace banner {

inline constexpr qsizetype BANNER_FLAG_READ_SIZE = 512;
// Start-up waits for the flag; it must never hang there.
inline constexpr std::chrono::milliseconds BANNER_FLAG_TIMEOUT {5000};

// True exactly when the text up to its first zero byte, read as UTF-8, is
// the single character "1".
bool IsBannerFlagOn(const QByteArray& text);

// Reads the flag file once (no cache, at most 512 bytes, 5 s at most) from
// the build's bannerFlagUrl or SEALBROOK_BANNER_FLAG_URL. False without a
// network connection and on every failure.
bool CheckBannerFlag();

// Whether the banner may run at all. Not as root: the web engine refuses to
// start there without its sandbox, and remote content never runs without
// it. Tests replace the answer to whether the program runs as root.
bool BannerMayRun();
void SetRunningAsRootForTesting(std::function<bool()> asRoot);

}  // namespace banner
