#pragma once
// Reads and checks one container, step by step in the order of the
// decryption job; the first failing step decides the code. The format is
// taken from the container's fixed bytes.
//
//   ReadHeader(in)          7 bytes (3004), "SBK" (3005), version (3006;
//                           format 5 also kdfId and kdfCost, before anything
//                           is allocated), signature (3020), containerId
//                           (3021), iv (3022), salt (3023)
//   CheckPassword(in)       legacy: duplicate passwordHash (1015), add the
//                           salt (1004), value (1005, 1006, 1007), stored
//                           check (3024), compare (1017);
//                           format 5: derive the keys (1008), stored check
//                           (3024), compare in constant time (1017)
//   PrepareKey()            fileKey (1008), padding (1009), IV (1011), CBC
//                           (1012); the salted copy is destroyed
//   (job: container size S, 3002)
//   CiphertextLength(S, n)  N = S - 195; 3025 when S < 195
//   StartData()             dataDigest (1001) / the MAC over the header
//   for each chunk of at most CHUNK_SIZE cipher bytes:
//     ReadChunk(in, ...)    (3025)
//     DecryptChunk(in, ...) format 5: MAC of the cipher bytes (1013), and on
//                           the final chunk the digestBlock (3026) and the
//                           tag compared in constant time (1018) BEFORE the
//                           final decryption; then decrypt in place (1016)
//     (job: write the plain bytes, 3003)
//     HashChunk(...)        legacy: SHA-1 of the plain bytes (1013)
//   CheckDigest(in)         legacy: digest value (1005, 1006, 1007),
//                           digestBlock (3026), decrypt it (1019), compare
//                           (1018); format 5: only for a container without
//                           ciphertext, the tag (3026, 1018)
//   Release()               destroys everything, wipes every buffer; also the
//                           destructor.
//
// Long containers: the chunks before the final one may instead go whole
// buffers at a time (the jobs' pipeline), reading and writing them as the
// job does for chunks, in the order DataSteps() gives:
//   legacy:   DecryptFullChunks, then DigestFullChunks(plain);
//   format 5: DigestFullChunks(cipher), then DecryptFullChunks;
// and the final chunk through ReadChunk / DecryptChunk / HashChunk as above.
// These two calls take no test-seam step (the job asks the seam for each
// chunk's worth) and touch disjoint state, the file key and the digest /
// MAC: one thread may decrypt one buffer while another digests a different
// one (or the same, unchanged, one).
// Format 6: ReadHeader also checks the container's size against the chunks
// a writer makes (3025) before reading on; CheckPassword derives the master
// key (1008) and compares the check (1017); PrepareKey derives the
// container's key from its fileSalt (1008); chunks are of Layout().in
// stored bytes (the last one shorter), each opened and its tag checked
// (1018) before its plain bytes exist for the job; the last one must come
// with `final`, which its nonce says; CheckDigest confirms that it did. An
// empty file's container has no data to stream (DataLength 0): CheckDigest
// reads and opens its one empty chunk, the tag (3025, 1018).
// DataSteps: read, open, write; DecryptFullChunks opens whole chunks.
//
// A wrong password is found before any key is derived from it (legacy) or
// used (format 5), so before any plain byte exists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/FileKey.h"
#include "engine/crypto/GcmChunkKey.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ChunkSteps.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"
#include "engine/format/HeaderFields.h"

namespace engine {

class BufferedFile;
class DecryptionKeys;
struct Format5Keys;
struct Format6Keys;

class ContainerReader {
public:
    explicit ContainerReader(DecryptionKeys& keys) : keys_(keys) {}
    ContainerReader(const ContainerReader&) = delete;
    ContainerReader& operator=(const ContainerReader&) = delete;
    ~ContainerReader() { Release(); }

    [[nodiscard]] ErrorCode ReadHeader(BufferedFile& in);
    [[nodiscard]] ErrorCode CheckPassword(BufferedFile& in);
    [[nodiscard]] ErrorCode PrepareKey();
    [[nodiscard]] static ErrorCode CiphertextLength(std::uint64_t containerSize, std::uint64_t& length);
    // The data bytes after the header of this container's format (3025).
    [[nodiscard]] ErrorCode DataLength(std::uint64_t containerSize, std::uint64_t& length) const;
    // The sizes of a full chunk, stored and plain.
    ChunkLayout Layout() const;
    [[nodiscard]] ErrorCode StartData();
    // `buffer` DECRYPT_BUFFER_SIZE bytes or more (LARGEST_CHUNK_BUFFER for
    // format 6); `length` 1..Layout().in.
    [[nodiscard]] ErrorCode ReadChunk(BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length);
    [[nodiscard]] ErrorCode DecryptChunk(BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length,
                                         bool final, std::size_t& plainLength);
    [[nodiscard]] ErrorCode HashChunk(std::span<const std::uint8_t> plain);
    // `length` / `bytes.size()` a multiple of Layout().in; `cipher` and
    // `plain` the same place or apart (apart for format 6). False when the cipher or the digest
    // fails (1016, 1013).
    [[nodiscard]] bool DecryptFullChunks(const std::uint8_t* cipher, std::uint8_t* plain, std::size_t length);
    [[nodiscard]] bool DigestFullChunks(std::span<const std::uint8_t> bytes);
    // A chunk's steps (read the cipher bytes, decrypt, write the plain
    // bytes, digest) in the order this container's format takes them; known
    // once ReadHeader has read the fixed bytes.
    ChunkSteps DataSteps() const;
    [[nodiscard]] ErrorCode CheckDigest(BufferedFile& in);
    void Release();

    // Known once ReadHeader has read the fixed bytes.
    FormatVersion Version() const { return fixed_.version; }
    // Whether the container carries its own key, so that anyone who has the
    // file can read it without the password (the legacy formats).
    bool CarriesOwnKey() const { return fixed_.version == FormatVersion::Legacy; }
    // The version byte as stored (2, 3, 0x12, 5 ...).
    std::uint8_t VersionByte() const { return header_[FORMAT_VERSION_OFFSET]; }

private:
    // Format 5 digests (MACs) the ciphertext, legacy the plain text.
    bool DigestsCipherText() const { return fixed_.version == FormatVersion::V5; }
    bool Sealed() const { return fixed_.version == FormatVersion::V6; }
    ErrorCode CheckTag(BufferedFile& in);
    bool OpenChunk(const std::uint8_t* stored, std::size_t length, bool last, std::uint8_t* plain);

    DecryptionKeys& keys_;
    FixedFields fixed_;
    std::array<std::uint8_t, AUTHENTICATED_HEADER_SIZE> header_ {};  // bytes 0..162 as read
    Iv iv_;
    Salt salt_;
    Hash saltedCopy_;  // legacy
    Hash dataDigest_;  // legacy
    HmacSha256 mac_;   // format 5
    const Format5Keys* format5Keys_ = nullptr;
    const Format6Keys* format6Keys_ = nullptr;
    GcmChunkKey chunkKey_;         // format 6
    std::uint64_t nextChunk_ = 0;  // format 6
    bool lastOpened_ = false;      // format 6: the chunk flagged last has passed
    FileKey fileKey_;
    bool tagChecked_ = false;
};

}  // namespace engine
