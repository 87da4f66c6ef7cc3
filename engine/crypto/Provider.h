#pragma once
#include <span>
#include <utility>

#include <openssl/types.h>

#include "engine/crypto/OpenSslOwners.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

// One row of the provider table: an OpenSSL provider, loaded into a library
// context of its own so that the system's configuration cannot change which
// implementation serves the job.
struct ProviderRow {
    const char* name;
};

// Tried from top to bottom; the first row that yields SHA-512, SHA-1 and
// AES-256-CBC is kept.
inline constexpr ProviderRow providerTable[] = {
    {"default"},
    {"fips"},
};

// The job's cryptographic provider: the library context, the loaded provider
// and the three algorithms fetched from it. Created once per job by
// AcquireProvider, released at the end of the job (or by the destructor).
class Provider {
public:
    Provider() = default;
    Provider(Provider&& other) noexcept { *this = std::move(other); }
    Provider& operator=(Provider&& other) noexcept;
    ~Provider() { Release(); }

    bool IsOpen() const { return provider_ != nullptr; }
    // The table row that was opened ("default", "fips", ...).
    const char* Name() const { return name_; }

    OSSL_LIB_CTX* LibraryContext() const { return context_.get(); }
    const EVP_MD* Sha512() const { return sha512_.get(); }
    const EVP_MD* Sha1() const { return sha1_.get(); }
    const EVP_CIPHER* Aes256Cbc() const { return aes256Cbc_.get(); }

    void Release();

private:
    friend ErrorCode AcquireProvider(Provider& provider, std::span<const ProviderRow> table);

    // Released in reverse order: the algorithms before the provider before
    // the context.
    LibraryContextPtr context_;
    ProviderPtr provider_;
    MdPtr sha512_;
    MdPtr sha1_;
    CipherPtr aes256Cbc_;
    const char* name_ = nullptr;
};

// Tries the rows of `table` in order and keeps the first one that yields all
// three algorithms. 1000 when none does (the provider stays closed).
[[nodiscard]] ErrorCode AcquireProvider(Provider& provider, std::span<const ProviderRow> table = providerTable);

}  // namespace engine
