#include "engine/crypto/TestSeam.h"

#include <atomic>

namespace engine::testing {
namespace {

constexpr unsigned kStepCount = static_cast<unsigned>(Step::Count);

// Per step: 0 = never fails, else 1 + the passes left before it fails.
// Zero-initialised, so the seam is off before any constructor runs.
std::atomic<unsigned long> gPassesLeft[kStepCount] = {};
std::atomic<bool> gAnyFailure {false};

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

}  // namespace engine::testing
