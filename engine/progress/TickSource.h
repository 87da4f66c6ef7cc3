#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Where the progress bookkeeping reads the time: milliseconds, wrapping at
// 2^32. The real one reads the coarse monotonic clock (platform::TickCount
// where there is none); tests pass a clock they move.
using TickSource = std::function<std::uint32_t()>;

TickSource SystemTicks();

}  // namespace engine
