#include "engine/format/ContainerReader.h"

#include <algorithm>

#include <openssl/crypto.h>

#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/stream/BufferedFile.h"

namespace engine {

using testing::Step;

namespace {

// Legacy decrypts, writes, then digests the plain text; format 5 MACs the
// ciphertext first.
constexpr ChunkStep LEGACY_READ_STEPS[] = {
    {ChunkWork::Read, code::READ_CIPHERTEXT, false},
    {ChunkWork::Cipher, code::CHUNK_DECRYPT, false},
    {ChunkWork::Write, code::OUTPUT_WRITE, true},
    {ChunkWork::Digest, code::CHUNK_HASH, false},
};
constexpr ChunkStep FORMAT5_READ_STEPS[] = {
    {ChunkWork::Read, code::READ_CIPHERTEXT, false},
    {ChunkWork::Digest, code::CHUNK_HASH, false},
    {ChunkWork::Cipher, code::CHUNK_DECRYPT, false},
    {ChunkWork::Write, code::OUTPUT_WRITE, true},
};

}  // namespace

ErrorCode ContainerReader::ReadHeader(BufferedFile& in) {
    Release();
    auto field = [this](std::size_t offset, std::size_t size) {
        return std::span<std::uint8_t>(header_).subspan(offset, size);
    };
    if (const ErrorCode error = ReadField(in, field(0, FIXED_BYTES_SIZE), code::INPUT_READ)) return error;
    const auto fixed = std::span<const std::uint8_t, FIXED_BYTES_SIZE>(header_.data(), FIXED_BYTES_SIZE);
    if (const ErrorCode error = CheckFixedBytes(fixed, fixed_)) return error;
    if (const ErrorCode error = ReadField(in, field(SIGNATURE_OFFSET, SIGNATURE_SIZE), code::READ_SIGNATURE))
        return error;
    if (const ErrorCode error = ReadField(in, field(CONTAINER_ID_OFFSET, CONTAINER_ID_SIZE), code::READ_CONTAINER_ID))
        return error;
    if (const ErrorCode error = ReadField(in, iv_.span(), code::READ_IV)) return error;
    if (const ErrorCode error = ReadField(in, salt_.span(), code::READ_SALT)) return error;
    std::copy_n(iv_.data(), IV_SIZE, header_.begin() + IV_OFFSET);
    std::copy_n(salt_.data(), SALT_SIZE, header_.begin() + SALT_OFFSET);
    return code::NONE;
}

ErrorCode ContainerReader::CheckPassword(BufferedFile& in) {
    const auto stored = std::span<std::uint8_t>(header_).subspan(PASSWORD_CHECK_OFFSET, PASSWORD_CHECK_SIZE);

    if (fixed_.version == FormatVersion::V5) {
        if (!keys_.Format5KeysFor(salt_, fixed_.kdfCost, format5Keys_)) return code::KEY_DERIVE;
        if (const ErrorCode error = ReadField(in, stored, code::READ_PASSWORD_CHECK)) return error;
        if (!CheckValuesMatch(stored, format5Keys_->check.span())) return code::PASSWORD_MISMATCH;
        return code::NONE;
    }

    if (!keys_.HasLegacyHash()) {
        // The password cannot have made a legacy container (see DecryptionKeys).
        if (const ErrorCode error = ReadField(in, stored, code::READ_PASSWORD_CHECK)) return error;
        return code::PASSWORD_MISMATCH;
    }
    ErrorCode error = SaltPasswordHash(keys_.PasswordHash(), salt_, saltedCopy_);
    salt_.Wipe();
    if (error != code::NONE) return error;
    HashValue computed;
    if ((error = ReadHashValue(saltedCopy_, computed))) return error;
    if ((error = ReadField(in, stored.first(computed.length), code::READ_PASSWORD_CHECK))) return error;
    if (!CheckValuesMatch(stored.first(computed.length), std::span(computed.bytes.data(), computed.length)))
        return code::PASSWORD_MISMATCH;
    return code::NONE;
}

ErrorCode ContainerReader::PrepareKey() {
    ErrorCode error;
    if (fixed_.version == FormatVersion::V5) {
        if (format5Keys_ == nullptr) return code::KEY_DERIVE;
        error = SetFileKey(keys_.GetProvider(), format5Keys_->encKey.span(), iv_, fileKey_);
    } else {
        error = DeriveFileKey(keys_.GetProvider(), saltedCopy_, iv_, fileKey_);
        saltedCopy_.Destroy();
    }
    iv_.Wipe();
    return error;
}

ErrorCode ContainerReader::CiphertextLength(std::uint64_t containerSize, std::uint64_t& length) {
    length = 0;
    // A container too short for its fixed fields ends inside the ciphertext.
    if (containerSize < CONTAINER_OVERHEAD) return code::READ_CIPHERTEXT;
    length = containerSize - FIXED_FIELDS_SIZE - PASSWORD_CHECK_SIZE;
    return code::NONE;
}

ErrorCode ContainerReader::StartData() {
    tagChecked_ = false;
    if (fixed_.version == FormatVersion::Legacy) {
        if (testing::StepFails(Step::CreateDataDigest) ||
            !dataDigest_.Create(keys_.GetProvider(), HashAlgorithm::Sha1))
            return code::HASH_CREATE;
        return code::NONE;
    }
    if (format5Keys_ == nullptr || testing::StepFails(Step::CreateDataDigest) ||
        !mac_.Create(keys_.GetProvider(), format5Keys_->macKey.span()))
        return code::HASH_CREATE;
    if (testing::StepFails(Step::HashChunk) || !mac_.Update(header_.data(), header_.size())) return code::CHUNK_HASH;
    return code::NONE;
}

ErrorCode ContainerReader::ReadChunk(BufferedFile& in, std::span<std::uint8_t, DECRYPT_BUFFER_SIZE> buffer,
                                     std::size_t length) {
    if (length == 0 || length > buffer.size()) return code::READ_CIPHERTEXT;
    std::fill(buffer.begin(), buffer.end(), std::uint8_t {0});
    return ReadField(in, buffer.first(length), code::READ_CIPHERTEXT);
}

ErrorCode ContainerReader::CheckTag(BufferedFile& in) {
    SecretArray<MAC_SIZE> computed;
    if (testing::StepFails(Step::HashValueRead) || !mac_.Finish(computed.span())) return code::HASH_VALUE_READ;
    std::array<std::uint8_t, DIGEST_BLOCK_SIZE> stored {};
    if (const ErrorCode error = ReadField(in, stored, code::READ_DIGEST_BLOCK)) return error;
    if (!CheckValuesMatch(stored, computed.span())) return code::DIGEST_MISMATCH;
    tagChecked_ = true;
    return code::NONE;
}

ErrorCode ContainerReader::DecryptChunk(BufferedFile& in, std::span<std::uint8_t, DECRYPT_BUFFER_SIZE> buffer,
                                        std::size_t length, bool final, std::size_t& plainLength) {
    plainLength = 0;
    if (length == 0 || length > buffer.size()) return code::CHUNK_DECRYPT;
    if (fixed_.version == FormatVersion::V5) {
        // Authenticate before decrypting: the MAC covers the cipher bytes, and
        // the last chunk is decrypted only once the tag has matched.
        if (testing::StepFails(Step::HashChunk) || !mac_.Update(buffer.data(), length)) return code::CHUNK_HASH;
        if (final) {
            if (const ErrorCode error = CheckTag(in)) return error;
        }
    }
    if (testing::StepFails(Step::DecryptChunk) || !fileKey_.Decrypt(buffer.data(), length, final, plainLength))
        return code::CHUNK_DECRYPT;
    return code::NONE;
}

ErrorCode ContainerReader::HashChunk(std::span<const std::uint8_t> plain) {
    if (fixed_.version == FormatVersion::V5) return code::NONE;
    if (testing::StepFails(Step::HashChunk) || !dataDigest_.Update(plain.data(), plain.size()))
        return code::CHUNK_HASH;
    return code::NONE;
}

bool ContainerReader::DecryptFullChunks(const std::uint8_t* cipher, std::uint8_t* plain, std::size_t length) {
    if (length % CHUNK_SIZE != 0) return false;
    return fileKey_.DecryptBlocks(cipher, plain, length);
}

bool ContainerReader::DigestFullChunks(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % CHUNK_SIZE != 0) return false;
    return DigestsCipherText() ? mac_.Update(bytes.data(), bytes.size())
                               : dataDigest_.Update(bytes.data(), bytes.size());
}

ChunkSteps ContainerReader::DataSteps() const {
    if (DigestsCipherText()) return {FORMAT5_READ_STEPS};
    return {LEGACY_READ_STEPS};
}

ErrorCode ContainerReader::CheckDigest(BufferedFile& in) {
    if (fixed_.version == FormatVersion::V5) {
        // A container without ciphertext has its tag checked here.
        const ErrorCode error = tagChecked_ ? code::NONE : CheckTag(in);
        mac_.Destroy();
        return error;
    }
    HashValue computed;
    if (const ErrorCode error = ReadHashValue(dataDigest_, computed)) return error;
    SecretArray<DIGEST_BLOCK_SIZE> block;
    if (const ErrorCode error = ReadField(in, block.span(), code::READ_DIGEST_BLOCK)) return error;
    std::size_t length = 0;
    if (testing::StepFails(Step::DecryptDigest) ||
        !fileKey_.Decrypt(block.data(), DIGEST_BLOCK_SIZE, true, length))
        return code::DIGEST_DECRYPT;
    // The full length of the computed digest must match.
    const bool match = length == computed.length &&
                       CheckValuesMatch(std::span(block.data(), length), std::span(computed.bytes.data(), computed.length));
    dataDigest_.Destroy();
    return match ? code::NONE : code::DIGEST_MISMATCH;
}

void ContainerReader::Release() {
    saltedCopy_.Destroy();
    dataDigest_.Destroy();
    mac_.Destroy();
    fileKey_.Destroy();
    iv_.Wipe();
    salt_.Wipe();
    OPENSSL_cleanse(header_.data(), header_.size());
    fixed_ = FixedFields {};
    format5Keys_ = nullptr;
    tagChecked_ = false;
}

}  // namespace engine
