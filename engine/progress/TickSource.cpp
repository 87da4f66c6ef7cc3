#include "engine/progress/TickSource.h"

#include <time.h>

#include "platform/Ticks.h"

namespace engine {
namespace {

// The jobs read the clock after every 512-byte chunk. The coarse monotonic
// clock (the same timeline, a few milliseconds' resolution, like the tick
// counter the progress rules were written for) is a memory read; a full
// clock reading costs ten times more, which shows at a gigabyte a second.
std::uint32_t CoarseTicks() {
    timespec ts {};
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return platform::TickCount();
    const std::uint64_t ms =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

}  // namespace

TickSource SystemTicks() { return &CoarseTicks; }

}  // namespace engine
