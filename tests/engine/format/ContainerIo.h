#pragma once
// Test-only: whole containers through the format's step objects, in the
// order the jobs call them, without a window, progress or temporary files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/format/ContainerFormat.h"
#include "engine/format/ErrorCodes.h"

namespace engine {
class EncryptionKeys;
class DecryptionKeys;
}  // namespace engine

namespace testio {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path);
void WriteAll(const std::string& path, const Bytes& bytes);

// Encrypts `plainPath` into `containerPath` with the job's keys.
engine::ErrorCode EncryptFile(engine::EncryptionKeys& keys, const std::string& plainPath,
                              const std::string& containerPath);
// Decrypts `containerPath`; `plain` receives the plain bytes only when every
// check passed (a failed container gives no output, as in the jobs).
engine::ErrorCode DecryptFile(engine::DecryptionKeys& keys, const std::string& containerPath, Bytes& plain);

// Convenience: a whole job of one file each. Format 5 containers take the
// lowest scrypt cost readers accept unless `kdfCost` says otherwise, so that
// the tests stay quick.
engine::ErrorCode EncryptBytes(const Bytes& plain, const std::string& password, const std::string& containerPath,
                               bool legacy, std::uint8_t kdfCost = engine::KDF_COST_MIN);
engine::ErrorCode DecryptBytes(const std::string& containerPath, const std::string& password, Bytes& plain);

}  // namespace testio
