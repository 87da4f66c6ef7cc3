#include "engine/crypto/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/params.h>

#include "engine/crypto/Provider.h"

namespace engine {

bool HmacSha256::Create(const Provider& provider, std::span<const std::uint8_t> key) {
    Destroy();
    if (provider.LibraryContext() == nullptr) return false;
    MacPtr mac(EVP_MAC_fetch(provider.LibraryContext(), "HMAC", nullptr));
    MacContextPtr context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_end(),
    };
    if (!context || EVP_MAC_init(context.get(), key.data(), key.size(), params) != 1) {
        ERR_clear_error();
        return false;
    }
    mac_ = std::move(mac);
    context_ = std::move(context);
    return true;
}

bool HmacSha256::Update(const void* data, std::size_t length) {
    if (!context_ || finished_) return false;
    return length == 0 || EVP_MAC_update(context_.get(), static_cast<const unsigned char*>(data), length) == 1;
}

bool HmacSha256::Finish(std::span<std::uint8_t, HMAC_SHA256_SIZE> tag) {
    if (!context_ || finished_) return false;
    std::size_t length = 0;
    if (EVP_MAC_final(context_.get(), tag.data(), &length, tag.size()) != 1 || length != tag.size()) {
        ERR_clear_error();
        return false;
    }
    finished_ = true;
    return true;
}

void HmacSha256::Destroy() {
    context_.reset();  // EVP_MAC_CTX_free cleanses the keyed state
    mac_.reset();
    finished_ = false;
}

}  // namespace engine
