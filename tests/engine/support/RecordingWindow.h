#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "messages/ErrorBox.h"
#include "engine/window/JobWindow.h"

namespace testsupport {

// A job window that records every operation in order, for the tests of the
// jobs and the progress bookkeeping. Answers the overwrite question through
// `overwriteAnswer` (default: No) and lets a test act at each refresh
// through `onProgress` (for instance to cancel during a given file).
class RecordingWindow : public engine::JobWindow {
public:
    struct Counters {
        int completed;
        int remaining;
        int failed;
        friend bool operator==(const Counters&, const Counters&) = default;
    };

    void SetRowProgress(int row, std::uint32_t percent) override;
    void UpdateTrayTip(const std::string& text) override;
    void ReportFileStarted(int row) override;
    void ReportProgress(const engine::ProgressReport& report) override;
    void ReportFileSkipped(const engine::SkipReport& report) override;
    void ReportFileCompleted(int row) override;
    void ReportFileFailed(int row, const engine::PERROR_TYPES_T& error) override;
    void RefreshCounters(int completed, int remaining, int failed) override;
    void ReportJobFinished(messages::MessageId jobEndId) override;
    void SetBackgroundBitmap(int picture) override;
    bool AskOverwrite(const std::string& fileName) override;
    void ReplaceRows() override;
    void AppendRows(const std::vector<engine::InputRow>& rows) override;
    void ReportSkippedContainers(int count) override;
    bool AskPasswordAgain() override;
    void ReportFileRefused(int row) override;

    // One line per operation, e.g. "started 0", "progress 0 100 100",
    // "skipped 1 50", "completed 0", "failed 1 3000", "counters 1 2 0",
    // "finished 47", "ask a.txt.sbk", "failed 1 3000".
    std::vector<std::string> events;

    std::vector<engine::ProgressReport> progress;
    std::vector<engine::SkipReport> skips;
    std::vector<std::pair<int, engine::PERROR_TYPES_T>> failures;  // row, error
    std::vector<std::string> failureTexts;                         // as the box shows them
    std::vector<Counters> counters;
    std::vector<std::string> questions;  // file names asked about
    std::vector<messages::MessageId> jobEnds;
    std::map<int, std::string> rowState;  // "Processing", "Complete", "Failure"
    std::map<int, std::uint32_t> rowProgress;
    std::string trayTip;
    // The rows a job listed after ReplaceRows, and the size of each batch.
    std::vector<engine::InputRow> rows;
    std::vector<std::size_t> rowBatches;
    int rowReplacements = 0;
    int skippedContainers = -1;  // -1: never reported
    int background = 0;

    // The answers to AskPasswordAgain in turn ("retry" events): each puts
    // its password in `password`; none left gives up. `onRetry` lets a test
    // act while the question is open (change the folder, cancel).
    std::vector<std::string> passwordsAgain;
    std::function<void(RecordingWindow& window)> onRetry;

    std::function<bool(const std::string& fileName)> overwriteAnswer;
    std::function<void(RecordingWindow& window, const engine::ProgressReport& report)> onProgress;
    // Called while the failure's box would be open (the worker waits).
    std::function<void(RecordingWindow& window, int row)> onFailure;

    // The number of events that start with the given word.
    int Count(const std::string& word) const;
    // The codes of the failures in order.
    std::vector<unsigned> FailureCodes() const;
};

// An error box presenter that records the boxes instead of showing them;
// installed for its lifetime.
class RecordingErrorBoxes : public messages::ErrorBoxPresenter {
public:
    RecordingErrorBoxes();
    ~RecordingErrorBoxes() override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    std::vector<std::string> texts;
    std::string lastCaption;

private:
    std::mutex mutex_;
};

}  // namespace testsupport
