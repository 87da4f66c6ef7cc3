#include "engine/progress/JobProgress.h"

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

std::int32_t SaturateToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

JobProgress::JobProgress(JobWindow& window, ProgressKind kind, int fileCount, TickSource ticks)
    : window_(window), kind_(kind), ticks_(std::move(ticks)), jobStartTime_(ticks_()), fileCount_(fileCount) {
    assert(fileCount >= 0);
}

messages::MessageId JobProgress::TitleId() const {
    return kind_ == ProgressKind::Encryption ? messages::msg::TITLE_ENCRYPTION : messages::msg::TITLE_DECRYPTION;
}

void JobProgress::StartFileData() {
    filePercent_ = 0;
    lastRefreshTime_ = ticks_();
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

std::int32_t JobProgress::ComputeEstimate(std::uint32_t seconds, std::uint64_t fileSize) const {
    // Single precision on purpose: the estimate shown must be the same whole
    // seconds as the tool has always shown.
    const float ratio = static_cast<float>(bytesDone_) / static_cast<float>(fileSize);
    const float t = static_cast<float>(seconds);
    const float x = t - (1.0f / ratio) * t;
    std::int64_t truncated = 0;
    if (std::isfinite(x)) {
        // Out-of-range values would make the conversion undefined.
        if (x >= 9.2e18f) truncated = std::numeric_limits<std::int64_t>::max();
        else if (x <= -9.2e18f) truncated = std::numeric_limits<std::int64_t>::min();
        else truncated = static_cast<std::int64_t>(x);
    }
    // Computed wide and saturated where the 32-bit sum would overflow.
    const std::int64_t e = static_cast<std::int64_t>(etaBase_) - SaturateToInt32(truncated) +
                           static_cast<std::int64_t>(SaturateToInt32(seconds));
    return SaturateToInt32(e);
}

bool JobProgress::AfterChunk(int row, std::string_view inputPath, std::uint64_t fileSize, std::uint64_t remaining) {
    filePercent_ = ComputeFilePercent(fileSize, remaining);
    const std::uint32_t now = ticks_();
    if (static_cast<std::uint32_t>(now - lastRefreshTime_) <= REFRESH_INTERVAL && remaining != 0 &&
        filePercent_ <= lastShownPercent_) {
        return false;
    }

    const std::uint32_t t = static_cast<std::uint32_t>(now - jobStartTime_) / 1000u;
    lastElapsed_ = {static_cast<std::int32_t>(t / 3600u), static_cast<std::int32_t>((t % 3600u) / 60u),
                    static_cast<std::int32_t>(t % 60u)};
    lastEstimate_ = ComputeEstimate(t, fileSize);

    assert(fileCount_ > 0);
    const double overall = static_cast<double>(filePercent_) / static_cast<double>(fileCount_) + overallBase_;

    ProgressReport report;
    report.row = row;
    report.fileName = std::string(platform::FindFileName(inputPath));
    report.fileIndex = startedCount_;
    report.fileCount = fileCount_;
    report.filePercent = static_cast<std::uint32_t>(filePercent_);
    report.overallPercent = static_cast<std::uint64_t>(overall);
    report.elapsed = lastElapsed_;
    report.estimate = SplitSeconds(lastEstimate_);
    report.titleId = TitleId();
    window_.ReportProgress(report);

    // The progress point: hold while the Cancel question is open, then look
    // at the cancel.
    window_.pauseRequested.WaitWhileSet();
    if (window_.cancelRequested.IsSet()) return true;

    lastRefreshTime_ = ticks_();
    lastShownPercent_ = filePercent_;
    return false;
}

void JobProgress::FinishFile() {
    assert(fileCount_ > 0);
    overallBase_ += static_cast<double>(filePercent_) / static_cast<double>(fileCount_);
    etaBase_ = SaturateToInt32(static_cast<std::int64_t>(etaBase_) + lastEstimate_);
}

void JobProgress::DeclineOverwrite(int row, std::string_view inputPath) {
    assert(fileCount_ > 0);
    overallBase_ = overallBase_ + 100.0 / static_cast<double>(fileCount_);
    ++completedCount_;

    SkipReport report;
    report.row = row;
    report.overallPercent = static_cast<std::uint64_t>(overallBase_);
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
