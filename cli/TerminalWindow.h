#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "messages/ErrorBox.h"
#include "cli/CliOptions.h"
#include "cli/Terminal.h"
#include "engine/window/JobWindow.h"

namespace cli {

// The job window of the command-line tool. The job runs on the main thread,
// so every operation takes effect at once. A progress line on standard
// error is redrawn at each refresh when standard error is a terminal; each
// failed file prints one line; the overwrite question follows the policy or
// is asked on the terminal.
class TerminalWindow final : public engine::JobWindow, public messages::ErrorBoxPresenter {
public:
    TerminalWindow(OverwritePolicy policy, Terminal* terminal, bool showProgress, std::FILE* err = stderr);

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
    // Through `askPasswordAgain` when set (a password typed on the
    // terminal); false otherwise.
    bool AskPasswordAgain() override;
    // Nothing: the one line about the password has been printed already.
    void ReportFileRefused(int row) override;

    // Reads a new password into the argument; false when the user gives up
    // or has had all the tries.
    std::function<bool(engine::SecretString& password)> askPasswordAgain;

    // Error boxes (set-up failures, the mail hand-off): one line each.
    void ShowErrorBox(const std::string& caption, const std::string& text) override;

    // One line for a legacy container the job opened: anyone can open it
    // without the password, so the user should encrypt it again.
    void WarnLegacyContainer(const std::string& path);

    // Set: called with the row of each file completed.
    std::function<void(int row)> fileCompleted;

    // Removes the progress line, if one is shown.
    void ClearProgressLine();

private:
    void DrawProgressLine(const std::string& line);

    OverwritePolicy policy_;
    Terminal* terminal_;
    bool showProgress_;
    std::FILE* err_;
    bool lineShown_ = false;
    std::string lastLine_;
};

// The line printed for a failed file: the catalogue text on one line, a
// blank and the path; "Error(CODE)" where the catalogue has no text.
std::string FailureLine(const engine::PERROR_TYPES_T& error);

// Whether an answer means yes, in the user's language.
bool IsYes(const std::string& answer);

}  // namespace cli
