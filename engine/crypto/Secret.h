#pragma once
// Buffers for secrets (password bytes, salts, IVs, keys, hash values): kept
// out of core dumps, zero at construction, wiped with OPENSSL_cleanse when
// wiped explicitly, moved from, reassigned or destroyed, so no path out
// leaves them in memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include <openssl/crypto.h>

#include "platform/SecretMemory.h"

namespace engine {

template <std::size_t N>
class SecretArray {
public:
    // In memory that core dumps leave out, locked where the limit allows
    // (small arrays share pages); throws std::bad_alloc without memory.
    SecretArray() : bytes_(Allocate()) {}
    SecretArray(const SecretArray& other) : SecretArray() { std::memcpy(bytes_, other.bytes_, N); }
    SecretArray& operator=(const SecretArray& other) {
        if (this != &other) std::memcpy(bytes_, other.bytes_, N);
        return *this;
    }
    ~SecretArray() { platform::FreeSecret(bytes_, N); }

    void Wipe() { OPENSSL_cleanse(bytes_, N); }

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    static constexpr std::size_t size() { return N; }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
    std::span<std::uint8_t, N> span() { return std::span<std::uint8_t, N>(bytes_, N); }
    std::span<const std::uint8_t, N> span() const { return std::span<const std::uint8_t, N>(bytes_, N); }

private:
    static std::uint8_t* Allocate() {
        auto* bytes = static_cast<std::uint8_t*>(platform::AllocateSecret(N));
        if (bytes == nullptr) throw std::bad_alloc();
        return bytes;
    }

    std::uint8_t* bytes_;
};

using Salt = SecretArray<16>;
using Iv = SecretArray<16>;

// A secret of any length, in memory of its own that core dumps leave out and
// that is locked in memory where the limit allows.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(std::size_t size);
    SecretBytes(std::span<const std::uint8_t> bytes);
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes() { Wipe(); }

    // Zeroes and frees the bytes; the size becomes 0.
    void Wipe();

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const std::uint8_t> span() const { return {bytes_, size_}; }

private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
