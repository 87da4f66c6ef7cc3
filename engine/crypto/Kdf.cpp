#include "engine/crypto/Kdf.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/params.h>

#include "engine/crypto/OpenSslOwners.h"
#include "engine/crypto/Provider.h"

namespace engine {
namespace {

// OSSL_PARAM wants non-const pointers for input octet strings; it only reads.
void* Writable(const void* p) { return const_cast<void*>(p); }

bool Derive(const Provider& provider, const char* name, const OSSL_PARAM* params, std::span<std::uint8_t> out) {
    if (provider.LibraryContext() == nullptr) return false;
    KdfPtr kdf(EVP_KDF_fetch(provider.LibraryContext(), name, nullptr));
    if (!kdf) {
        ERR_clear_error();
        return false;
    }
    KdfContextPtr context(EVP_KDF_CTX_new(kdf.get()));
    if (!context || EVP_KDF_derive(context.get(), out.data(), out.size(), params) != 1) {
        ERR_clear_error();
        return false;
    }
    return true;
}

}  // namespace

std::uint64_t ScryptMemory(const ScryptParameters& parameters) {
    // OpenSSL's own account: 128 r p bytes for B, 128 r (N + 2) for V and X.
    const std::uint64_t n = std::uint64_t {1} << parameters.log2N;
    return 128ull * parameters.r * parameters.p + 128ull * parameters.r * (n + 2);
}

bool Scrypt(const Provider& provider, std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
            const ScryptParameters& parameters, std::span<std::uint8_t> out) {
    if (parameters.log2N == 0 || parameters.log2N > 40 || parameters.r == 0 || parameters.p == 0) return false;
    std::uint64_t n = std::uint64_t {1} << parameters.log2N;
    std::uint32_t r = parameters.r;
    std::uint32_t p = parameters.p;
    std::uint64_t maxmem = ScryptMemory(parameters);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, Writable(password.data()), password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Writable(salt.data()), salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxmem),
        OSSL_PARAM_construct_end(),
    };
    return Derive(provider, "SCRYPT", params, out);
}

bool HkdfSha256(const Provider& provider, std::span<const std::uint8_t> ikm, std::string_view info,
                std::span<std::uint8_t> out) {
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, Writable(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, Writable(info.data()), info.size()),
        OSSL_PARAM_construct_end(),
    };
    return Derive(provider, "HKDF", params, out);
}

bool HkdfSha256(const Provider& provider, std::span<const std::uint8_t> ikm, std::span<const std::uint8_t> salt,
                std::string_view info, std::span<std::uint8_t> out) {
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, Writable(ikm.data()), ikm.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Writable(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, Writable(info.data()), info.size()),
        OSSL_PARAM_construct_end(),
    };
    return Derive(provider, "HKDF", params, out);
}

}  // namespace engine
