#include "engine/progress/JobProgress.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "messages/Catalogue.h"
#include "platform/Paths.h"

namespace engine {
namespace {

TimeParts SplitSeconds(std::int32_t total) {
    // Signed division: a negative estimate shows negative parts rather than
    // a huge number.
    return {total / 3600, (total % 3600) / 60, total % 60};
}

}  // namespace

JobProgress::JobProgress(JobWindow& window, ProgressKind kind, int fileCount, TickSource ticks)
    : window_(window),
      kind_(kind),
      ticks_(std::move(ticks)),
      jobStartTime_(ticks_()),
      fileCount_(fileCount),
      workStartTime_(jobStartTime_) {
    assert(fileCount >= 0);
}

void JobProgress::StartWork() {
    workStartTime_ = ticks_();
    pausedMs_ = 0;
    paused_ = false;
}

void JobProgress::PauseWork() {
    if (paused_) return;
    paused_ = true;
    pauseStartTime_ = ticks_();
}

void JobProgress::ResumeWork() {
    if (!paused_) return;
    paused_ = false;
    pausedMs_ += static_cast<std::uint32_t>(ticks_() - pauseStartTime_);
}

std::uint64_t JobProgress::WorkMs(std::uint32_t now) const {
    const std::uint64_t since = static_cast<std::uint32_t>(now - workStartTime_);
    return since > pausedMs_ ? since - pausedMs_ : 0;
}

messages::MessageId JobProgress::TitleId() const {
    return kind_ == ProgressKind::Encryption ? messages::msg::TITLE_ENCRYPTION : messages::msg::TITLE_DECRYPTION;
}

void JobProgress::StartFileData() {
    filePercent_ = 0;
    fileReported_ = false;
    lastRefreshTime_ = ticks_();
    fileWorkStartMs_ = WorkMs(lastRefreshTime_);
}

std::uint64_t JobProgress::ComputeFilePercent(std::uint64_t fileSize, std::uint64_t remaining) const {
    assert(remaining <= fileSize);
    if (kind_ == ProgressKind::Encryption) {
        assert(fileSize > 0);
        return (fileSize - remaining) * 100 / fileSize;
    }
    // A container's data starts after 163 bytes, so at least that much is
    // done whenever a chunk was handled; the constant 100 makes the first
    // value a little above 0 and the last one exactly 100.
    assert(fileSize > 100 && fileSize - remaining >= 100);
    return (fileSize - remaining - 100) * 100 / (fileSize - 100);
}

double JobProgress::FileFractionDone(std::uint64_t fileSize, std::uint64_t remaining) const {
    if (kind_ == ProgressKind::Encryption)
        return fileSize == 0 ? 1.0 : static_cast<double>(fileSize - remaining) / static_cast<double>(fileSize);
    return fileSize <= 100 ? 1.0
                           : static_cast<double>(fileSize - remaining - 100) / static_cast<double>(fileSize - 100);
}

std::int32_t JobProgress::ComputeEstimate(std::uint32_t now, double fractionDone) const {
    const std::uint64_t workNow = WorkMs(now);
    double endMs = static_cast<double>(workNow);
    // Before any of the file is done nothing is known beyond "not yet".
    if (fractionDone > 0.0 && fractionDone < 1.0) {
        const double fileMs = static_cast<double>(workNow - std::min(workNow, fileWorkStartMs_));
        endMs = static_cast<double>(fileWorkStartMs_) + fileMs / fractionDone;
    }
    const double seconds = std::floor(endMs / 1000.0 + 0.5);
    if (!(seconds < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

std::uint64_t JobProgress::OverallPercent() const {
    assert(fileCount_ > 0);
    return (percentSum_ + filePercent_) / static_cast<std::uint64_t>(fileCount_);
}

void JobProgress::Report(int row, std::string_view inputPath, std::uint32_t now) {
    const std::uint32_t t = static_cast<std::uint32_t>(now - jobStartTime_) / 1000u;
    lastElapsed_ = {static_cast<std::int32_t>(t / 3600u), static_cast<std::int32_t>((t % 3600u) / 60u),
                    static_cast<std::int32_t>(t % 60u)};

    ProgressReport report;
    report.row = row;
    report.fileName = std::string(platform::FindFileName(inputPath));
    report.fileIndex = startedCount_;
    report.fileCount = fileCount_;
    report.filePercent = static_cast<std::uint32_t>(filePercent_);
    report.overallPercent = OverallPercent();
    report.elapsed = lastElapsed_;
    report.estimate = SplitSeconds(lastEstimate_);
    report.titleId = TitleId();
    window_.ReportProgress(report);
    fileReported_ = true;
}

bool JobProgress::AfterChunk(int row, std::string_view inputPath, std::uint64_t fileSize, std::uint64_t remaining) {
    filePercent_ = ComputeFilePercent(fileSize, remaining);
    const std::uint32_t now = ticks_();
    if (static_cast<std::uint32_t>(now - lastRefreshTime_) <= REFRESH_INTERVAL && remaining != 0 &&
        filePercent_ <= lastShownPercent_) {
        return false;
    }

    lastEstimate_ = ComputeEstimate(now, FileFractionDone(fileSize, remaining));
    Report(row, inputPath, now);

    // The progress point: hold while the Cancel question is open, then look
    // at the cancel. The work's clock stands still while it holds.
    if (window_.pauseRequested.IsSet()) {
        PauseWork();
        window_.pauseRequested.WaitWhileSet();
        ResumeWork();
    }
    if (window_.cancelRequested.IsSet()) return true;

    lastRefreshTime_ = ticks_();
    lastShownPercent_ = filePercent_;
    return false;
}

void JobProgress::FinishFile() {
    assert(fileCount_ > 0);
    percentSum_ += filePercent_;
}

void JobProgress::CompleteFile(int row, std::string_view inputPath) {
    if (!fileReported_ || filePercent_ != 100) {
        // Nothing was shown of this file's end (no data): its bar, its
        // finish time and the overall share now.
        filePercent_ = 100;
        const std::uint32_t now = ticks_();
        lastEstimate_ = ComputeEstimate(now, 1.0);
        Report(row, inputPath, now);
    }
    FinishFile();
}

void JobProgress::DeclineOverwrite(int row, std::string_view inputPath) {
    assert(fileCount_ > 0);
    percentSum_ += 100;
    ++completedCount_;

    SkipReport report;
    report.row = row;
    report.overallPercent = percentSum_ / static_cast<std::uint64_t>(fileCount_);
    report.fileName = std::string(platform::FindFileName(inputPath));
    report.fileIndex = startedCount_;
    report.fileCount = fileCount_;
    report.titleId = TitleId();
    report.completedCount = completedCount_;
    report.remainingCount = fileCount_ - startedCount_;
    report.elapsed = lastElapsed_;
    window_.ReportFileSkipped(report);
}

void JobProgress::RefreshCounters() {
    window_.RefreshCounters(completedCount_, fileCount_ - startedCount_, failedCount_);
}

}  // namespace engine
