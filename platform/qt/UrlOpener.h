#pragma once
#include <QUrl>
#include <QStringList>
#include <functional>

namespace platform::qt {

// Opens an address through the desktop's opener, but only when it is an
// absolute address with one of the allowed schemes (for instance "https",
// "http", "mailto"); anything else opens nothing. Returns whether it was
// handed to the desktop.
bool OpenUrl(const QUrl& url, const QStringList& allowedSchemes);

// Tests replace the desktop's opener to record what would be opened.
using UrlOpenerFunction = std::function<bool(const QUrl&)>;
void SetUrlOpenerForTesting(UrlOpenerFunction opener);

}  // namespace platform::qt
