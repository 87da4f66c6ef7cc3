#include "engine/crypto/GcmChunkKey.h"

#include <climits>

#include <openssl/err.h>

#include "engine/crypto/Provider.h"

namespace engine {

bool GcmChunkKey::Set(const Provider& provider, std::span<const std::uint8_t, KEY_SIZE> key, bool encrypt) {
    Destroy();
    if (provider.LibraryContext() == nullptr) return false;
    CipherPtr cipher(EVP_CIPHER_fetch(provider.LibraryContext(), "AES-256-GCM", nullptr));
    CipherContextPtr context(EVP_CIPHER_CTX_new());
    if (!cipher || !context ||
        EVP_CipherInit_ex2(context.get(), cipher.get(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1) {
        ERR_clear_error();
        return false;
    }
    context_ = std::move(context);
    encrypt_ = encrypt;
    return true;
}

void GcmChunkKey::Destroy() { context_.reset(); }

bool GcmChunkKey::Run(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad,
                      const std::uint8_t* in, std::size_t length, std::uint8_t* out) {
    if (!context_ || length > INT_MAX || aad.size() > INT_MAX) return false;
    int produced = 0;
    // The default nonce length of GCM is 12 bytes: only the nonce changes.
    if (EVP_CipherInit_ex2(context_.get(), nullptr, nullptr, nonce.data(), encrypt_ ? 1 : 0, nullptr) != 1)
        return false;
    if (!aad.empty() &&
        EVP_CipherUpdate(context_.get(), nullptr, &produced, aad.data(), static_cast<int>(aad.size())) != 1)
        return false;
    if (length > 0 && (EVP_CipherUpdate(context_.get(), out, &produced, in, static_cast<int>(length)) != 1 ||
                       static_cast<std::size_t>(produced) != length))
        return false;
    return true;
}

bool GcmChunkKey::Seal(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad,
                       const std::uint8_t* in, std::size_t length, std::uint8_t* out, std::uint8_t* tag) {
    int produced = 0;
    if (!encrypt_ || !Run(nonce, aad, in, length, out) ||
        EVP_CipherFinal_ex(context_.get(), out + length, &produced) != 1 || produced != 0 ||
        EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_AEAD_GET_TAG, TAG_SIZE, tag) != 1) {
        ERR_clear_error();
        return false;
    }
    return true;
}

bool GcmChunkKey::Open(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad,
                       const std::uint8_t* in, std::size_t length, const std::uint8_t* tag, std::uint8_t* out) {
    int produced = 0;
    // OpenSSL reads the expected tag only; the cast is its interface's.
    if (encrypt_ || !Run(nonce, aad, in, length, out) ||
        EVP_CIPHER_CTX_ctrl(context_.get(), EVP_CTRL_AEAD_SET_TAG, TAG_SIZE, const_cast<std::uint8_t*>(tag)) != 1 ||
        EVP_CipherFinal_ex(context_.get(), out + length, &produced) != 1 || produced != 0) {
        ERR_clear_error();
        return false;
    }
    return true;
}

}  // namespace engine
