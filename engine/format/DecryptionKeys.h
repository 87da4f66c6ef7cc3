#pragma once
#include <string_view>

#include "engine/crypto/Hash.h"
#include "engine/crypto/Provider.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"
#include "engine/format/Format6Keys.h"

namespace engine {

// The keys of format 5: okm = HKDF-SHA-256(scrypt(password, salt, 2^cost,
// 8, 1)), split into the cipher key, the MAC key and the check value.
struct Format5Keys {
    SecretArray<AES_KEY_SIZE> encKey;
    SecretArray<MAC_KEY_SIZE> macKey;
    SecretArray<PASSWORD_CHECK_SIZE> check;

    void Wipe() {
        encKey.Wipe();
        macKey.Wipe();
        check.Wipe();
    }
};

// Derives the format 5 keys (scrypt with `maxmem` set for the cost, then
// HKDF). False on any failure; `keys` is wiped then.
[[nodiscard]] bool DeriveFormat5Keys(const Provider& provider, std::span<const std::uint8_t> password, const Salt& salt,
                                     std::uint8_t kdfCost, Format5Keys& keys);

// What a decryption job keeps of the password for its whole run.
//   Begin(password)  provider (1000), the legacy `passwordHash` over the
//                    code-page bytes when there are any (1001, 1002), and a wiped-on-release
//                    copy of the UTF-8 bytes for format 5 containers, whose
//                    keys depend on each container's salt and cost.
// The job empties the window's password after Begin has succeeded. The
// format 5 keys of the last (salt, cost) met are kept, so the containers of
// one encryption job cost one scrypt.
class DecryptionKeys {
public:
    DecryptionKeys() = default;
    DecryptionKeys(const DecryptionKeys&) = delete;
    DecryptionKeys& operator=(const DecryptionKeys&) = delete;
    ~DecryptionKeys() { Release(); }

    [[nodiscard]] ErrorCode Begin(std::string_view password);
    void Release();

    const Provider& GetProvider() const { return provider_; }
    // Empty when the code-page bytes did not fit 259 bytes or the code page
    // cannot be used: no legacy container can then be opened.
    bool HasLegacyHash() const { return passwordHash_.IsOpen(); }
    const Hash& PasswordHash() const { return passwordHash_; }

    // Format 5 keys for a container's salt and cost, derived or from the
    // cache; false when the derivation fails.
    [[nodiscard]] bool Format5KeysFor(const Salt& salt, std::uint8_t kdfCost, const Format5Keys*& keys);
    // The same for format 6: the master key and check, cached apart.
    [[nodiscard]] bool Format6KeysFor(const Salt& salt, std::uint8_t kdfCost, const Format6Keys*& keys);
    // How many scrypt derivations this job has run (for tests).
    unsigned DerivationCount() const { return derivations_; }

private:
    Provider provider_;
    Hash passwordHash_;
    SecretBytes passwordUtf8_;
    bool cacheValid_ = false;
    Salt cachedSalt_;
    std::uint8_t cachedCost_ = 0;
    Format5Keys cachedKeys_;
    bool cache6Valid_ = false;
    Salt cachedSalt6_;
    std::uint8_t cachedCost6_ = 0;
    Format6Keys cachedKeys6_;
    unsigned derivations_ = 0;
};

}  // namespace engine
