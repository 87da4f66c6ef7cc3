#pragma once
#include <cstdint>

namespace platform {

// Milliseconds from an arbitrary start, wrapping at 2^32 like the tick
// counter the progress rules were written for; differences are taken in
// unsigned 32-bit arithmetic.
std::uint32_t TickCount();

}  // namespace platform
