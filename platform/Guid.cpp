#include "platform/Guid.h"

#include "platform/Random.h"

#include <array>
#include <cstdint>

namespace platform {

std::optional<std::string> NewGuidText() {
    std::array<std::uint8_t, 16> bytes {};
    if (!RandomBytes(bytes.data(), bytes.size())) return std::nullopt;
    // Version 4, RFC 4122 variant, like any freshly created GUID.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : bytes) {
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0F]);
    }
    return text;
}

}  // namespace platform
