#pragma once
#include <cstddef>

namespace platform {

// Fills the buffer with bytes from OpenSSL's CSPRNG. False on failure.
[[nodiscard]] bool RandomBytes(void* buffer, std::size_t count);

}  // namespace platform
