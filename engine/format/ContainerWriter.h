#pragma once
// Writes one container, step by step in the order of the encryption job, so
// that the job keeps its own file handling, progress and cancel between the
// steps. The format (legacy or 5) comes from the job's EncryptionKeys.
//
//   PrepareKey()           fileKey (1008), padding (1009), new iv (1010),
//                          IV (1011), CBC (1012)
//   (job: input size, 3002)
//   WriteHeader(out)       the fields in order (3010 .. 3015)
//   StartData()            legacy: dataDigest, SHA-1 (1001);
//                          format 5: the MAC over the header (1001, 1013)
//   for each chunk of at most CHUNK_SIZE plain bytes (job: read, 3004):
//     EncryptChunk(...)    legacy: SHA-1 of the plain bytes (1013), then
//                          encrypt in place (3018); format 5: encrypt (3018),
//                          then MAC of the cipher bytes (1013)
//     WriteChunk(out, ...) (3016)
//   WriteDigestBlock(out)  legacy: digest value (1005, 1006, 1007), encrypt
//                          (3019), write (3017); format 5: the MAC (1007),
//                          write (3017)
//   (job: Close the output; a failure counts as 3017)
//   Release()              destroys dataDigest / MAC and fileKey, wipes the
//                          IV and buffers; also the destructor.
// An empty file makes no chunk call at all.
//
// Format 6: PrepareKey draws the container's fileSalt (1010) and derives its
// key (1008); StartData takes no step; chunks hold up to GCM_CHUNK_SIZE
// plain bytes and are sealed (3018) with their tag appended; the final
// chunk is flagged in its nonce; WriteDigestBlock writes nothing, except the
// one empty sealed chunk of an empty file (3018, 3016).
//
// Long files: the chunks before the final one may instead go whole buffers
// at a time, giving the same bytes (the jobs' pipeline), in the order
// DataSteps() gives:
//   legacy:   DigestFullChunks(plain), then EncryptFullChunks(in place);
//   format 5: EncryptFullChunks(in place), then DigestFullChunks(cipher);
//   format 6: EncryptFullChunks(plain to another buffer), no digest;
// and the final chunk through EncryptChunk as above. These two calls take
// no test-seam step (the job asks the seam for each chunk's worth) and touch
// disjoint state, the file key and the digest / MAC: one thread may encrypt
// one buffer while another digests a different one.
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

namespace engine {

class BufferedFile;
class EncryptionKeys;

class ContainerWriter {
public:
    explicit ContainerWriter(EncryptionKeys& keys) : keys_(keys) {}
    ContainerWriter(const ContainerWriter&) = delete;
    ContainerWriter& operator=(const ContainerWriter&) = delete;
    ~ContainerWriter() { Release(); }

    [[nodiscard]] ErrorCode PrepareKey();
    [[nodiscard]] ErrorCode WriteHeader(BufferedFile& out);
    [[nodiscard]] ErrorCode StartData();
    // `buffer` holds `length` (1..Layout().in) plain bytes at its start and
    // has room for them with their padding or tag (ENCRYPT_BUFFER_SIZE,
    // LARGEST_CHUNK_BUFFER); on success its first `cipherLength` bytes are
    // the ciphertext to write.
    [[nodiscard]] ErrorCode EncryptChunk(std::span<std::uint8_t> buffer, std::size_t length, bool final,
                                         std::size_t& cipherLength);
    [[nodiscard]] ErrorCode WriteChunk(BufferedFile& out, std::span<const std::uint8_t> cipher);
    // `bytes.size()` is a multiple of CHUNK_SIZE; false when the cipher or
    // the digest fails (3018, 1013).
    [[nodiscard]] bool EncryptFullChunks(std::span<std::uint8_t> bytes);
    // `length` a multiple of Layout().in from `plain` to `out` (room for as
    // many times Layout().out; the same place only when Layout().InPlace()).
    [[nodiscard]] bool EncryptFullChunks(const std::uint8_t* plain, std::uint8_t* out, std::size_t length);
    // The sizes of a full chunk, plain and written.
    ChunkLayout Layout() const;
    [[nodiscard]] bool DigestFullChunks(std::span<const std::uint8_t> bytes);
    // A chunk's steps (read the plain bytes, digest, encrypt, write) in the
    // order this container's format takes them.
    ChunkSteps DataSteps() const;
    [[nodiscard]] ErrorCode WriteDigestBlock(BufferedFile& out);
    void Release();

    FormatVersion Version() const;
    // Legacy and 5: the IV; format 6: the fileSalt, in the same place.
    const Iv& GetIv() const { return iv_; }

private:
    // Format 5 digests (MACs) the ciphertext, legacy the plain text.
    bool DigestsCipherText() const { return Version() == FormatVersion::V5; }
    bool Sealed() const { return Version() == FormatVersion::V6; }
    bool SealChunk(const std::uint8_t* plain, std::size_t length, bool last, std::uint8_t* out);

    EncryptionKeys& keys_;
    FileKey fileKey_;
    Iv iv_;
    Hash dataDigest_;                                                // legacy
    HmacSha256 mac_;                                                 // format 5
    GcmChunkKey chunkKey_;                                           // format 6
    std::uint64_t nextChunk_ = 0;                                    // format 6: the number of the next chunk
    std::array<std::uint8_t, AUTHENTICATED_HEADER_SIZE> header_ {};  // format 5: bytes 0..162
};

}  // namespace engine
