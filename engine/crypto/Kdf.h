#pragma once
// Key derivation for format 5: scrypt and HKDF-SHA-256 through OpenSSL's
// EVP_KDF, fetched from the job's provider.
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

class Provider;

struct ScryptParameters {
    std::uint8_t log2N = 0;
    std::uint32_t r = 0;
    std::uint32_t p = 0;
};

// The memory scrypt needs for these parameters (what `maxmem` must allow).
std::uint64_t ScryptMemory(const ScryptParameters& parameters);

// scrypt(password, salt, N = 2^log2N, r, p) into `out`, with `maxmem` set to
// exactly what the parameters need. False on any failure.
[[nodiscard]] bool Scrypt(const Provider& provider, std::span<const std::uint8_t> password,
                          std::span<const std::uint8_t> salt, const ScryptParameters& parameters,
                          std::span<std::uint8_t> out);

// HKDF-SHA-256 (extract and expand) with no salt into `out`.
[[nodiscard]] bool HkdfSha256(const Provider& provider, std::span<const std::uint8_t> ikm, std::string_view info,
                              std::span<std::uint8_t> out);
// The same with a salt for the extract step.
[[nodiscard]] bool HkdfSha256(const Provider& provider, std::span<const std::uint8_t> ikm,
                              std::span<const std::uint8_t> salt, std::string_view info, std::span<std::uint8_t> out);

}  // namespace engine
