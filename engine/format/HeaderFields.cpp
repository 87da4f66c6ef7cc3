#include "engine/format/HeaderFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BuildSettings.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Guid.h"

namespace engine {

static_assert(sizeof(BuildSettings::makerContact) - 1 == MAKER_CONTACT_SIZE,
              "makerContact must be 17 characters so that the signature fills its field");

std::array<std::uint8_t, SIGNATURE_SIZE> SignatureBytes() {
    char text[SIGNATURE_SIZE + 1] = {};
    std::snprintf(text, sizeof text, "%s %s By %s", SIGNATURE_PRODUCT, signatureVersion, BuildSettings::makerContact);
    std::array<std::uint8_t, SIGNATURE_SIZE> bytes {};
    std::memcpy(bytes.data(), text, SIGNATURE_SIZE);
    return bytes;
}

std::array<std::uint8_t, CONTAINER_ID_SIZE> NewContainerId() {
    std::array<std::uint8_t, CONTAINER_ID_SIZE> bytes {};
    bytes.fill('0');  // the nil GUID when none can be made
    if (const auto guid = platform::NewGuidText(); guid && guid->size() >= CONTAINER_ID_SIZE)
        std::copy_n(guid->begin(), CONTAINER_ID_SIZE, bytes.begin());
    return bytes;
}

std::array<std::uint8_t, FIXED_BYTES_SIZE> FixedBytes(FormatVersion version, std::uint8_t kdfCost) {
    std::array<std::uint8_t, FIXED_BYTES_SIZE> bytes {};
    std::copy_n(LEGACY_FIXED_BYTES, FIXED_BYTES_SIZE, bytes.begin());
    if (version == FormatVersion::V5) {
        bytes[FORMAT_VERSION_OFFSET] = FORMAT5_VERSION;
        bytes[KDF_ID_OFFSET] = KDF_SCRYPT;
        bytes[KDF_COST_OFFSET] = kdfCost;
    } else if (version == FormatVersion::V6) {
        bytes[FORMAT_VERSION_OFFSET] = FORMAT6_VERSION;
        bytes[KDF_ID_OFFSET] = KDF_SCRYPT;
        bytes[KDF_COST_OFFSET] = kdfCost;
        bytes[CHUNK_SHIFT_OFFSET] = GCM_CHUNK_SHIFT;
    }
    return bytes;
}

ErrorCode WriteField(BufferedFile& out, std::span<const std::uint8_t> bytes, ErrorCode failure) {
    if (!out.IsWriter()) return failure;
    if (out.Write(bytes.data(), bytes.size()) != 0 || out.LastError() != 0) return failure;
    return code::NONE;
}

ErrorCode ReadField(BufferedFile& in, std::span<std::uint8_t> bytes, ErrorCode failure) {
    if (!in.IsReader()) return failure;
    std::size_t delivered = 0;
    if (in.Read(bytes.data(), bytes.size(), delivered) != 0 || delivered != bytes.size()) return failure;
    return code::NONE;
}

ErrorCode CheckFixedBytes(std::span<const std::uint8_t, FIXED_BYTES_SIZE> bytes, FixedFields& fields) {
    fields = FixedFields {};
    if (!std::equal(MAGIC, MAGIC + MAGIC_SIZE, bytes.begin())) return code::NOT_A_CONTAINER;
    const std::uint8_t version = bytes[FORMAT_VERSION_OFFSET];
    const std::uint8_t low = version & FORMAT_VERSION_MASK;
    if (low == 2 || low == 3) {
        fields.version = FormatVersion::Legacy;
        return code::NONE;
    }
    if (version != FORMAT5_VERSION && version != FORMAT6_VERSION) return code::UNSUPPORTED_VERSION;
    const std::uint8_t kdfId = bytes[KDF_ID_OFFSET];
    const std::uint8_t kdfCost = bytes[KDF_COST_OFFSET];
    if (kdfId != KDF_SCRYPT || kdfCost < KDF_COST_MIN || kdfCost > KDF_COST_MAX) return code::UNSUPPORTED_VERSION;
    // Format 6 chunks have one size; another would change every nonce.
    if (version == FORMAT6_VERSION && bytes[CHUNK_SHIFT_OFFSET] != GCM_CHUNK_SHIFT) return code::UNSUPPORTED_VERSION;
    fields.version = version == FORMAT6_VERSION ? FormatVersion::V6 : FormatVersion::V5;
    fields.kdfId = kdfId;
    fields.kdfCost = kdfCost;
    return code::NONE;
}

}  // namespace engine
