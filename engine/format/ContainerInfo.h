#pragma once
// What a container's header tells without the password: its format, the
// key derivation and its cost, and the plain size (exact for format 6;
// within one cipher block for the formats with padding). Nothing secret is
// read or derived.
#include <cstdint>
#include <string>

#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

struct ContainerInfo {
    FormatVersion version = FormatVersion::Legacy;
    std::uint8_t versionByte = 0;  // as stored: 2, 3, 0x12 ... for legacy
    std::uint8_t kdfId = 0;        // formats 5 and 6
    std::uint8_t kdfCost = 0;      // formats 5 and 6: log2 N
    std::uint64_t containerSize = 0;
    // The plain size lies in [plainSizeMin, plainSizeMax]; equal when exact.
    std::uint64_t plainSizeMin = 0;
    std::uint64_t plainSizeMax = 0;

    // Legacy containers carry their own key: anyone who has the file can
    // open it without the password.
    bool OpensWithoutPassword() const { return version == FormatVersion::Legacy; }
    bool PlainSizeExact() const { return plainSizeMin == plainSizeMax; }
};

// The header of the file at `path`: NONE, or the code a decryption would
// stop with before asking for the key: 3000 (cannot be opened), 3004
// (fewer than 7 bytes), 3005 (not a container), 3006 (a format or cost
// this program does not read), 3025 (shorter than its format's fixed
// fields, a size no writer makes, or ciphertext not in whole blocks).
[[nodiscard]] ErrorCode ReadContainerInfo(const std::string& path, ContainerInfo& info);

}  // namespace engine
