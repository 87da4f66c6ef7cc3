#pragma once
#include <array>
#include <cstdint>
#include <map>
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
// keys of every (format, salt, cost) met are kept until Release, so the
// containers of one encryption job cost one scrypt, and a key derived to
// check the password before the first file is never derived again, however
// the containers of several jobs are mixed. The cache holds one entry per
// distinct salt among the job's containers.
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
    // How many scrypt derivations have run since Begin (for tests).
    unsigned DerivationCount() const { return derivations_; }

private:
    // The salt is stored in the clear in each header: a key, not a secret.
    struct SaltAndCost {
        std::array<std::uint8_t, SALT_SIZE> salt;
        std::uint8_t cost;
        auto operator<=>(const SaltAndCost&) const = default;
    };
    static SaltAndCost KeyOf(const Salt& salt, std::uint8_t kdfCost);

    Provider provider_;
    Hash passwordHash_;
    SecretBytes passwordUtf8_;
    // Map nodes do not move: the pointers handed out stay valid until Release.
    std::map<SaltAndCost, Format5Keys> cache5_;
    std::map<SaltAndCost, Format6Keys> cache6_;
    unsigned derivations_ = 0;
};

}  // namespace engine
