#include "cli/TerminalWindow.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <sstream>

#include "messages/Catalogue.h"
#include "cli/CliTexts.h"
#include "engine/window/WindowTexts.h"

namespace cli {
namespace {

// Terminal columns of standard error; 80 when unknown.
std::size_t TerminalColumns(std::FILE* stream) {
    winsize ws {};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Cuts a UTF-8 text to at most `columns` characters, counting wide
// (Hangul, CJK) characters as two columns.
std::string FitColumns(const std::string& text, std::size_t columns) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = text.size() - i;
        const std::size_t width = len >= 3 ? 2 : 1;
        if (used + width > columns) return text.substr(0, i);
        used += width;
        i += len;
    }
    return text;
}

}  // namespace

std::string FailureLine(const engine::PERROR_TYPES_T& error) {
    std::string text = OneLine(messages::LoadMessage(error.code));
    if (text.empty()) text = "Error(" + std::to_string(error.code) + ")";
    return text + " " + PrintablePath(error.path);
}

bool IsYes(const std::string& answer) {
    std::string word = answer;
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
    while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.erase(0, 1);
    if (word.empty()) return false;
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::istringstream words(CliMessage(text::YES_WORDS));
    std::string yes;
    while (words >> yes)
        if (word == yes) return true;
    return false;
}

TerminalWindow::TerminalWindow(OverwritePolicy policy, Terminal* terminal, bool showProgress, std::FILE* err)
    : policy_(policy), terminal_(terminal), showProgress_(showProgress), err_(err) {}

void TerminalWindow::ClearProgressLine() {
    if (!lineShown_) return;
    std::fputs("\r\x1b[K", err_);
    std::fflush(err_);
    lineShown_ = false;
}

void TerminalWindow::DrawProgressLine(const std::string& line) {
    if (!showProgress_) return;
    if (lineShown_ && line == lastLine_) return;  // nothing new to show
    lastLine_ = line;
    const std::size_t columns = TerminalColumns(err_);
    std::fputs("\r", err_);
    std::fputs(FitColumns(line, columns > 1 ? columns - 1 : columns).c_str(), err_);
    std::fputs("\x1b[K", err_);
    std::fflush(err_);
    lineShown_ = true;
}

void TerminalWindow::SetRowProgress(int, std::uint32_t) {}
void TerminalWindow::UpdateTrayTip(const std::string&) {}
void TerminalWindow::ReportFileStarted(int) {}
void TerminalWindow::ReportFileCompleted(int row) {
    if (fileCompleted) fileCompleted(row);
}
void TerminalWindow::RefreshCounters(int, int, int) {}
void TerminalWindow::SetBackgroundBitmap(int) {}

void TerminalWindow::ReportProgress(const engine::ProgressReport& r) {
    DrawProgressLine(CliMessage(
        text::PROGRESS_LINE, engine::TitleText(r.overallPercent, PrintablePath(r.fileName), r.fileIndex, r.fileCount),
        engine::TimeText(r.elapsed), engine::TimeText(r.estimate)));
}

void TerminalWindow::ReportFileSkipped(const engine::SkipReport& r) {
    DrawProgressLine(engine::TitleText(r.overallPercent, PrintablePath(r.fileName), r.fileIndex, r.fileCount) + "   " +
                     engine::TimeText(r.elapsed));
}

void TerminalWindow::ReportFileFailed(int, const engine::PERROR_TYPES_T& error) {
    ClearProgressLine();
    std::fprintf(err_, "%s\n", FailureLine(error).c_str());
    std::fflush(err_);
}

void TerminalWindow::WarnLegacyContainer(const std::string& path) {
    ClearProgressLine();
    std::fprintf(err_, "%s\n", CliMessage(text::LEGACY_CONTAINER, PrintablePath(path)).c_str());
    std::fflush(err_);
}

void TerminalWindow::ReportJobFinished(messages::MessageId) { ClearProgressLine(); }

bool TerminalWindow::AskOverwrite(const std::string& fileName) {
    switch (policy_) {
    case OverwritePolicy::Yes: return true;
    case OverwritePolicy::No: return false;
    case OverwritePolicy::Ask: break;
    }
    if (terminal_ == nullptr || cancelRequested.IsSet()) return false;
    ClearProgressLine();
    const std::string question = engine::OverwriteQuestionText(PrintablePath(fileName));
    // The question's own line break stays; its end gets the answer hint.
    std::string shown;
    for (std::size_t i = 0; i < question.size(); ++i) {
        if (question[i] == '\r') continue;
        shown.push_back(question[i]);
    }
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    std::string answer;
    if (terminal_->ReadLine(shown + " " + CliMessage(text::YES_NO_HINT), answer) != ReadResult::Ok) return false;
    return IsYes(answer);
}

bool TerminalWindow::AskPasswordAgain() {
    ClearProgressLine();
    return askPasswordAgain && askPasswordAgain(password);
}

void TerminalWindow::ReportFileRefused(int) {}

void TerminalWindow::ShowErrorBox(const std::string&, const std::string& text) {
    ClearProgressLine();
    std::fprintf(err_, "sealbrook: %s\n", OneLine(text).c_str());
    std::fflush(err_);
}

}  // namespace cli
