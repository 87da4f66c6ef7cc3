#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace engine {

// A byte that goes from 0 to 1 once and never back. Set by atomic exchange,
// which publishes everything the setter wrote before it. Lock-free, so a
// signal handler may set it too.
class SetOnceFlag {
public:
    // True when this call was the one that set it.
    bool Set() noexcept { return value_.exchange(1, std::memory_order_acq_rel) == 0; }
    bool IsSet() const noexcept { return value_.load(std::memory_order_acquire) != 0; }

private:
    std::atomic<std::uint8_t> value_ {0};
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
};

// The window's request that the worker hold at its next progress point (while
// the Cancel question is open). Clearing it wakes a worker that waits. A
// window that cancels sets the cancel flag before it clears this one, so the
// worker finds the cancel at the same point.
class PauseFlag {
public:
    void Set() {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    void Clear() {
        {
            std::lock_guard lock(mutex_);
            set_ = false;
        }
        cleared_.notify_all();
    }
    bool IsSet() const {
        std::lock_guard lock(mutex_);
        return set_;
    }
    // Returns at once when the flag is clear, else when it is cleared.
    void WaitWhileSet() const {
        std::unique_lock lock(mutex_);
        cleared_.wait(lock, [this] { return !set_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cleared_;
    bool set_ = false;
};

}  // namespace engine
