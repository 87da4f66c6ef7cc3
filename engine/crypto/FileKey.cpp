#include "engine/crypto/FileKey.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <openssl/crypto.h>
#include <openssl/err.h>

#include "engine/crypto/Hash.h"
#include "engine/crypto/Provider.h"
#include "engine/crypto/TestSeam.h"
#include "platform/Random.h"

namespace engine {

bool FileKey::SetKey(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> key) {
    Destroy();
    if (provider.Aes256Cbc() == nullptr) return false;
    CipherContextPtr context(EVP_CIPHER_CTX_new());
    if (!context) return false;
    context_ = std::move(context);
    cipher_ = provider.Aes256Cbc();
    std::memcpy(key_.data(), key.data(), AES_KEY_SIZE);
    return true;
}

bool FileKey::SetPadding() {
    if (!context_) return false;
    paddingSet_ = true;
    return true;
}

bool FileKey::SetIv(std::span<const std::uint8_t, IV_SIZE> iv) {
    if (!context_) return false;
    std::memcpy(iv_.data(), iv.data(), IV_SIZE);
    ivSet_ = true;
    direction_ = Direction::None;
    return true;
}

bool FileKey::SetMode() {
    if (!context_) return false;
    modeSet_ = true;
    return true;
}

bool FileKey::Begin(Direction direction) {
    if (direction_ == direction) return true;
    direction_ = Direction::None;
    // Padding is ours (PKCS#7 on the final call only), so OpenSSL's is off:
    // a non-final call then returns exactly the bytes it was given.
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex2(context_.get(), cipher_, key_.data(), iv_.data(), encrypt, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context_.get(), 0) != 1) {
        ERR_clear_error();
        return false;
    }
    direction_ = direction;
    return true;
}

bool FileKey::Encrypt(std::uint8_t* buffer, std::size_t length, std::size_t capacity, bool final,
                      std::size_t& outLength) {
    outLength = 0;
    if (!IsReady() || length > capacity || capacity > INT_MAX) return false;
    std::size_t total = length;
    if (final) {
        const std::size_t pad = AES_BLOCK_SIZE - length % AES_BLOCK_SIZE;
        if (capacity - length < pad) return false;
        std::memset(buffer + length, static_cast<int>(pad), pad);
        total = length + pad;
    } else if (length % AES_BLOCK_SIZE != 0) {
        return false;
    }
    if (!Begin(Direction::Encrypt)) return false;
    int produced = 0;
    const bool ok =
        total == 0 || (EVP_EncryptUpdate(context_.get(), buffer, &produced, buffer, static_cast<int>(total)) == 1 &&
                       static_cast<std::size_t>(produced) == total);
    // After a final call, or any failure, the chaining starts again at the IV.
    if (final || !ok) direction_ = Direction::None;
    if (!ok) {
        ERR_clear_error();
        return false;
    }
    outLength = total;
    return true;
}

bool FileKey::Decrypt(std::uint8_t* buffer, std::size_t length, bool final, std::size_t& outLength) {
    outLength = 0;
    if (!IsReady() || length > INT_MAX || length % AES_BLOCK_SIZE != 0 || (final && length == 0)) {
        direction_ = Direction::None;
        return false;
    }
    if (!Begin(Direction::Decrypt)) return false;
    int produced = 0;
    bool ok =
        length == 0 || (EVP_DecryptUpdate(context_.get(), buffer, &produced, buffer, static_cast<int>(length)) == 1 &&
                        static_cast<std::size_t>(produced) == length);
    std::size_t plain = length;
    if (ok && final) {
        // PKCS#7: the last byte names the padding length, 1..16, and every
        // padding byte holds it. Checked without an early exit.
        const std::uint8_t pad = buffer[length - 1];
        unsigned bad = (pad == 0) | (pad > AES_BLOCK_SIZE);
        for (std::size_t i = 0; i < AES_BLOCK_SIZE; ++i) {
            const unsigned inPad = i < pad;
            bad |= inPad & (buffer[length - 1 - i] != pad);
        }
        ok = bad == 0;
        if (ok) plain = length - pad;
    }
    if (final || !ok) direction_ = Direction::None;
    if (!ok) {
        ERR_clear_error();
        return false;
    }
    outLength = plain;
    return true;
}

bool FileKey::RunBlocks(Direction direction, const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    if (!IsReady() || length % AES_BLOCK_SIZE != 0) {
        direction_ = Direction::None;
        return false;
    }
    if (!Begin(direction)) return false;
    // OpenSSL counts in int: long runs go in pieces, which chain on.
    constexpr std::size_t piece = (INT_MAX / AES_BLOCK_SIZE) * AES_BLOCK_SIZE;
    for (std::size_t done = 0; done < length;) {
        const std::size_t n = std::min(piece, length - done);
        int produced = 0;
        const int ok = direction == Direction::Encrypt
                           ? EVP_EncryptUpdate(context_.get(), out + done, &produced, in + done, static_cast<int>(n))
                           : EVP_DecryptUpdate(context_.get(), out + done, &produced, in + done, static_cast<int>(n));
        if (ok != 1 || static_cast<std::size_t>(produced) != n) {
            ERR_clear_error();
            direction_ = Direction::None;
            return false;
        }
        done += n;
    }
    return true;
}

bool FileKey::EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    return RunBlocks(Direction::Encrypt, in, out, length);
}

bool FileKey::DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    return RunBlocks(Direction::Decrypt, in, out, length);
}

void FileKey::Destroy() {
    context_.reset();  // EVP_CIPHER_CTX_free cleanses the key schedule
    cipher_ = nullptr;
    key_.Wipe();
    iv_.Wipe();
    direction_ = Direction::None;
    paddingSet_ = ivSet_ = modeSet_ = false;
}

namespace {

// The key steps after the key bytes are set: padding (1009), optionally a new
// IV (1010), the IV (1011), CBC (1012).
ErrorCode ConfigureKey(const Iv* iv, Iv* newIv, FileKey& key) {
    using testing::Step;
    if (testing::StepFails(Step::SetPadding) || !key.SetPadding()) return code::KEY_PADDING;
    if (newIv != nullptr) {
        if (testing::StepFails(Step::GenerateIv) || !platform::RandomBytes(newIv->data(), IV_SIZE)) {
            newIv->Wipe();
            return code::IV_GENERATE;
        }
        iv = newIv;
    }
    if (testing::StepFails(Step::SetIv) || !key.SetIv(iv->span())) return code::KEY_IV;
    if (testing::StepFails(Step::SetMode) || !key.SetMode()) return code::KEY_MODE;
    return code::NONE;
}

ErrorCode DeriveFromHash(const Provider& provider, Hash& hash, const Iv* iv, Iv* newIv, FileKey& key) {
    key.Destroy();
    if (testing::StepFails(testing::Step::DeriveKey) || hash.Algorithm() != HashAlgorithm::Sha512)
        return code::KEY_DERIVE;
    const std::uint8_t* value = hash.Finish();
    // The documented CryptDeriveKey rule for a SHA-2 base hash: the key is
    // the first 32 bytes of the hash value.
    if (value == nullptr || !key.SetKey(provider, std::span<const std::uint8_t, AES_KEY_SIZE>(value, AES_KEY_SIZE)))
        return code::KEY_DERIVE;
    return ConfigureKey(iv, newIv, key);
}

ErrorCode FromBytes(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> keyBytes, const Iv* iv,
                    Iv* newIv, FileKey& key) {
    key.Destroy();
    if (testing::StepFails(testing::Step::DeriveKey) || !key.SetKey(provider, keyBytes)) return code::KEY_DERIVE;
    return ConfigureKey(iv, newIv, key);
}

}  // namespace

ErrorCode DeriveFileKey(const Provider& provider, Hash& hash, const Iv& iv, FileKey& key) {
    return DeriveFromHash(provider, hash, &iv, nullptr, key);
}

ErrorCode DeriveFileKeyWithNewIv(const Provider& provider, Hash& hash, Iv& newIv, FileKey& key) {
    return DeriveFromHash(provider, hash, nullptr, &newIv, key);
}

ErrorCode SetFileKey(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> keyBytes, const Iv& iv,
                     FileKey& key) {
    return FromBytes(provider, keyBytes, &iv, nullptr, key);
}

ErrorCode SetFileKeyWithNewIv(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> keyBytes, Iv& newIv,
                              FileKey& key) {
    return FromBytes(provider, keyBytes, nullptr, &newIv, key);
}

}  // namespace engine
