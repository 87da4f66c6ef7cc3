#pragma once
#include <cstddef>
#include <cstdint>

#include <openssl/evp.h>

#include "engine/crypto/OpenSslOwners.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

class Provider;

enum class HashAlgorithm { Sha512, Sha1 };

// A hash object: takes bytes incrementally, can be duplicated while in
// progress, and gives its final value once; after that it keeps the value
// (for key derivation) and takes no more bytes.
class Hash {
public:
    Hash() = default;
    Hash(Hash&&) noexcept = default;
    Hash& operator=(Hash&&) noexcept = default;
    ~Hash() { Destroy(); }

    // An empty hash object (CryptCreateHash). False when it cannot be made.
    [[nodiscard]] bool Create(const Provider& provider, HashAlgorithm algorithm);
    // Appends bytes (CryptHashData). False when the object is not open or
    // already finished.
    [[nodiscard]] bool Update(const void* data, std::size_t length);
    // An independent copy of this object, in progress or finished
    // (CryptDuplicateHash).
    [[nodiscard]] bool Duplicate(Hash& copy) const;
    // Length of the value: 64 or 20; 0 when not open.
    std::size_t Size() const;
    // Finishes the hash (once) and returns its value; nullptr on failure.
    const std::uint8_t* Finish();

    bool IsOpen() const { return context_ != nullptr; }
    bool IsFinished() const { return finished_; }
    HashAlgorithm Algorithm() const { return algorithm_; }

    // Releases the object and wipes the kept value (CryptDestroyHash).
    void Destroy();

private:
    MdContextPtr context_;
    HashAlgorithm algorithm_ = HashAlgorithm::Sha512;
    bool finished_ = false;
    SecretArray<EVP_MAX_MD_SIZE> value_;
};

// A hash value read out of a hash object.
struct HashValue {
    SecretArray<EVP_MAX_MD_SIZE> bytes;
    std::size_t length = 0;

    void Wipe() {
        bytes.Wipe();
        length = 0;
    }
};

// ReadHashValue: the length query (1005), the value's length (1006), the
// value (1007). Finishes the hash.
[[nodiscard]] ErrorCode ReadHashValue(Hash& hash, HashValue& value);

}  // namespace engine
