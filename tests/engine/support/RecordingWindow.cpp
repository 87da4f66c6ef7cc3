#include "RecordingWindow.h"

#include "messages/Catalogue.h"
#include "engine/window/WindowTexts.h"

namespace testsupport {

void RecordingWindow::SetRowProgress(int row, std::uint32_t percent) {
    rowProgress[row] = percent;
    events.push_back("bar " + std::to_string(row) + " " + std::to_string(percent));
}

void RecordingWindow::UpdateTrayTip(const std::string& text) { trayTip = text; }

void RecordingWindow::ReportFileStarted(int row) {
    rowState[row] = messages::LoadMessage(messages::msg::STATE_PROCESSING);
    events.push_back("started " + std::to_string(row));
}

void RecordingWindow::ReportProgress(const engine::ProgressReport& report) {
    progress.push_back(report);
    rowProgress[report.row] = report.filePercent;
    events.push_back("progress " + std::to_string(report.row) + " " + std::to_string(report.filePercent) + " " +
                     std::to_string(report.overallPercent));
    if (onProgress) onProgress(*this, report);
}

void RecordingWindow::ReportFileSkipped(const engine::SkipReport& report) {
    skips.push_back(report);
    rowProgress[report.row] = 100;
    rowState[report.row] = messages::LoadMessage(messages::msg::STATE_COMPLETE);
    events.push_back("skipped " + std::to_string(report.row) + " " + std::to_string(report.overallPercent));
}

void RecordingWindow::ReportFileCompleted(int row) {
    rowState[row] = messages::LoadMessage(messages::msg::STATE_COMPLETE);
    events.push_back("completed " + std::to_string(row));
}

void RecordingWindow::ReportFileFailed(int row, const engine::PERROR_TYPES_T& error) {
    failures.emplace_back(row, error);
    failureTexts.push_back(engine::FileErrorText(error));
    rowState[row] = messages::LoadMessage(messages::msg::STATE_FAILURE);
    events.push_back("failed " + std::to_string(row) + " " + std::to_string(error.code));
    if (onFailure) onFailure(*this, row);
}

void RecordingWindow::RefreshCounters(int completed, int remaining, int failed) {
    counters.push_back({completed, remaining, failed});
    events.push_back("counters " + std::to_string(completed) + " " + std::to_string(remaining) + " " +
                     std::to_string(failed));
}

void RecordingWindow::ReportJobFinished(messages::MessageId jobEndId) {
    jobEnds.push_back(jobEndId);
    events.push_back("finished " + std::to_string(jobEndId));
}

void RecordingWindow::SetBackgroundBitmap(int picture) {
    background = picture;
    events.push_back("background " + std::to_string(picture));
}

bool RecordingWindow::AskOverwrite(const std::string& fileName) {
    questions.push_back(fileName);
    events.push_back("ask " + fileName);
    return overwriteAnswer ? overwriteAnswer(fileName) : false;
}

bool RecordingWindow::AskPasswordAgain() {
    events.push_back("retry");
    if (onRetry) onRetry(*this);
    if (passwordsAgain.empty()) return false;
    password.Assign(passwordsAgain.front());
    passwordsAgain.erase(passwordsAgain.begin());
    return true;
}

void RecordingWindow::ReportFileRefused(int row) {
    rowState[row] = messages::LoadMessage(messages::msg::STATE_FAILURE);
    events.push_back("refused " + std::to_string(row));
}

int RecordingWindow::Count(const std::string& word) const {
    int n = 0;
    for (const auto& e : events) {
        if (e == word || e.rfind(word + " ", 0) == 0) ++n;
    }
    return n;
}

std::vector<unsigned> RecordingWindow::FailureCodes() const {
    std::vector<unsigned> codes;
    for (const auto& f : failures) codes.push_back(f.second.code);
    return codes;
}

RecordingErrorBoxes::RecordingErrorBoxes() { messages::SetErrorBoxPresenter(this); }
RecordingErrorBoxes::~RecordingErrorBoxes() { messages::SetErrorBoxPresenter(nullptr); }

void RecordingErrorBoxes::ShowErrorBox(const std::string& caption, const std::string& text) {
    std::lock_guard lock(mutex_);
    lastCaption = caption;
    texts.push_back(text);
}

void RecordingWindow::ReplaceRows() {
    rows.clear();
    rowBatches.clear();
    ++rowReplacements;
    events.push_back("replace rows");
}

void RecordingWindow::AppendRows(const std::vector<engine::InputRow>& batch) {
    rows.insert(rows.end(), batch.begin(), batch.end());
    rowBatches.push_back(batch.size());
}

void RecordingWindow::ReportSkippedContainers(int count) {
    skippedContainers = count;
    events.push_back("skipped containers " + std::to_string(count));
}

}  // namespace testsupport
