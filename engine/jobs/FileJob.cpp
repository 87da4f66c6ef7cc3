#include "engine/jobs/FileJob.h"

#include <algorithm>
#include <exception>
#include <set>

#include <sys/stat.h>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "engine/window/SecretString.h"
#include "engine/jobs/JobInputList.h"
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

// Whether the path still names the file that was opened: an input replaced
// in place must not take the place of another file moved there meanwhile.
bool PathNamesOpenFile(const std::string& path, const BufferedFile& in) {
    struct stat opened {
    }, named {};
    return ::fstat(in.Descriptor(), &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

FileJob::FileJob(const FileJobKind& kind, JobWindow& window, const std::vector<std::string>& inputs,
                 const JobOptions& options)
    : kind_(kind),
      window_(window),
      namedRows_(NamedInputs(inputs)),
      inputs_(namedRows_),
      options_(options),
      progress_(window, kind.progress, static_cast<int>(inputs.size()), options.ticks) {}

FileJob::FileJob(const FileJobKind& kind, JobWindow& window, const std::vector<JobInput>& inputs,
                 const JobOptions& options)
    : kind_(kind),
      window_(window),
      inputs_(inputs),
      options_(options),
      progress_(window, kind.progress, static_cast<int>(inputs.size()), options.ticks) {}

std::string FileJob::OutputFolderOf(const JobInput& input) const {
    return OutputFolderFor(input, window_.outputFolder, options_.rebuildFolderTrees);
}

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
        outputTree_.Finish();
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
    if (options_.keepPassword != nullptr) options_.keepPassword->Assign(window_.password.View());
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
    if (kind_.output == OutputPlace::None) return;
    std::set<std::string> folders;
    for (const JobInput& input : inputs_) folders.insert(FolderOf(OutputOf(input)));
    for (const std::string& folder : folders) SweepStalePartials(folder);
}

void FileJob::FailOnException(int row) {
    // The row's failure shows the box of message 2000 with the file's name.
    if (!jobCancelled_)
        ReportFailure(row, {messages::msg::ALLOCATION_FAILURE, inputs_[static_cast<std::size_t>(row)].path});
    jobCancelled_ = true;
    progress_.RefreshCounters();
}

void FileJob::ProcessFile(int row, const JobInput& entry) {
    const std::string& input = entry.path;
    progress_.StartFile();
    const bool writes = kind_.output != OutputPlace::None;
    // A job without output names the input where a step would name it.
    const std::string output = writes ? OutputOf(entry) : input;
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

    // Found as a link or a special file, or a folder that could not be
    // listed: never opened.
    if (entry.failure != code::NONE) {
        ReportFailure(row, {entry.failure, input});
        progress_.RefreshCounters();
        return;
    }

    BufferedFile in;
    // A file found in a folder was a regular file when listed: a link put in
    // its place since is refused, not read through.
    if (!(entry.FoundInFolder() ? in.OpenReadNoFollow(input) : in.OpenRead(input))) {
        ReportFailure(row, {code::INPUT_OPEN, input});
        progress_.RefreshCounters();
        return;
    }

    const bool beside = kind_.output == OutputPlace::BesideInput;
    if (beside && entry.FoundInFolder() && options_.rebuildFolderTrees) {
        const std::string failed =
            outputTree_.Ensure(window_.outputFolder, std::string(entry.Root()), entry.TreeFolder());
        if (!failed.empty()) {
            in.Close();
            ReportFailure(row, {code::OUTPUT_CREATE, failed});
            progress_.RefreshCounters();
            return;
        }
    }

    // An input replaced in place raises no question: replacing it is the job.
    const OutputDecision decision = beside ? DecideOutput(window_, progress_, input, output) : OutputDecision::Write;
    switch (decision) {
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
    if (writes && !staged.Create(output, out)) {
        in.Close();
        ReportFailure(row, {code::OUTPUT_CREATE, output});
        progress_.RefreshCounters();
        return;
    }
    if (kind_.output == OutputPlace::ReplacesInput) staged.KeepTimesOf(in.Descriptor());

    DataOutcome outcome = TransformFile({row, input, output, in, out});
    // Read to its end, the input must end where it did when it was opened:
    // a file that grew or shrank meanwhile was not read whole.
    if (outcome.kind == DataOutcome::Completed && !in.EndsWhereItDidAtOpening())
        outcome = DataOutcome::Fail(kind_.readFailure, input);
    if (outcome.kind == DataOutcome::Completed && kind_.output == OutputPlace::ReplacesInput &&
        !PathNamesOpenFile(output, in))
        outcome = DataOutcome::Fail(kind_.readFailure, input);
    if (outcome.kind == DataOutcome::Completed && writes && !staged.Commit(out, InputMode(in)))
        outcome = DataOutcome::Fail(kind_.commitFailure, output);
    switch (outcome.kind) {
    case DataOutcome::Kept:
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
