#include "ui/banner/BannerPage.h"

#include "BuildSettings.h"

namespace banner {

std::mt19937 NewBannerGenerator() {
    std::random_device source;
    return std::mt19937(source());
}

QUrl BannerPageUrl(int pageNumber) {
    QByteArray pattern = qgetenv("SEALBROOK_BANNER_URL_TEMPLATE");
    if (pattern.isEmpty()) pattern = BuildSettings::bannerUrlTemplate;
    QString text = QString::fromUtf8(pattern);
    text.replace(QLatin1String("%d"), QString::number(pageNumber));
    return QUrl(text, QUrl::StrictMode);
}

}  // namespace banner
