#pragma once
#include <string_view>

#include "engine/crypto/FileKey.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Provider.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"
#include "engine/format/Format6Keys.h"

namespace engine {

// Everything an encryption job derives once from the password: the
// provider, the salt shared by the job's containers and the check value;
// legacy: the SHA-512 `passwordHash`; format 5: the scrypt/HKDF keys.
//
// The set-up is two calls, so that the job can empty the window's password
// between them, and only once the first has succeeded:
//   Begin(password)  provider (1000), then
//                    legacy:   passwordHash (1001), password bytes (1002),
//                              salt (1003), salt hashed (1004);
//                    format 5: salt (1003), scrypt + HKDF over the UTF-8
//                              password (1002);
//   Finish()         legacy:   the check value (1005, 1006, 1007);
//                    format 5: nothing can fail.
// Release() (also the destructor) destroys the hash, wipes every secret and
// releases the provider.
//
// Format 6 derives as format 5 does (salt 1003, scrypt 1002), keeping the
// master key: each container takes its own key from it (ContainerKey6).
//
// `kdfCost` is the scrypt cost (log2 N) of formats 5 and 6, written into each
// container; a cost readers would refuse (outside KDF_COST_MIN ..
// KDF_COST_MAX) fails Begin with 1002. Legacy takes no cost.
class EncryptionKeys {
public:
    explicit EncryptionKeys(FormatVersion version, std::uint8_t kdfCost = KDF_COST_WRITTEN)
        : version_(version), kdfCost_(kdfCost) {}
    EncryptionKeys(const EncryptionKeys&) = delete;
    EncryptionKeys& operator=(const EncryptionKeys&) = delete;
    ~EncryptionKeys() { Release(); }

    [[nodiscard]] ErrorCode Begin(std::string_view password);
    [[nodiscard]] ErrorCode Finish();
    void Release();

    FormatVersion Version() const { return version_; }
    // The scrypt cost written into format 5 containers.
    std::uint8_t KdfCost() const { return kdfCost_; }
    const Provider& GetProvider() const { return provider_; }
    const Salt& GetSalt() const { return salt_; }
    // passwordCheck: 64 bytes once Finish has succeeded.
    std::span<const std::uint8_t, PASSWORD_CHECK_SIZE> PasswordCheck() const;

    // This container's key with a new IV (1008, 1009, 1010, 1011, 1012).
    [[nodiscard]] ErrorCode DeriveContainerKey(Iv& newIv, FileKey& key);
    // Format 5: the MAC key.
    std::span<const std::uint8_t, MAC_KEY_SIZE> MacKey() const;
    // Format 6: a new fileSalt (1010) and the container's key from it (1008).
    [[nodiscard]] ErrorCode ContainerKey6(Salt& newFileSalt, GcmChunkKey& key);

private:
    FormatVersion version_;
    std::uint8_t kdfCost_;
    Provider provider_;
    Hash passwordHash_;
    Salt salt_;
    SecretArray<PASSWORD_CHECK_SIZE> passwordCheck_;
    SecretArray<AES_KEY_SIZE> encKey_;
    SecretArray<MAC_KEY_SIZE> macKey_;
    Format6Keys format6_;
};

}  // namespace engine
