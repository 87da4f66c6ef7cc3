#pragma once
// The container's fields one by one through a BufferedFile, each with its
// own code. Writers check before each field that the stream is open for
// writing and after it that its lastError is 0; readers check that the
// stream is open for reading and that the field was read completely.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

class BufferedFile;

// The 34 signature bytes: "Sealbrook 2.4 By " and the build's makerContact.
std::array<std::uint8_t, SIGNATURE_SIZE> SignatureBytes();
// 26 hexadecimal digits of a new GUID; 26 "0" when none can be made.
std::array<std::uint8_t, CONTAINER_ID_SIZE> NewContainerId();
// The seven fixed bytes: legacy 53 42 4B 02 04 01 02; format 5
// 53 42 4B 05 kdfId kdfCost 02; format 6 53 42 4B 06 kdfId kdfCost 10.
std::array<std::uint8_t, FIXED_BYTES_SIZE> FixedBytes(FormatVersion version, std::uint8_t kdfCost = 0);

// One field: `failure` when the stream is not a writer before or has an
// error after.
[[nodiscard]] ErrorCode WriteField(BufferedFile& out, std::span<const std::uint8_t> bytes, ErrorCode failure);
// One field read completely: `failure` when the stream is not a reader or
// the field cannot be read whole.
[[nodiscard]] ErrorCode ReadField(BufferedFile& in, std::span<std::uint8_t> bytes, ErrorCode failure);

// What the seven fixed bytes say.
struct FixedFields {
    FormatVersion version = FormatVersion::Legacy;
    std::uint8_t kdfId = 0;    // formats 5 and 6
    std::uint8_t kdfCost = 0;  // formats 5 and 6
};

// Checks the seven fixed bytes: "SBK" (else 3005); the low four bits of byte
// 3 are 2 or 3 (legacy; bytes 4 to 6 are not examined), or byte 3 is 0x05
// with kdfId 1 and kdfCost 10..20 (format 5), or 0x06 with the same and a
// chunk shift of 16 (format 6); anything else is 3006.
[[nodiscard]] ErrorCode CheckFixedBytes(std::span<const std::uint8_t, FIXED_BYTES_SIZE> bytes, FixedFields& fields);

}  // namespace engine
