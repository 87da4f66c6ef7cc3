#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

namespace engine {

// A second thread beside a job's worker thread, running one task at a time
// for it: the worker starts a task, does its own share of the work, then
// waits for the task. Everything the worker wrote before Start is visible
// to the task, and everything the task wrote is visible to the worker once
// Wait has returned; between the two, the task's data belongs to the task.
//
// When no thread can be started, Start runs the task at once on the caller's
// thread: slower, with the same results.
class SideLane {
public:
    class Task {
    public:
        virtual void RunOnLane() noexcept = 0;

    protected:
        ~Task() = default;
    };

    SideLane();
    SideLane(const SideLane&) = delete;
    SideLane& operator=(const SideLane&) = delete;
    // Waits for a started task, then ends the thread.
    ~SideLane();

    // The lane must be idle (every Start followed by its Wait).
    void Start(Task& task);
    // Returns once the started task has run (at once when none was started).
    void Wait();

    bool HasThread() const { return thread_.joinable(); }

private:
    enum State : std::uint32_t { Idle, Posted, Stopping };

    void Loop();
    // Returns the state once it differs from `from`: a short spin first (the
    // other side is usually about to finish), then a sleep in the kernel.
    std::uint32_t AwaitChange(std::uint32_t from);

    std::atomic<std::uint32_t> state_ {Idle};
    Task* task_ = nullptr;  // written before Posted is stored, read after it is seen
    std::thread thread_;
};

}  // namespace engine
