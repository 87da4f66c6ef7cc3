#include "engine/jobs/FileJob.h"

#include <algorithm>
#include <exception>
#include <set>

#include <sys/stat.h>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {
namespace {

enum class OutputDecision {
    Write,   // nothing there, or the user agreed to replace it
    Keep,    // the user keeps the existing file: the file counts as complete
    Refuse,  // the output names the input itself, or a folder: 3001
};

// An existing output raises the overwrite question with its file name. A
// Yes is refused when replacing would destroy the input (the same file,
// also through a link) or when a folder stands at the output path. The
// work's clock stands still while the question is open.
OutputDecision DecideOutput(JobWindow& window, JobProgress& progress, const std::string& inputPath,
                            const std::string& outputPath) {
    if (!SomethingExistsAt(outputPath)) return OutputDecision::Write;
    progress.PauseWork();
    const bool replace = window.AskOverwrite(std::string(platform::FindFileName(outputPath)));
    progress.ResumeWork();
    if (!replace) return OutputDecision::Keep;
    if (IsSameFile(inputPath, outputPath) || IsFolder(outputPath)) return OutputDecision::Refuse;
    return OutputDecision::Write;
}

// The input's permission bits; owner read and write when they cannot be read.
unsigned InputMode(const BufferedFile& in) {
    struct stat info {};
    if (::fstat(in.Descriptor(), &info) != 0) return 0600;
    return static_cast<unsigned>(info.st_mode);
}

}  // namespace

FileJob::FileJob(const FileJobKind& kind, JobWindow& window, const std::vector<std::string>& inputs,
                 const JobOptions& options)
    : kind_(kind),
      window_(window),
      inputs_(inputs),
      options_(options),
      progress_(window, kind.progress, static_cast<int>(inputs.size()), options.ticks) {}

JobResult FileJob::Run() {
    JobResult result;
    result.fileCount = progress_.fileCount();
    window_.ReportPreparingKey();
    ErrorCode setup = SetUp();
    if (setup == code::NONE) setup = SettlePassword();
    if (setup != code::NONE) {
        messages::ShowErrorMessage(setup);
        result.setupFailed = true;
    } else {
        progress_.StartWork();
        SweepOutputFolders();
        for (std::size_t k = 0; k < inputs_.size(); ++k) {
            const int row = static_cast<int>(k);
            try {
                ProcessFile(row, inputs_[k]);
            } catch (...) {
                // The file's temporary output went with the unwinding.
                FailOnException(row);
            }
        }
    }
    window_.ReportJobFinished(kind_.endMessage);
    pipeline_.Release();
    ReleaseSecrets();
    if (kind_.mailsOutputs && options_.mailHandOff) options_.mailHandOff(std::move(mailList_));

    result.completed = progress_.completedCount();
    result.failed = progress_.failedCount();
    result.cancelled = jobCancelled_;
    return result;
}

ErrorCode FileJob::SetUp() {
    if (const ErrorCode c = TakePassword(window_.password.View())) return c;
    window_.password.Wipe();
    return FinishSetUp();
}

ErrorCode FileJob::SettlePassword() {
    std::vector<bool> refused;
    while (PasswordOpensNone(refused)) {
        // Once per try, not once per file.
        messages::ShowErrorMessage(code::PASSWORD_MISMATCH);
        if (window_.cancelRequested.IsSet() || !window_.AskPasswordAgain() || window_.cancelRequested.IsSet()) {
            refused_ = std::move(refused);
            window_.password.Wipe();
            return code::NONE;
        }
        if (const ErrorCode c = SetUp()) return c;
    }
    return code::NONE;
}

bool FileJob::PasswordOpensNone(std::vector<bool>& refused) {
    refused.assign(inputs_.size(), false);
    bool anyRefused = false;
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        // A cancel lets the flow pass the rows over.
        if (window_.cancelRequested.IsSet()) return false;
        switch (CheckPasswordOf(inputs_[k])) {
        case PasswordVerdict::Opens: return false;
        case PasswordVerdict::Refused:
            refused[k] = true;
            anyRefused = true;
            break;
        case PasswordVerdict::Unknown: break;
        }
    }
    return anyRefused;
}

void FileJob::SweepOutputFolders() const {
    std::set<std::string> folders;
    for (const std::string& input : inputs_) folders.insert(FolderOf(OutputPathFor(window_.outputFolder, input)));
    for (const std::string& folder : folders) SweepStalePartials(folder);
}

void FileJob::FailOnException(int row) {
    // The row's failure shows the box of message 2000 with the file's name.
    if (!jobCancelled_) ReportFailure(row, {messages::msg::ALLOCATION_FAILURE, inputs_[static_cast<std::size_t>(row)]});
    jobCancelled_ = true;
    progress_.RefreshCounters();
}

void FileJob::ProcessFile(int row, const std::string& input) {
    progress_.StartFile();
    const std::string output = OutputPathFor(window_.outputFolder, input);
    window_.ReportFileStarted(row);
    // A cancel confirmed while an error box of the file before was open
    // counts from here: the next file is not opened, nor its question asked.
    if (window_.cancelRequested.IsSet()) jobCancelled_ = true;
    if (jobCancelled_) {
        progress_.RefreshCounters();
        return;
    }
    if (!refused_.empty() && refused_[static_cast<std::size_t>(row)]) {
        window_.ReportFileRefused(row);
        progress_.CountFailed();
        progress_.RefreshCounters();
        return;
    }

    BufferedFile in;
    if (!in.OpenRead(input)) {
        ReportFailure(row, {code::INPUT_OPEN, input});
        progress_.RefreshCounters();
        return;
    }

    switch (DecideOutput(window_, progress_, input, output)) {
    case OutputDecision::Keep:
        in.Close();
        progress_.DeclineOverwrite(row, input);
        AddToMailList(output);
        return;
    case OutputDecision::Refuse:
        in.Close();
        ReportFailure(row, {code::OUTPUT_CREATE, output});
        progress_.RefreshCounters();
        return;
    case OutputDecision::Write: break;
    }

    BufferedFile out;
    StagedOutput staged;
    if (!staged.Create(output, out)) {
        in.Close();
        ReportFailure(row, {code::OUTPUT_CREATE, output});
        progress_.RefreshCounters();
        return;
    }

    DataOutcome outcome = TransformFile({row, input, output, in, out});
    // Read to its end, the input must end where it did when it was opened:
    // a file that grew or shrank meanwhile was not read whole.
    if (outcome.kind == DataOutcome::Completed && !in.EndsWhereItDidAtOpening())
        outcome = DataOutcome::Fail(kind_.readFailure, input);
    if (outcome.kind == DataOutcome::Completed && !staged.Commit(out, InputMode(in)))
        outcome = DataOutcome::Fail(kind_.commitFailure, output);
    switch (outcome.kind) {
    case DataOutcome::Completed:
        window_.ReportFileCompleted(row);
        progress_.CountCompleted();
        progress_.CompleteFile(row, input);
        AddToMailList(output);
        break;
    case DataOutcome::Cancelled:
        jobCancelled_ = true;
        progress_.FinishFile();
        break;
    case DataOutcome::Failed:
        // Shown while both files are still open, as the box names them.
        ReportFailure(row, outcome.error);
        break;
    }
    in.Close();
    out.Close();
    staged.Discard();
    progress_.RefreshCounters();
}

DataOutcome FileJob::StreamData(const FileIo& file, std::uint64_t fileSize, std::uint64_t length, DataStages& stages,
                                const LastChunk& lastChunk) {
    progress_.StartFileData();
    std::uint64_t remaining = length;
    const std::size_t chunkSize = stages.Layout().in;
    if (const std::uint64_t chunks = (length + chunkSize - 1) / chunkSize; chunks > 1) {
        const DataOutcome outcome =
            pipeline_.Run(stages, chunks - 1, {progress_, file.row, file.input, file.output, fileSize, remaining});
        if (outcome.kind != DataOutcome::Completed) return outcome;
    }
    while (remaining > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunkSize));
        progress_.AddChunkBytes(n);
        remaining -= n;
        if (const DataOutcome outcome = lastChunk(n, remaining == 0); outcome.kind != DataOutcome::Completed)
            return outcome;
        if (progress_.AfterChunk(file.row, file.input, fileSize, remaining)) return {DataOutcome::Cancelled, {}};
    }
    return {};
}

void FileJob::ReportFailure(int row, const PERROR_TYPES_T& error) {
    // The work's clock stands still while the box waits to be dismissed.
    progress_.PauseWork();
    window_.ReportFileFailed(row, error);
    progress_.ResumeWork();
    progress_.CountFailed();
}

void FileJob::AddToMailList(const std::string& output) {
    if (kind_.mailsOutputs && options_.mailHandOff) mailList_.push_back(output);
}

}  // namespace engine
