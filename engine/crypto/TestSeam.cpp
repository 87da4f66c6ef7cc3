#include "engine/crypto/TestSeam.h"

#include <atomic>

#include "engine/format/ContainerFormat.h"

namespace engine::testing {
namespace {

constexpr unsigned kStepCount = static_cast<unsigned>(Step::Count);

// Per step: 0 = never fails, else 1 + the passes left before it fails.
// Zero-initialised, so the seam is off before any constructor runs.
std::atomic<unsigned long> gPassesLeft[kStepCount] = {};
std::atomic<bool> gAnyFailure {false};
std::atomic<std::uint8_t> gWrittenCost {0};

}  // namespace

void FailStep(Step step, unsigned passes) {
    gPassesLeft[static_cast<unsigned>(step)].store(static_cast<unsigned long>(passes) + 1);
    gAnyFailure.store(true);
}

void ClearStepFailures() {
    for (auto& p : gPassesLeft) p.store(0);
    gAnyFailure.store(false);
}

bool StepFails(Step step) {
    if (!gAnyFailure.load(std::memory_order_relaxed)) return false;
    auto& left = gPassesLeft[static_cast<unsigned>(step)];
    unsigned long value = left.load();
    while (true) {
        if (value == 0) return false;
        if (value == 1) return true;
        if (left.compare_exchange_weak(value, value - 1)) return false;
    }
}

void SetWrittenKdfCost(std::uint8_t cost) { gWrittenCost.store(cost); }

std::uint8_t WrittenKdfCost() {
    const std::uint8_t cost = gWrittenCost.load();
    return cost == 0 ? KDF_COST_WRITTEN : cost;
}

}  // namespace engine::testing
