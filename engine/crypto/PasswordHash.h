#pragma once
#include <string_view>

#include "engine/crypto/Hash.h"
#include "engine/crypto/Provider.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ErrorCodes.h"

namespace engine {

// HashPassword, the set-up of a job's legacy password hash: creates the
// SHA-512 `passwordHash` (1001), converts the UTF-8 password to the ANSI code
// page's bytes and feeds them (1002; also when they do not fit 259 bytes or
// the code page is unusable). With `newSalt` (encryption) it then draws the
// salt (1003) and feeds it (1004). The password bytes are wiped on every
// path. On failure `passwordHash` is destroyed.
[[nodiscard]] ErrorCode HashPassword(const Provider& provider, std::string_view password, Hash& passwordHash,
                                     Salt* newSalt = nullptr);

// Decryption, per container: duplicates `passwordHash` (1015) and feeds the
// container's salt to the copy (1004).
[[nodiscard]] ErrorCode SaltPasswordHash(const Hash& passwordHash, const Salt& salt, Hash& saltedCopy);

// Compares a stored check value with a computed one in constant time.
// False also when the lengths differ.
[[nodiscard]] bool CheckValuesMatch(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> computed);

}  // namespace engine
