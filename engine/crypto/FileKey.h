#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/OpenSslOwners.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

class Hash;
class Provider;

// The AES-256-CBC key of one container with its IV, called chunk by chunk in
// place:
// - a non-final call takes a multiple of 16 bytes and returns as many;
// - the final call of an encryption adds PKCS#7 padding (1 to 16 bytes, so
//   the buffer's capacity must allow for them); the final call of a
//   decryption checks and strips the padding, failing on a length that is
//   not a positive multiple of 16 or on bad padding;
// - after a final call (and after any failure) the chaining starts again at
//   the IV.
class FileKey {
public:
    FileKey() = default;
    FileKey(FileKey&&) noexcept = default;
    FileKey& operator=(FileKey&&) noexcept = default;
    ~FileKey() { Destroy(); }

    // Encrypts `length` bytes at the start of `buffer` (of `capacity` bytes)
    // in place; `outLength` = bytes of ciphertext now at the start of buffer.
    [[nodiscard]] bool Encrypt(std::uint8_t* buffer, std::size_t length, std::size_t capacity, bool final,
                               std::size_t& outLength);
    // Decrypts `length` bytes in place; `outLength` = plain bytes.
    [[nodiscard]] bool Decrypt(std::uint8_t* buffer, std::size_t length, bool final, std::size_t& outLength);

    // Whole AES blocks (`length` a multiple of 16) from `in` to `out`, which
    // may be the same place but must not overlap otherwise: exactly what
    // non-final Encrypt / Decrypt calls over the same bytes give, however
    // they are cut, and the chaining goes on from there. For long runs of
    // data: one call instead of one per chunk.
    [[nodiscard]] bool EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    [[nodiscard]] bool DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, std::size_t length);

    // Key material and parameters (the steps of the key set-up).
    [[nodiscard]] bool SetKey(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> key);
    [[nodiscard]] bool SetPadding();  // PKCS#7, the only padding
    [[nodiscard]] bool SetIv(std::span<const std::uint8_t, IV_SIZE> iv);
    [[nodiscard]] bool SetMode();  // CBC, the only mode

    // True once key, padding, IV and mode are set.
    bool IsReady() const { return context_ != nullptr && paddingSet_ && ivSet_ && modeSet_; }

    // Releases the cipher context and wipes key and IV (CryptDestroyKey).
    void Destroy();

private:
    enum class Direction : std::uint8_t { None, Encrypt, Decrypt };
    bool Begin(Direction direction);
    bool RunBlocks(Direction direction, const std::uint8_t* in, std::uint8_t* out, std::size_t length);

    CipherContextPtr context_;
    const EVP_CIPHER* cipher_ = nullptr;
    SecretArray<AES_KEY_SIZE> key_;
    SecretArray<IV_SIZE> iv_;
    Direction direction_ = Direction::None;
    bool paddingSet_ = false;
    bool ivSet_ = false;
    bool modeSet_ = false;
};

// DeriveFileKey: key = the first 32 bytes of the SHA-512 value of `hash`
// (finishing the hash if needed) (1008), padding (1009), the IV (1011), CBC
// mode (1012). Decryption: the IV read from the container.
[[nodiscard]] ErrorCode DeriveFileKey(const Provider& provider, Hash& hash, const Iv& iv, FileKey& key);
// Encryption: the same with a new random IV drawn between padding and IV
// (1010), returned in `newIv`.
[[nodiscard]] ErrorCode DeriveFileKeyWithNewIv(const Provider& provider, Hash& hash, Iv& newIv, FileKey& key);
// Format 5: the same steps from key bytes that are already derived (1008
// when they cannot be set).
[[nodiscard]] ErrorCode SetFileKey(const Provider& provider, std::span<const std::uint8_t, AES_KEY_SIZE> keyBytes,
                                   const Iv& iv, FileKey& key);
[[nodiscard]] ErrorCode SetFileKeyWithNewIv(const Provider& provider,
                                            std::span<const std::uint8_t, AES_KEY_SIZE> keyBytes, Iv& newIv,
                                            FileKey& key);

}  // namespace engine
