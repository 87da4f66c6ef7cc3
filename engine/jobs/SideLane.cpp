#include "engine/jobs/SideLane.h"

#include <pthread.h>
#include <signal.h>

#include <cassert>
#include <system_error>

namespace engine {
namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Up to about a tenth of a millisecond of spinning, depending on the
// processor: a block of the pipeline takes several tenths, and waking a
// sleeping thread costs tens of microseconds on a virtual machine.
constexpr int SPIN_ROUNDS = 4000;

}  // namespace

SideLane::SideLane() {
    try {
        thread_ = std::thread(&SideLane::Loop, this);
    } catch (const std::system_error&) {
        // No thread: tasks run on the caller's thread.
    }
}

SideLane::~SideLane() {
    Wait();
    if (thread_.joinable()) {
        state_.store(Stopping, std::memory_order_release);
        state_.notify_one();
        thread_.join();
    }
}

std::uint32_t SideLane::AwaitChange(std::uint32_t from) {
    for (int i = 0; i < SPIN_ROUNDS; ++i) {
        const std::uint32_t now = state_.load(std::memory_order_acquire);
        if (now != from) return now;
        CpuRelax();
    }
    std::uint32_t now = state_.load(std::memory_order_acquire);
    while (now == from) {
        state_.wait(from, std::memory_order_acquire);
        now = state_.load(std::memory_order_acquire);
    }
    return now;
}

void SideLane::Start(Task& task) {
    assert(state_.load(std::memory_order_relaxed) == Idle);
    if (!thread_.joinable()) {
        task.RunOnLane();
        return;
    }
    task_ = &task;
    state_.store(Posted, std::memory_order_release);
    state_.notify_one();
}

void SideLane::Wait() {
    if (!thread_.joinable()) return;
    if (state_.load(std::memory_order_acquire) == Idle) return;
    AwaitChange(Posted);
}

void SideLane::Loop() {
    // Named for the tools that list threads (top -H, perf).
    ::pthread_setname_np(::pthread_self(), "sealbrook-lane");
    // Signals (Ctrl-C in the command-line tool) are for the job's thread,
    // which may be waiting at a prompt that the signal must interrupt.
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    // Only this thread moves the state from Posted to Idle, and only the
    // worker from Idle to Posted or Stopping: at most one side ever waits.
    while (AwaitChange(Idle) == Posted) {
        task_->RunOnLane();
        state_.store(Idle, std::memory_order_release);
        state_.notify_one();
    }
}

}  // namespace engine
