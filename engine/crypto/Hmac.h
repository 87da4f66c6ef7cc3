#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/OpenSslOwners.h"

namespace engine {

class Provider;

inline constexpr std::size_t HMAC_SHA256_SIZE = 32;

// An HMAC-SHA-256 computation in progress.
class HmacSha256 {
public:
    HmacSha256() = default;
    HmacSha256(HmacSha256&&) noexcept = default;
    HmacSha256& operator=(HmacSha256&&) noexcept = default;
    ~HmacSha256() { Destroy(); }

    [[nodiscard]] bool Create(const Provider& provider, std::span<const std::uint8_t> key);
    [[nodiscard]] bool Update(const void* data, std::size_t length);
    // Finishes the MAC into `tag`; the object takes no more bytes.
    [[nodiscard]] bool Finish(std::span<std::uint8_t, HMAC_SHA256_SIZE> tag);

    bool IsOpen() const { return context_ != nullptr; }
    void Destroy();

private:
    MacPtr mac_;
    MacContextPtr context_;
    bool finished_ = false;
};

}  // namespace engine
