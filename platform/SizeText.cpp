#include "platform/SizeText.h"

#include <cmath>
#include <cstdio>

#include "platform/Language.h"

namespace platform {

std::string FormatByteSize(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (IsKorean(UserLanguageId()) ? " 바이트" : " bytes");

    // For each unit, three rows: below 10, below 100 and below 1000 of the
    // unit, with 2, 1 and 0 decimals. A value of 1000 units or more moves on
    // to the next unit (1000 KB shows as 0.97 MB).
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    const long double value = static_cast<long double>(bytes);
    long double unit = 1024.0L;
    for (int u = 0; u < 6; ++u) {
        const long double inUnit = value / unit;
        const bool last = (u == 5);
        if (inUnit < 1000.0L || last) {
            int decimals = 0;
            if (inUnit < 10.0L) decimals = 2;
            else if (inUnit < 100.0L) decimals = 1;
            const long double scale = decimals == 2 ? 100.0L : decimals == 1 ? 10.0L : 1.0L;
            const long double truncated = std::floor(inUnit * scale) / scale;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*Lf %s", decimals, truncated, kUnits[u]);
            return buf;
        }
        unit *= 1024.0L;
    }
    return {};  // not reached
}

}  // namespace platform
