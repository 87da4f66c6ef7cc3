#pragma once
// One owner type per OpenSSL object: each releases its object with the one
// matching free call, so no code outside this header frees anything by hand.
#include <memory>

#include <openssl/core.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/provider.h>

namespace engine {

namespace detail {
template <class T, void (*Free)(T*)>
struct OpenSslDeleter {
    void operator()(T* object) const noexcept { Free(object); }
};
// OSSL_PROVIDER_unload returns int; the owner drops it.
inline void UnloadProvider(OSSL_PROVIDER* provider) { OSSL_PROVIDER_unload(provider); }
}  // namespace detail

using LibraryContextPtr = std::unique_ptr<OSSL_LIB_CTX, detail::OpenSslDeleter<OSSL_LIB_CTX, OSSL_LIB_CTX_free>>;
using ProviderPtr = std::unique_ptr<OSSL_PROVIDER, detail::OpenSslDeleter<OSSL_PROVIDER, detail::UnloadProvider>>;
using MdPtr = std::unique_ptr<EVP_MD, detail::OpenSslDeleter<EVP_MD, EVP_MD_free>>;
using MdContextPtr = std::unique_ptr<EVP_MD_CTX, detail::OpenSslDeleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using CipherPtr = std::unique_ptr<EVP_CIPHER, detail::OpenSslDeleter<EVP_CIPHER, EVP_CIPHER_free>>;
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, detail::OpenSslDeleter<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>>;
using KdfPtr = std::unique_ptr<EVP_KDF, detail::OpenSslDeleter<EVP_KDF, EVP_KDF_free>>;
using KdfContextPtr = std::unique_ptr<EVP_KDF_CTX, detail::OpenSslDeleter<EVP_KDF_CTX, EVP_KDF_CTX_free>>;
using MacPtr = std::unique_ptr<EVP_MAC, detail::OpenSslDeleter<EVP_MAC, EVP_MAC_free>>;
using MacContextPtr = std::unique_ptr<EVP_MAC_CTX, detail::OpenSslDeleter<EVP_MAC_CTX, EVP_MAC_CTX_free>>;

}  // namespace engine
