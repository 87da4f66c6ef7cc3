#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Size text of a byte count in the style of the Windows shell:
// "532 bytes", "1.50 KB", "12.0 KB", "123 KB", "0.97 MB", ... Three
// significant digits, truncated (not rounded), on a 1024 base. Below 1 KB
// the unit is the user's word for bytes ("바이트" in Korean).
std::string FormatByteSize(std::uint64_t bytes);

}  // namespace platform
