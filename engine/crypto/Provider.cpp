#include "engine/crypto/Provider.h"

#include "engine/crypto/TestSeam.h"

#include <openssl/err.h>

namespace engine {

void Provider::Release() {
    aes256Cbc_.reset();
    sha1_.reset();
    sha512_.reset();
    provider_.reset();
    context_.reset();
    name_ = nullptr;
}

Provider& Provider::operator=(Provider&& other) noexcept {
    if (this != &other) {
        Release();
        context_ = std::move(other.context_);
        provider_ = std::move(other.provider_);
        sha512_ = std::move(other.sha512_);
        sha1_ = std::move(other.sha1_);
        aes256Cbc_ = std::move(other.aes256Cbc_);
        name_ = std::exchange(other.name_, nullptr);
    }
    return *this;
}

ErrorCode AcquireProvider(Provider& provider, std::span<const ProviderRow> table) {
    provider.Release();
    for (const ProviderRow& row : table) {
        if (testing::StepFails(testing::Step::AcquireProvider)) continue;
        Provider candidate;
        candidate.context_.reset(OSSL_LIB_CTX_new());
        if (!candidate.context_) continue;
        candidate.provider_.reset(OSSL_PROVIDER_load(candidate.context_.get(), row.name));
        if (!candidate.provider_) continue;
        candidate.sha512_.reset(EVP_MD_fetch(candidate.context_.get(), "SHA2-512", nullptr));
        candidate.sha1_.reset(EVP_MD_fetch(candidate.context_.get(), "SHA1", nullptr));
        candidate.aes256Cbc_.reset(EVP_CIPHER_fetch(candidate.context_.get(), "AES-256-CBC", nullptr));
        if (!candidate.sha512_ || !candidate.sha1_ || !candidate.aes256Cbc_) continue;
        candidate.name_ = row.name;
        provider = std::move(candidate);
        ERR_clear_error();
        return code::NONE;
    }
    // A failed row leaves its reasons on this thread's error queue; nothing
    // reads them, so do not let them pile up.
    ERR_clear_error();
    return code::PROVIDER_UNAVAILABLE;
}

}  // namespace engine
