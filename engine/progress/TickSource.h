#pragma once
#include <cstdint>
#include <functional>

namespace engine {

// Where the progress bookkeeping reads the time: milliseconds, wrapping at
// 2^32. The real one is platform::TickCount; tests pass a clock they move.
using TickSource = std::function<std::uint32_t()>;

TickSource SystemTicks();

}  // namespace engine
