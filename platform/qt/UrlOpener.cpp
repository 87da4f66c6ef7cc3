#include "platform/qt/UrlOpener.h"

#include <QDesktopServices>

namespace platform::qt {
namespace {

UrlOpenerFunction& Opener() {
    static UrlOpenerFunction opener;
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url, const QStringList& allowedSchemes) {
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    if (!allowedSchemes.contains(scheme, Qt::CaseInsensitive)) return false;
    // A web address must name a host; "https:foo" is not one.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.host().isEmpty()) return false;
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpenerForTesting(UrlOpenerFunction opener) { Opener() = std::move(opener); }

}  // namespace platform::qt
