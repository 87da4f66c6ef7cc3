#include "engine/progress/TickSource.h"

#include "platform/Ticks.h"

namespace engine {

TickSource SystemTicks() { return &platform::TickCount; }

}  // namespace engine
