#pragma once
#include <cstdint>
#include <string_view>

#include "messages/MessageTable.h"
#include "engine/progress/TickSource.h"
#include "engine/window/JobWindow.h"

namespace engine {

enum class ProgressKind { Encryption, Decryption };

// The progress bookkeeping of one job, owned by the job on the worker
// thread. It decides when the window is refreshed (at most every 250 ms of
// work, at every new percentage point, at each file's last chunk), computes
// the overall percentage, the elapsed time and the estimate, and is the one
// place where the worker holds for the Cancel question and notices a cancel.
class JobProgress {
public:
    static constexpr std::uint32_t REFRESH_INTERVAL = 250;  // milliseconds

    // The start of the job.
    JobProgress(JobWindow& window, ProgressKind kind, int fileCount, TickSource ticks = SystemTicks());

    // The start of a file, before anything else of it is done.
    void StartFile() { ++startedCount_; }
    // The start of a file's data, once its header has been handled.
    void StartFileData();
    // A chunk of n data bytes is about to be handled.
    void AddChunkBytes(std::uint64_t n) { bytesDone_ += n; }

    // After every data chunk, once it has been written. `fileSize` is the
    // input's size (plain file or container), `remaining` the data bytes not
    // yet handled. Returns true when the user has cancelled.
    bool AfterChunk(int row, std::string_view inputPath, std::uint64_t fileSize, std::uint64_t remaining);
    // The end of a file that completed or was cancelled.
    void FinishFile();
    // The output exists and the user chose to keep it: the file counts as
    // complete and the window shows it so.
    void DeclineOverwrite(int row, std::string_view inputPath);

    void CountCompleted() { ++completedCount_; }
    void CountFailed() { ++failedCount_; }
    // The three counters to the window.
    void RefreshCounters();

    messages::MessageId TitleId() const;

    int fileCount() const { return fileCount_; }
    int startedCount() const { return startedCount_; }
    int completedCount() const { return completedCount_; }
    int failedCount() const { return failedCount_; }
    std::uint64_t bytesDone() const { return bytesDone_; }
    std::uint64_t filePercent() const { return filePercent_; }
    double overallBase() const { return overallBase_; }
    std::int32_t etaBase() const { return etaBase_; }

private:
    std::uint64_t ComputeFilePercent(std::uint64_t fileSize, std::uint64_t remaining) const;
    std::int32_t ComputeEstimate(std::uint32_t seconds, std::uint64_t fileSize) const;

    JobWindow& window_;
    ProgressKind kind_;
    TickSource ticks_;

    std::uint32_t jobStartTime_;
    int fileCount_;
    int startedCount_ = 0;
    int completedCount_ = 0;
    int failedCount_ = 0;
    // 64-bit: a job over 4 GiB must not wrap the estimate's ratio.
    std::uint64_t bytesDone_ = 0;
    std::uint64_t filePercent_ = 0;
    std::uint64_t lastShownPercent_ = 0;
    std::uint32_t lastRefreshTime_ = 0;
    double overallBase_ = 0;
    TimeParts lastElapsed_;
    std::int32_t lastEstimate_ = 0;
    std::int32_t etaBase_ = 0;
};

}  // namespace engine
