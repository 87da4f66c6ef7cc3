/*
 * Implements the atoi-like number reading that both the local and the remote version numbers go
 * through.
 */
#include "update/VersionCheck.h"

#include <algorithm>
#include <limits>

namespace update {

std::uint32_t ReadDecimalNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kLimit = kMax + 1;  // |INT32_MIN|
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min(value * 10 + (text[pos] - '0'), kLimit);
    // "-2147483648" keeps the full magnitude and becomes 2147483648 unsigned; a positive value is
    // capped at 2147483647.
    const std::int64_t signedValue = negative ? -value : std::min(value, kMax);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(signedValue));
}

}  // namespace update
