#include "engine/jobs/FileJob.h"

#include <algorithm>
#include <exception>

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
// also through a link) or when a folder stands at the output path.
OutputDecision DecideOutput(JobWindow& window, const std::string& inputPath, const std::string& outputPath) {
    if (!SomethingExistsAt(outputPath)) return OutputDecision::Write;
    if (!window.AskOverwrite(std::string(platform::FindFileName(outputPath)))) return OutputDecision::Keep;
    if (IsSameFile(inputPath, outputPath) || IsFolder(outputPath)) return OutputDecision::Refuse;
    return OutputDecision::Write;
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
    if (const ErrorCode setup = SetUp(); setup != code::NONE) {
        messages::ShowErrorMessage(setup);
        result.setupFailed = true;
    } else {
        try {
            for (std::size_t k = 0; k < inputs_.size(); ++k) ProcessFile(static_cast<int>(k), inputs_[k]);
        } catch (const std::exception& e) {
            messages::ShowErrorText(e.what());
            result.setupFailed = true;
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

void FileJob::ProcessFile(int row, const std::string& input) {
    progress_.StartFile();
    const std::string output = OutputPathFor(window_.outputFolder, input);
    window_.ReportFileStarted(row);
    if (jobCancelled_) {
        progress_.RefreshCounters();
        return;
    }

    BufferedFile in;
    if (!in.OpenRead(input)) {
        ReportFailure(row, {code::INPUT_OPEN, input});
        progress_.RefreshCounters();
        return;
    }

    switch (DecideOutput(window_, input, output)) {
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
    case OutputDecision::Write:
        break;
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
    if (outcome.kind == DataOutcome::Completed && !staged.Commit(out))
        outcome = DataOutcome::Fail(kind_.commitFailure, output);
    switch (outcome.kind) {
    case DataOutcome::Completed:
        window_.ReportFileCompleted(row);
        progress_.CountCompleted();
        progress_.FinishFile();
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

DataOutcome FileJob::StreamData(const FileIo& file, std::uint64_t fileSize, std::uint64_t length,
                                DataStages& stages, const LastChunk& lastChunk) {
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
    window_.ReportFileFailed(row, error);
    progress_.CountFailed();
}

void FileJob::AddToMailList(const std::string& output) {
    if (kind_.mailsOutputs && options_.mailHandOff) mailList_.push_back(output);
}

}  // namespace engine
