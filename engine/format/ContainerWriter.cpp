#include "engine/format/ContainerWriter.h"

#include <algorithm>

#include <openssl/crypto.h>

#include "engine/crypto/TestSeam.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/format/Format6Keys.h"
#include "engine/format/HeaderFields.h"
#include "engine/stream/BufferedFile.h"

namespace engine {

using testing::Step;

namespace {

// Legacy digests the plain text before the cipher, format 5 MACs the
// ciphertext after it.
constexpr ChunkStep LEGACY_WRITE_STEPS[] = {
    {ChunkWork::Read, code::INPUT_READ, false},
    {ChunkWork::Digest, code::CHUNK_HASH, false},
    {ChunkWork::Cipher, code::CHUNK_ENCRYPT, false},
    {ChunkWork::Write, code::WRITE_CIPHERTEXT, true},
};
constexpr ChunkStep FORMAT5_WRITE_STEPS[] = {
    {ChunkWork::Read, code::INPUT_READ, false},
    {ChunkWork::Cipher, code::CHUNK_ENCRYPT, false},
    {ChunkWork::Digest, code::CHUNK_HASH, false},
    {ChunkWork::Write, code::WRITE_CIPHERTEXT, true},
};
// Format 6 has no digest: the tag of each chunk is part of its cipher step.
constexpr ChunkStep FORMAT6_WRITE_STEPS[] = {
    {ChunkWork::Read, code::INPUT_READ, false},
    {ChunkWork::Cipher, code::CHUNK_ENCRYPT, false},
    {ChunkWork::Write, code::WRITE_CIPHERTEXT, true},
};

}  // namespace

FormatVersion ContainerWriter::Version() const { return keys_.Version(); }

ErrorCode ContainerWriter::PrepareKey() {
    if (Sealed()) return keys_.ContainerKey6(iv_, chunkKey_);
    return keys_.DeriveContainerKey(iv_, fileKey_);
}

ErrorCode ContainerWriter::WriteHeader(BufferedFile& out) {
    const bool scrypt = Version() != FormatVersion::Legacy;
    const auto fixed = FixedBytes(Version(), scrypt ? keys_.KdfCost() : 0);
    const auto signature = SignatureBytes();
    const auto containerId = NewContainerId();
    const auto check = keys_.PasswordCheck();

    // Kept for format 5's MAC and format 6's associated data, which cover
    // every header byte.
    auto at = header_.begin();
    at = std::copy(fixed.begin(), fixed.end(), at);
    at = std::copy(signature.begin(), signature.end(), at);
    at = std::copy(containerId.begin(), containerId.end(), at);
    at = std::copy_n(iv_.data(), IV_SIZE, at);
    at = std::copy_n(keys_.GetSalt().data(), SALT_SIZE, at);
    std::copy(check.begin(), check.end(), at);

    const struct {
        std::size_t offset;
        std::size_t size;
        ErrorCode failure;
    } fields[] = {
        {0, FIXED_BYTES_SIZE, code::WRITE_FIXED_BYTES},
        {SIGNATURE_OFFSET, SIGNATURE_SIZE, code::WRITE_SIGNATURE},
        {CONTAINER_ID_OFFSET, CONTAINER_ID_SIZE, code::WRITE_CONTAINER_ID},
        {IV_OFFSET, IV_SIZE, code::WRITE_IV},
        {SALT_OFFSET, SALT_SIZE, code::WRITE_SALT},
        {PASSWORD_CHECK_OFFSET, PASSWORD_CHECK_SIZE, code::WRITE_PASSWORD_CHECK},
    };
    for (const auto& field : fields) {
        const auto bytes = std::span<const std::uint8_t>(header_).subspan(field.offset, field.size);
        if (const ErrorCode error = WriteField(out, bytes, field.failure)) return error;
    }
    return code::NONE;
}

ErrorCode ContainerWriter::StartData() {
    nextChunk_ = 0;
    if (Sealed()) return code::NONE;
    if (Version() == FormatVersion::Legacy) {
        if (testing::StepFails(Step::CreateDataDigest) || !dataDigest_.Create(keys_.GetProvider(), HashAlgorithm::Sha1))
            return code::HASH_CREATE;
        return code::NONE;
    }
    if (testing::StepFails(Step::CreateDataDigest) || !mac_.Create(keys_.GetProvider(), keys_.MacKey()))
        return code::HASH_CREATE;
    if (testing::StepFails(Step::HashChunk) || !mac_.Update(header_.data(), header_.size())) return code::CHUNK_HASH;
    return code::NONE;
}

ErrorCode ContainerWriter::EncryptChunk(std::span<std::uint8_t> buffer, std::size_t length, bool final,
                                        std::size_t& cipherLength) {
    cipherLength = 0;
    if (Sealed()) {
        if (length == 0 || length > GCM_CHUNK_SIZE || buffer.size() < length + GCM_TAG_SIZE ||
            testing::StepFails(Step::EncryptChunk) || !SealChunk(buffer.data(), length, final, buffer.data()))
            return code::CHUNK_ENCRYPT;
        cipherLength = length + GCM_TAG_SIZE;
        return code::NONE;
    }
    if (length == 0 || length > CHUNK_SIZE || buffer.size() < ENCRYPT_BUFFER_SIZE) return code::CHUNK_ENCRYPT;
    const bool v5 = Version() == FormatVersion::V5;
    if (!v5 && (testing::StepFails(Step::HashChunk) || !dataDigest_.Update(buffer.data(), length)))
        return code::CHUNK_HASH;
    if (testing::StepFails(Step::EncryptChunk) ||
        !fileKey_.Encrypt(buffer.data(), length, buffer.size(), final, cipherLength))
        return code::CHUNK_ENCRYPT;
    if (v5 && (testing::StepFails(Step::HashChunk) || !mac_.Update(buffer.data(), cipherLength)))
        return code::CHUNK_HASH;
    return code::NONE;
}

ErrorCode ContainerWriter::WriteChunk(BufferedFile& out, std::span<const std::uint8_t> cipher) {
    return WriteField(out, cipher, code::WRITE_CIPHERTEXT);
}

bool ContainerWriter::SealChunk(const std::uint8_t* plain, std::size_t length, bool last, std::uint8_t* out) {
    const auto nonce = ChunkNonce(nextChunk_, last);
    if (!chunkKey_.Seal(nonce, header_, plain, length, out, out + length)) return false;
    ++nextChunk_;
    return true;
}

bool ContainerWriter::EncryptFullChunks(std::span<std::uint8_t> bytes) {
    return EncryptFullChunks(bytes.data(), bytes.data(), bytes.size());
}

bool ContainerWriter::EncryptFullChunks(const std::uint8_t* plain, std::uint8_t* out, std::size_t length) {
    const ChunkLayout layout = Layout();
    if (length % layout.in != 0 || (plain == out && !layout.InPlace())) return false;
    if (!Sealed()) return fileKey_.EncryptBlocks(plain, out, length);
    for (std::size_t k = 0; k < length / layout.in; ++k) {
        if (!SealChunk(plain + k * layout.in, layout.in, false, out + k * layout.out)) return false;
    }
    return true;
}

ChunkLayout ContainerWriter::Layout() const {
    if (Sealed()) return {GCM_CHUNK_SIZE, GCM_STORED_CHUNK_SIZE};
    return {CHUNK_SIZE, CHUNK_SIZE};
}

bool ContainerWriter::DigestFullChunks(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % CHUNK_SIZE != 0) return false;
    return DigestsCipherText() ? mac_.Update(bytes.data(), bytes.size())
                               : dataDigest_.Update(bytes.data(), bytes.size());
}

ChunkSteps ContainerWriter::DataSteps() const {
    if (Sealed()) return {FORMAT6_WRITE_STEPS};
    if (DigestsCipherText()) return {FORMAT5_WRITE_STEPS};
    return {LEGACY_WRITE_STEPS};
}

ErrorCode ContainerWriter::WriteDigestBlock(BufferedFile& out) {
    if (Sealed()) {
        if (nextChunk_ > 0) return code::NONE;
        // An empty file is one empty chunk: its tag alone.
        std::array<std::uint8_t, GCM_TAG_SIZE> tag {};
        if (testing::StepFails(Step::EncryptChunk) || !SealChunk(tag.data(), 0, true, tag.data()))
            return code::CHUNK_ENCRYPT;
        return WriteField(out, tag, code::WRITE_CIPHERTEXT);
    }
    SecretArray<DIGEST_BLOCK_SIZE> block;
    if (Version() == FormatVersion::V5) {
        if (testing::StepFails(Step::HashValueRead) || !mac_.Finish(block.span())) return code::HASH_VALUE_READ;
    } else {
        HashValue digest;
        if (const ErrorCode error = ReadHashValue(dataDigest_, digest)) return error;
        std::copy_n(digest.bytes.data(), digest.length, block.data());
        std::size_t length = 0;
        // The digest is a message of its own: the chaining starts again at
        // the IV, and 20 bytes with their padding make 32.
        if (testing::StepFails(Step::EncryptDigest) ||
            !fileKey_.Encrypt(block.data(), digest.length, digest.length + AES_BLOCK_SIZE, true, length) ||
            length != DIGEST_BLOCK_SIZE)
            return code::DIGEST_ENCRYPT;
    }
    const ErrorCode error = WriteField(out, block.span(), code::WRITE_DIGEST_BLOCK);
    dataDigest_.Destroy();
    mac_.Destroy();
    return error;
}

void ContainerWriter::Release() {
    dataDigest_.Destroy();
    mac_.Destroy();
    fileKey_.Destroy();
    chunkKey_.Destroy();
    nextChunk_ = 0;
    iv_.Wipe();
    OPENSSL_cleanse(header_.data(), header_.size());
}

}  // namespace engine
