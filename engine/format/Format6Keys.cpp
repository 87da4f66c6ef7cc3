#include "engine/format/Format6Keys.h"

#include "engine/crypto/GcmChunkKey.h"
#include "engine/crypto/Kdf.h"

namespace engine {

static_assert(GcmChunkKey::KEY_SIZE == AES_KEY_SIZE && GcmChunkKey::NONCE_SIZE == GCM_NONCE_SIZE &&
              GcmChunkKey::TAG_SIZE == GCM_TAG_SIZE);
static_assert(GCM_COUNTER_SIZE + 1 == GCM_NONCE_SIZE);

bool DeriveFormat6Keys(const Provider& provider, std::span<const std::uint8_t> password, const Salt& salt,
                       std::uint8_t kdfCost, Format6Keys& keys) {
    keys.Wipe();
    if (kdfCost < KDF_COST_MIN || kdfCost > KDF_COST_MAX) return false;
    const ScryptParameters parameters {kdfCost, SCRYPT_R, SCRYPT_P};
    if (!Scrypt(provider, password, salt.span(), parameters, keys.master.span()) ||
        !HkdfSha256(provider, keys.master.span(), HKDF_INFO_CHECK6, keys.check.span())) {
        keys.Wipe();
        return false;
    }
    return true;
}

bool SetContainerKey6(const Provider& provider, const Format6Keys& keys,
                      std::span<const std::uint8_t, FILE_SALT_SIZE> fileSalt, bool encrypt, GcmChunkKey& key) {
    SecretArray<AES_KEY_SIZE> fileKey;
    return HkdfSha256(provider, keys.master.span(), fileSalt, HKDF_INFO_KEY6, fileKey.span()) &&
           key.Set(provider, fileKey.span(), encrypt);
}

std::array<std::uint8_t, GCM_NONCE_SIZE> ChunkNonce(std::uint64_t index, bool last) {
    std::array<std::uint8_t, GCM_NONCE_SIZE> nonce {};
    for (std::size_t i = 0; i < sizeof index; ++i)
        nonce[GCM_COUNTER_SIZE - 1 - i] = static_cast<std::uint8_t>(index >> (8 * i));
    nonce[GCM_COUNTER_SIZE] = last ? GCM_LAST_CHUNK : 0;
    return nonce;
}

}  // namespace engine
