#pragma once
// The keys of format 6: master = scrypt(password, salt, 2^cost, 8, 1), the
// password check and each container's own key expanded from it by
// HKDF-SHA-256 (the key with the container's fileSalt as HKDF salt).
#include <array>
#include <cstdint>
#include <span>

#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"

namespace engine {

class GcmChunkKey;
class Provider;

struct Format6Keys {
    SecretArray<MASTER_KEY_SIZE> master;
    SecretArray<PASSWORD_CHECK_SIZE> check;

    void Wipe() {
        master.Wipe();
        check.Wipe();
    }
};

// scrypt (with `maxmem` set for the cost), then the check. False on any
// failure; `keys` is wiped then.
[[nodiscard]] bool DeriveFormat6Keys(const Provider& provider, std::span<const std::uint8_t> password, const Salt& salt,
                                     std::uint8_t kdfCost, Format6Keys& keys);

// The container's key from the master and its fileSalt, ready to seal
// (`encrypt`) or open chunks. False on any failure.
[[nodiscard]] bool SetContainerKey6(const Provider& provider, const Format6Keys& keys,
                                    std::span<const std::uint8_t, FILE_SALT_SIZE> fileSalt, bool encrypt,
                                    GcmChunkKey& key);

// The nonce of chunk `index`: the index as 11 big-endian bytes and the
// last-chunk flag.
std::array<std::uint8_t, GCM_NONCE_SIZE> ChunkNonce(std::uint64_t index, bool last);

}  // namespace engine
