#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

// What one check learns; owned by CheckForUpdate for the length of the check.
struct VersionCheck {
    std::string localVersion;        // "a.b.c.d", the four parts in decimal
    std::string remoteVersion;       // "w.x.y.z", each part one character of the remote text
    std::uint32_t localNumber = 0;   // the four local parts written together, read as one number
    std::uint32_t remoteNumber = 0;  // field 0 of the remote text read as a number
    std::string downloadUrl;         // field 1 of the remote text
};

// The outcome of a check; each value is also the number of the message shown
// (Current shows none).
enum UpdateOutcome : int {
    Current = 1,
    NewerAvailable = 2,
    LocalVersionMissing = 3,
    RemoteReadFailed = 4,
    Offline = 5,
};

// Reads a decimal number the way the C runtime's atoi does: leading blanks
// skipped, an optional sign, then digits up to the first other character;
// 0 when there are none. Values beyond the 32-bit signed range are clamped
// to it, and the result is taken as unsigned 32 bits (so "-1" gives
// 4294967295).
std::uint32_t ReadDecimalNumber(std::string_view text);

}  // namespace update
