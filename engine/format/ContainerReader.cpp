#include "engine/format/ContainerReader.h"

#include <algorithm>

#include <openssl/crypto.h>

#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/Format6Keys.h"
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
constexpr ChunkStep FORMAT6_READ_STEPS[] = {
    {ChunkWork::Read, code::READ_CIPHERTEXT, false},
    {ChunkWork::Cipher, code::DIGEST_MISMATCH, false},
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
    if (Sealed()) {
        // A size no writer makes is refused before anything else is read.
        std::uint64_t size = 0;
        if (!in.FileSize(size)) return code::FILE_SIZE;
        if (!IsFormat6Size(size)) return code::READ_CIPHERTEXT;
    }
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

    if (Sealed()) {
        if (!keys_.Format6KeysFor(salt_, fixed_.kdfCost, format6Keys_)) return code::KEY_DERIVE;
        if (const ErrorCode error = ReadField(in, stored, code::READ_PASSWORD_CHECK)) return error;
        if (!CheckValuesMatch(stored, format6Keys_->check.span())) return code::PASSWORD_MISMATCH;
        return code::NONE;
    }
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
    if (Sealed()) {
        const auto fileSalt = std::span<const std::uint8_t, FILE_SALT_SIZE>(iv_.data(), FILE_SALT_SIZE);
        error = format6Keys_ != nullptr && !testing::StepFails(Step::DeriveKey) &&
                        SetContainerKey6(keys_.GetProvider(), *format6Keys_, fileSalt, false, chunkKey_)
                    ? code::NONE
                    : code::KEY_DERIVE;
    } else if (fixed_.version == FormatVersion::V5) {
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

ErrorCode ContainerReader::DataLength(std::uint64_t containerSize, std::uint64_t& length) const {
    if (!Sealed()) return CiphertextLength(containerSize, length);
    length = 0;
    if (!IsFormat6Size(containerSize)) return code::READ_CIPHERTEXT;
    // An empty file's one empty chunk is its tag alone, checked with the
    // digest as other formats check theirs: no data to stream.
    length = containerSize == FORMAT6_MIN_SIZE ? 0 : containerSize - CIPHERTEXT_OFFSET;
    return code::NONE;
}

ChunkLayout ContainerReader::Layout() const {
    if (Sealed()) return {GCM_STORED_CHUNK_SIZE, GCM_CHUNK_SIZE};
    return {CHUNK_SIZE, CHUNK_SIZE};
}

ErrorCode ContainerReader::StartData() {
    tagChecked_ = false;
    nextChunk_ = 0;
    lastOpened_ = false;
    if (Sealed()) return chunkKey_.IsSet() ? code::NONE : code::KEY_DERIVE;
    if (fixed_.version == FormatVersion::Legacy) {
        if (testing::StepFails(Step::CreateDataDigest) || !dataDigest_.Create(keys_.GetProvider(), HashAlgorithm::Sha1))
            return code::HASH_CREATE;
        return code::NONE;
    }
    if (format5Keys_ == nullptr || testing::StepFails(Step::CreateDataDigest) ||
        !mac_.Create(keys_.GetProvider(), format5Keys_->macKey.span()))
        return code::HASH_CREATE;
    if (testing::StepFails(Step::HashChunk) || !mac_.Update(header_.data(), header_.size())) return code::CHUNK_HASH;
    return code::NONE;
}

ErrorCode ContainerReader::ReadChunk(BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length) {
    if (length == 0 || length > buffer.size() || length > Layout().in) return code::READ_CIPHERTEXT;
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(), std::uint8_t {0});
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

bool ContainerReader::OpenChunk(const std::uint8_t* stored, std::size_t length, bool last, std::uint8_t* plain) {
    if (length < GCM_TAG_SIZE || lastOpened_) return false;
    const std::size_t plainLength = length - GCM_TAG_SIZE;
    const auto nonce = ChunkNonce(nextChunk_, last);
    if (!chunkKey_.Open(nonce, header_, stored, plainLength, stored + plainLength, plain)) return false;
    ++nextChunk_;
    lastOpened_ = last;
    return true;
}

ErrorCode ContainerReader::DecryptChunk(BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length,
                                        bool final, std::size_t& plainLength) {
    plainLength = 0;
    if (Sealed()) {
        // The plain bytes count only once the tag has passed.
        if (length < GCM_TAG_SIZE || length > buffer.size() || length > GCM_STORED_CHUNK_SIZE ||
            !OpenChunk(buffer.data(), length, final, buffer.data())) {
            OPENSSL_cleanse(buffer.data(), std::min(length, buffer.size()));
            return code::DIGEST_MISMATCH;
        }
        plainLength = length - GCM_TAG_SIZE;
        return code::NONE;
    }
    if (length == 0 || length > buffer.size() || length > CHUNK_SIZE) return code::CHUNK_DECRYPT;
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
    if (fixed_.version != FormatVersion::Legacy) return code::NONE;
    if (testing::StepFails(Step::HashChunk) || !dataDigest_.Update(plain.data(), plain.size())) return code::CHUNK_HASH;
    return code::NONE;
}

bool ContainerReader::DecryptFullChunks(const std::uint8_t* cipher, std::uint8_t* plain, std::size_t length) {
    const ChunkLayout layout = Layout();
    if (length % layout.in != 0) return false;
    if (!Sealed()) return fileKey_.DecryptBlocks(cipher, plain, length);
    for (std::size_t k = 0; k < length / layout.in; ++k) {
        if (!OpenChunk(cipher + k * layout.in, layout.in, false, plain + k * layout.out)) return false;
    }
    return true;
}

bool ContainerReader::DigestFullChunks(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % CHUNK_SIZE != 0) return false;
    return DigestsCipherText() ? mac_.Update(bytes.data(), bytes.size())
                               : dataDigest_.Update(bytes.data(), bytes.size());
}

ChunkSteps ContainerReader::DataSteps() const {
    if (Sealed()) return {FORMAT6_READ_STEPS};
    if (DigestsCipherText()) return {FORMAT5_READ_STEPS};
    return {LEGACY_READ_STEPS};
}

ErrorCode ContainerReader::CheckDigest(BufferedFile& in) {
    if (Sealed()) {
        if (nextChunk_ == 0) {
            std::array<std::uint8_t, GCM_TAG_SIZE> tag {};
            if (const ErrorCode error = ReadField(in, tag, code::READ_CIPHERTEXT)) return error;
            if (!OpenChunk(tag.data(), tag.size(), true, tag.data())) return code::DIGEST_MISMATCH;
        }
        // Every chunk has passed; the one flagged last must have been among them.
        return lastOpened_ ? code::NONE : code::DIGEST_MISMATCH;
    }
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
    if (testing::StepFails(Step::DecryptDigest) || !fileKey_.Decrypt(block.data(), DIGEST_BLOCK_SIZE, true, length))
        return code::DIGEST_DECRYPT;
    // The full length of the computed digest must match.
    const bool match = length == computed.length && CheckValuesMatch(std::span(block.data(), length),
                                                                     std::span(computed.bytes.data(), computed.length));
    dataDigest_.Destroy();
    return match ? code::NONE : code::DIGEST_MISMATCH;
}

void ContainerReader::Release() {
    saltedCopy_.Destroy();
    dataDigest_.Destroy();
    mac_.Destroy();
    fileKey_.Destroy();
    chunkKey_.Destroy();
    nextChunk_ = 0;
    lastOpened_ = false;
    format6Keys_ = nullptr;
    iv_.Wipe();
    salt_.Wipe();
    OPENSSL_cleanse(header_.data(), header_.size());
    fixed_ = FixedFields {};
    format5Keys_ = nullptr;
    tagChecked_ = false;
}

}  // namespace engine
