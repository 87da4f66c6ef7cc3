#pragma once
// One container's AES-256-GCM key, sealing and opening whole chunks: one
// OpenSSL call per chunk for the associated data, one for the bytes, one for
// the tag. The key schedule is set once; each chunk only sets its nonce.
// Calls must not overlap (the jobs' pipeline hands the key from thread to
// thread, never shares it at once).
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/OpenSslOwners.h"

namespace engine {

class Provider;

class GcmChunkKey {
public:
    static constexpr std::size_t KEY_SIZE = 32;
    static constexpr std::size_t NONCE_SIZE = 12;
    static constexpr std::size_t TAG_SIZE = 16;

    GcmChunkKey() = default;
    GcmChunkKey(const GcmChunkKey&) = delete;
    GcmChunkKey& operator=(const GcmChunkKey&) = delete;
    ~GcmChunkKey() { Destroy(); }

    // `encrypt` fixes the direction for the key's life.
    [[nodiscard]] bool Set(const Provider& provider, std::span<const std::uint8_t, KEY_SIZE> key, bool encrypt);
    bool IsSet() const { return context_ != nullptr; }

    // `length` bytes from `in` to `out` (the same place or apart), the tag
    // to `tag`.
    [[nodiscard]] bool Seal(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad,
                            const std::uint8_t* in, std::size_t length, std::uint8_t* out, std::uint8_t* tag);
    // False when the tag does not match (or OpenSSL fails); `out` then holds
    // bytes that must not be used.
    [[nodiscard]] bool Open(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad,
                            const std::uint8_t* in, std::size_t length, const std::uint8_t* tag, std::uint8_t* out);

    // Frees the context, which wipes the key schedule.
    void Destroy();

private:
    bool Run(std::span<const std::uint8_t, NONCE_SIZE> nonce, std::span<const std::uint8_t> aad, const std::uint8_t* in,
             std::size_t length, std::uint8_t* out);

    CipherContextPtr context_;
    bool encrypt_ = true;
};

}  // namespace engine
