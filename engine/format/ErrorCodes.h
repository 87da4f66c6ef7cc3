#pragma once
#include <cstdint>

namespace engine {

// A catalogue code: the number of the message that describes a failing step.
// 0 means the step succeeded.
using ErrorCode = std::uint32_t;

namespace code {
inline constexpr ErrorCode NONE = 0;

// Cryptographic steps.
inline constexpr ErrorCode PROVIDER_UNAVAILABLE = 1000;  // no provider row could be opened
inline constexpr ErrorCode HASH_CREATE = 1001;           // SHA-512 (set-up) or SHA-1 / MAC (per file)
inline constexpr ErrorCode PASSWORD_HASH = 1002;         // password bytes could not be hashed
inline constexpr ErrorCode SALT_GENERATE = 1003;
inline constexpr ErrorCode SALT_HASH = 1004;
inline constexpr ErrorCode HASH_SIZE = 1005;          // hash length query
inline constexpr ErrorCode HASH_VALUE_LENGTH = 1006;  // hash value length query
inline constexpr ErrorCode HASH_VALUE_READ = 1007;    // hash value read
inline constexpr ErrorCode KEY_DERIVE = 1008;
inline constexpr ErrorCode KEY_PADDING = 1009;
inline constexpr ErrorCode IV_GENERATE = 1010;
inline constexpr ErrorCode KEY_IV = 1011;
inline constexpr ErrorCode KEY_MODE = 1012;
inline constexpr ErrorCode CHUNK_HASH = 1013;
inline constexpr ErrorCode HASH_DUPLICATE = 1015;
inline constexpr ErrorCode CHUNK_DECRYPT = 1016;
inline constexpr ErrorCode PASSWORD_MISMATCH = 1017;
inline constexpr ErrorCode DIGEST_MISMATCH = 1018;
inline constexpr ErrorCode DIGEST_DECRYPT = 1019;

// Files.
inline constexpr ErrorCode INPUT_OPEN = 3000;
inline constexpr ErrorCode OUTPUT_CREATE = 3001;
inline constexpr ErrorCode FILE_SIZE = 3002;
inline constexpr ErrorCode OUTPUT_WRITE = 3003;  // decryption: plain output
inline constexpr ErrorCode INPUT_READ = 3004;    // encryption: a plain chunk; decryption: the 7 fixed bytes
inline constexpr ErrorCode NOT_A_CONTAINER = 3005;
inline constexpr ErrorCode UNSUPPORTED_VERSION = 3006;
inline constexpr ErrorCode WRITE_FIXED_BYTES = 3010;
inline constexpr ErrorCode WRITE_SIGNATURE = 3011;
inline constexpr ErrorCode WRITE_CONTAINER_ID = 3012;
inline constexpr ErrorCode WRITE_IV = 3013;
inline constexpr ErrorCode WRITE_SALT = 3014;
inline constexpr ErrorCode WRITE_PASSWORD_CHECK = 3015;
inline constexpr ErrorCode WRITE_CIPHERTEXT = 3016;
inline constexpr ErrorCode WRITE_DIGEST_BLOCK = 3017;  // also: closing the container
inline constexpr ErrorCode CHUNK_ENCRYPT = 3018;
inline constexpr ErrorCode DIGEST_ENCRYPT = 3019;
inline constexpr ErrorCode READ_SIGNATURE = 3020;
inline constexpr ErrorCode READ_CONTAINER_ID = 3021;
inline constexpr ErrorCode READ_IV = 3022;
inline constexpr ErrorCode READ_SALT = 3023;
inline constexpr ErrorCode READ_PASSWORD_CHECK = 3024;
inline constexpr ErrorCode READ_CIPHERTEXT = 3025;
inline constexpr ErrorCode READ_DIGEST_BLOCK = 3026;
// A folder below a selected one that cannot be listed: its files are not known.
inline constexpr ErrorCode FOLDER_READ = 3060;
}  // namespace code

}  // namespace engine
