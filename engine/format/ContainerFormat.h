#pragma once
// Layout of a ".sbk" container: every offset, length and constant, defined
// once. Legacy containers (format versions 2 and 3) and format 5 share the
// layout; they differ in bytes 3 to 5 and in where keys and check values come
// from.
//
//   offset  length  field
//   0       3       magic "SBK"
//   3       1       formatVersion (legacy: low four bits 2 or 3; format 5: 0x05)
//   4       1       legacy: part of headerWord 0x0104;  format 5: kdfId
//   5       1       legacy: part of headerWord 0x0104;  format 5: kdfCost (log2 N)
//   6       1       headerByte 0x02
//   7       34      signature "Sealbrook 2.4 By " + makerContact
//   41      26      containerId (hexadecimal digits of a GUID)
//   67      16      iv
//   83      16      salt
//   99      64      passwordCheck
//   163     N       ciphertext (AES-256-CBC, PKCS#7; N = 0 for an empty file)
//   163+N   32      digestBlock (legacy: encrypted SHA-1; format 5: HMAC-SHA-256)
#include <cstddef>
#include <cstdint>

namespace engine {

enum class FormatVersion : std::uint8_t {
    Legacy = 2,  // versions 2 and 3, written as 2
    V5 = 5,
    V6 = 6,
};

// The format of new containers; readers take every format they know.
inline constexpr FormatVersion NEW_CONTAINER_FORMAT = FormatVersion::V6;

// Fields.
inline constexpr std::size_t MAGIC_OFFSET = 0;
inline constexpr std::size_t MAGIC_SIZE = 3;
inline constexpr std::uint8_t MAGIC[MAGIC_SIZE] = {0x53, 0x42, 0x4B};  // "SBK"
inline constexpr std::size_t FORMAT_VERSION_OFFSET = 3;
inline constexpr std::size_t HEADER_WORD_OFFSET = 4;
inline constexpr std::size_t HEADER_BYTE_OFFSET = 6;
inline constexpr std::size_t FIXED_BYTES_SIZE = 7;
inline constexpr std::size_t SIGNATURE_OFFSET = 7;
inline constexpr std::size_t SIGNATURE_SIZE = 34;
inline constexpr std::size_t CONTAINER_ID_OFFSET = 41;
inline constexpr std::size_t CONTAINER_ID_SIZE = 26;
inline constexpr std::size_t IV_OFFSET = 67;
inline constexpr std::size_t IV_SIZE = 16;
inline constexpr std::size_t SALT_OFFSET = 83;
inline constexpr std::size_t SALT_SIZE = 16;
inline constexpr std::size_t HEADER_PART_SIZE = 99;  // everything before passwordCheck
inline constexpr std::size_t PASSWORD_CHECK_OFFSET = 99;
inline constexpr std::size_t PASSWORD_CHECK_SIZE = 64;  // the SHA-512 value's length
inline constexpr std::size_t CIPHERTEXT_OFFSET = 163;
inline constexpr std::size_t DIGEST_BLOCK_SIZE = 32;
// N = container size - FIXED_FIELDS_SIZE - PASSWORD_CHECK_SIZE
inline constexpr std::size_t FIXED_FIELDS_SIZE = 131;
inline constexpr std::size_t CONTAINER_OVERHEAD = 195;

// Legacy constants.
inline constexpr std::uint8_t LEGACY_FORMAT_VERSION = 0x02;
inline constexpr std::uint8_t LEGACY_FIXED_BYTES[FIXED_BYTES_SIZE] = {0x53, 0x42, 0x4B, 0x02, 0x04, 0x01, 0x02};
inline constexpr std::uint8_t FORMAT_VERSION_MASK = 0x0F;  // readers look at the low four bits
inline constexpr std::uint8_t HEADER_BYTE = 0x02;

// Signature text: "%s %s By %s" from these and the build's makerContact.
inline constexpr char SIGNATURE_PRODUCT[] = "Sealbrook";
inline constexpr char signatureVersion[] = "2.4";
inline constexpr std::size_t MAKER_CONTACT_SIZE = 17;

// Cryptographic sizes.
inline constexpr std::size_t AES_BLOCK_SIZE = 16;
inline constexpr std::size_t AES_KEY_SIZE = 32;
inline constexpr std::size_t SHA512_SIZE = 64;
inline constexpr std::size_t SHA1_SIZE = 20;
inline constexpr std::size_t PASSWORD_BUFFER_SIZE = 260;  // code-page password bytes with terminator

// Chunking.
inline constexpr std::size_t CHUNK_SIZE = 512;
inline constexpr std::size_t ENCRYPT_BUFFER_SIZE = CHUNK_SIZE + AES_BLOCK_SIZE;  // 528
inline constexpr std::size_t DECRYPT_BUFFER_SIZE = CHUNK_SIZE;                   // 512
inline constexpr std::size_t STREAM_BUFFER_SIZE = 0x50000;                       // 327,680

// Format 5.
inline constexpr std::uint8_t FORMAT5_VERSION = 0x05;
inline constexpr std::size_t KDF_ID_OFFSET = 4;
inline constexpr std::size_t KDF_COST_OFFSET = 5;
inline constexpr std::uint8_t KDF_SCRYPT = 0x01;  // scrypt with r = 8, p = 1
inline constexpr std::uint32_t SCRYPT_R = 8;
inline constexpr std::uint32_t SCRYPT_P = 1;
inline constexpr std::uint8_t KDF_COST_WRITTEN = 18;  // log2 N
inline constexpr std::uint8_t KDF_COST_MIN = 10;
inline constexpr std::uint8_t KDF_COST_MAX = 20;
inline constexpr std::size_t MASTER_KEY_SIZE = 32;
inline constexpr char HKDF_INFO[] = "Sealbrook container 5";
inline constexpr std::size_t OKM_SIZE = 128;
inline constexpr std::size_t ENC_KEY_OFFSET = 0;   // okm[0..32)
inline constexpr std::size_t MAC_KEY_OFFSET = 32;  // okm[32..64)
inline constexpr std::size_t MAC_KEY_SIZE = 32;
inline constexpr std::size_t CHECK_OFFSET = 64;                              // okm[64..128)
inline constexpr std::size_t MAC_SIZE = 32;                                  // HMAC-SHA-256, stored as digestBlock
inline constexpr std::size_t AUTHENTICATED_HEADER_SIZE = CIPHERTEXT_OFFSET;  // bytes 0..162

// Format 6: the header as above, with byte 6 the log2 of the chunk size and
// the IV's place holding fileSalt, new for every container. The body is the
// plain file in chunks of GCM_CHUNK_SIZE bytes (one empty chunk for an empty
// file; only the last may be shorter), each sealed with AES-256-GCM under the
// container's own key and stored as its ciphertext followed by its tag. The
// nonce is the chunk's number (11 bytes, big-endian) and a last-chunk flag;
// the associated data is the header. No digest block.
inline constexpr std::uint8_t FORMAT6_VERSION = 0x06;
inline constexpr std::size_t CHUNK_SHIFT_OFFSET = 6;
inline constexpr std::uint8_t GCM_CHUNK_SHIFT = 16;
inline constexpr std::size_t GCM_CHUNK_SIZE = std::size_t {1} << GCM_CHUNK_SHIFT;  // 65,536
inline constexpr std::size_t GCM_TAG_SIZE = 16;
inline constexpr std::size_t GCM_STORED_CHUNK_SIZE = GCM_CHUNK_SIZE + GCM_TAG_SIZE;
inline constexpr std::size_t GCM_NONCE_SIZE = 12;
inline constexpr std::size_t GCM_COUNTER_SIZE = 11;  // the chunk number, big-endian
inline constexpr std::uint8_t GCM_LAST_CHUNK = 0x01;
inline constexpr std::size_t FILE_SALT_OFFSET = IV_OFFSET;
inline constexpr std::size_t FILE_SALT_SIZE = IV_SIZE;
inline constexpr std::size_t FORMAT6_MIN_SIZE = CIPHERTEXT_OFFSET + GCM_TAG_SIZE;  // an empty file
inline constexpr char HKDF_INFO_CHECK6[] = "Sealbrook container 6 check";
inline constexpr char HKDF_INFO_KEY6[] = "Sealbrook container 6 key";
// The largest chunk any format hands to a last-chunk call, with its tag or
// padding.
inline constexpr std::size_t LARGEST_CHUNK_BUFFER = GCM_STORED_CHUNK_SIZE;

static_assert(7 + SIGNATURE_SIZE + CONTAINER_ID_SIZE + IV_SIZE + SALT_SIZE + PASSWORD_CHECK_SIZE + DIGEST_BLOCK_SIZE ==
              CONTAINER_OVERHEAD);
static_assert(FIXED_FIELDS_SIZE + PASSWORD_CHECK_SIZE == CONTAINER_OVERHEAD);
static_assert(SIGNATURE_OFFSET + SIGNATURE_SIZE == CONTAINER_ID_OFFSET);
static_assert(CONTAINER_ID_OFFSET + CONTAINER_ID_SIZE == IV_OFFSET);
static_assert(IV_OFFSET + IV_SIZE == SALT_OFFSET);
static_assert(SALT_OFFSET + SALT_SIZE == HEADER_PART_SIZE);
static_assert(PASSWORD_CHECK_OFFSET + PASSWORD_CHECK_SIZE == CIPHERTEXT_OFFSET);
static_assert(sizeof(SIGNATURE_PRODUCT) - 1 + 1 + sizeof(signatureVersion) - 1 + 4 + MAKER_CONTACT_SIZE ==
              SIGNATURE_SIZE);
static_assert(OKM_SIZE - CHECK_OFFSET == PASSWORD_CHECK_SIZE);
static_assert(MAC_SIZE == DIGEST_BLOCK_SIZE);

// Ciphertext length N of a plain file of `plainSize` bytes: no bytes for an
// empty file, else the file padded up to the next whole block (a full
// padding block when it already ends on one).
constexpr std::uint64_t CiphertextSize(std::uint64_t plainSize) {
    return plainSize == 0 ? 0 : AES_BLOCK_SIZE * (plainSize / AES_BLOCK_SIZE + 1);
}
constexpr std::uint64_t ContainerSize(std::uint64_t plainSize) {
    return CONTAINER_OVERHEAD + CiphertextSize(plainSize);
}

// Format 6: one chunk for an empty file, else one per started GCM_CHUNK_SIZE.
constexpr std::uint64_t GcmChunkCount(std::uint64_t plainSize) {
    return plainSize == 0 ? 1 : (plainSize + GCM_CHUNK_SIZE - 1) / GCM_CHUNK_SIZE;
}
constexpr std::uint64_t Format6ContainerSize(std::uint64_t plainSize) {
    return CIPHERTEXT_OFFSET + plainSize + GCM_TAG_SIZE * GcmChunkCount(plainSize);
}

// Format 6: the sizes a writer makes. At least one chunk with its tag; a
// last chunk no shorter than its tag, and empty only when it is the only one.
constexpr bool IsFormat6Size(std::uint64_t containerSize) {
    if (containerSize < FORMAT6_MIN_SIZE) return false;
    const std::uint64_t data = containerSize - CIPHERTEXT_OFFSET;
    const std::uint64_t tail = data % GCM_STORED_CHUNK_SIZE;
    if (tail == 0) return true;
    if (tail < GCM_TAG_SIZE) return false;
    return tail > GCM_TAG_SIZE || data == GCM_TAG_SIZE;
}
// Format 6: the plain size of a container of a size IsFormat6Size accepts.
constexpr std::uint64_t Format6PlainSize(std::uint64_t containerSize) {
    const std::uint64_t data = containerSize - CIPHERTEXT_OFFSET;
    return data - GCM_TAG_SIZE * ((data + GCM_STORED_CHUNK_SIZE - 1) / GCM_STORED_CHUNK_SIZE);
}
static_assert(Format6PlainSize(Format6ContainerSize(0)) == 0 && Format6PlainSize(Format6ContainerSize(1)) == 1);
static_assert(Format6PlainSize(Format6ContainerSize(GCM_CHUNK_SIZE)) == GCM_CHUNK_SIZE);
static_assert(Format6PlainSize(Format6ContainerSize(GCM_CHUNK_SIZE + 1)) == GCM_CHUNK_SIZE + 1);

}  // namespace engine
