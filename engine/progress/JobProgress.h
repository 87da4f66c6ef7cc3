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
//
// A row's estimate is the time, counted from the start of the work, at which
// that file is expected to be done; once it is done, the time it was done.
// The work's clock starts after the key set-up (StartWork) and stands still
// while the job waits for the user (a question, an error box, the Cancel
// question).
class JobProgress {
public:
    static constexpr std::uint32_t REFRESH_INTERVAL = 250;  // milliseconds

    // The start of the job.
    JobProgress(JobWindow& window, ProgressKind kind, int fileCount, TickSource ticks = SystemTicks());

    // The key set-up is done: the work's clock starts now.
    void StartWork();
    // Around a wait for the user: the work's clock stands still meanwhile.
    void PauseWork();
    void ResumeWork();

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
    // The end of a file that completed: FinishFile, with the file counted
    // whole. A file with no data to show (an empty file) gets its bar at
    // 100 % and its finish time here.
    void CompleteFile(int row, std::string_view inputPath);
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
    double overallBase() const { return static_cast<double>(percentSum_) / static_cast<double>(fileCount_); }

private:
    std::uint64_t ComputeFilePercent(std::uint64_t fileSize, std::uint64_t remaining) const;
    double FileFractionDone(std::uint64_t fileSize, std::uint64_t remaining) const;
    // The work's milliseconds at tick `now`.
    std::uint64_t WorkMs(std::uint32_t now) const;
    // When the file is expected to be done, in work seconds.
    std::int32_t ComputeEstimate(std::uint32_t now, double fractionDone) const;
    std::uint64_t OverallPercent() const;
    void Report(int row, std::string_view inputPath, std::uint32_t now);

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
    // The sum of the shares of the files done so far, in percent of a file:
    // whole numbers, so a job whose files all complete ends at exactly 100.
    std::uint64_t percentSum_ = 0;
    TimeParts lastElapsed_;
    std::int32_t lastEstimate_ = 0;
    // The work's clock: its start, the milliseconds it stood still, and the
    // tick a pause began at.
    std::uint32_t workStartTime_;
    std::uint64_t pausedMs_ = 0;
    std::uint32_t pauseStartTime_ = 0;
    bool paused_ = false;
    std::uint64_t fileWorkStartMs_ = 0;
    bool fileReported_ = false;
};

}  // namespace engine
