#include "ui/banner/BannerFlag.h"

#include <unistd.h>

#include <QNetworkProxyFactory>

#include "BuildSettings.h"
#include "platform/qt/NetworkRead.h"

namespace banner {

bool IsBannerFlagOn(const QByteArray& text) {
    QByteArray upToZero = text.left(BANNER_FLAG_READ_SIZE);
    const qsizetype zero = upToZero.indexOf('\0');
    if (zero >= 0) upToZero.truncate(zero);
    // The only UTF-8 text that is the single character "1" is the byte 0x31:
    // a byte-order mark or any other byte makes it a different text.
    return upToZero == QByteArrayLiteral("1");
}

namespace {

std::function<bool()>& RootOverride() {
    static std::function<bool()> asRoot;
    return asRoot;
}

}  // namespace

void SetRunningAsRootForTesting(std::function<bool()> asRoot) { RootOverride() = std::move(asRoot); }

bool BannerMayRun() {
    const bool asRoot = RootOverride() ? RootOverride()() : ::geteuid() == 0;
    return !asRoot;
}

bool CheckBannerFlag() {
    if (!platform::qt::IsNetworkConnected()) return false;
    // The web host is reached the way the user's system is set up (proxy).
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const QUrl url = platform::qt::SettingUrl("SEALBROOK_BANNER_FLAG_URL", BuildSettings::bannerFlagUrl);
    const auto text =
        platform::qt::FetchSmallText(url, BANNER_FLAG_READ_SIZE, BANNER_FLAG_TIMEOUT, QStringLiteral("CheckAD"));
    return text.has_value() && IsBannerFlagOn(*text);
}

}  // namespace banner
