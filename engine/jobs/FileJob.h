#pragma once
// The flow every file job follows, once; a job defines only what differs.
//
//   Run          the set-up from the window's password (the window's copy is
//                emptied as soon as the job's keys have taken it; a failing
//                set-up ends the job with its message), each input in turn,
//                then the end of the job reported to the window, every
//                secret wiped and, for a job that collects them, the outputs
//                handed to the mail client. Nothing escapes the job: an
//                exception ends it with its text, and what was left of the
//                current file has been removed on the way out.
//   (password)   before the first file, a job that reads containers checks
//                the password against each input's header; when it opens
//                none of those it can be checked against, the user is told
//                once and asked again, and a user who gives up gets those
//                rows failed without a box each. Inputs whose header cannot
//                be read go through the flow as any other.
//   ProcessFile  input k is row k of the window: open it, settle its output
//                (the overwrite question; a temporary file beside the final
//                name), the job's data step, the finished output put in
//                place, the outcome shown and counted. A failing file is
//                reported and the next one follows; a cancel lets the rest
//                pass without work. An output that is not complete is never
//                left behind.
//
// Why one flow: the order of the window's reports, the counters, when a
// cancel is noticed, what is wiped when and the promise that a failure costs
// no file are the same for every job, and must stay so when jobs are added.
//
// A job supplies its kind (below), the set-up of its keys, the output path
// of an input, the data step (a container written, read or both, with
// StreamData to take the chunks through the pipeline) and the wiping of its
// secrets.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/MessageTable.h"
#include "engine/format/ContainerPasswordCheck.h"
#include "engine/format/ErrorCodes.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/DataOutcome.h"
#include "engine/jobs/JobInput.h"
#include "engine/jobs/JobOptions.h"
#include "engine/jobs/OutputTree.h"
#include "engine/progress/JobProgress.h"
#include "engine/window/JobWindow.h"

namespace engine {

class BufferedFile;

// Where a job's output goes.
enum class OutputPlace {
    BesideInput,    // a new file at OutputPathFor; an existing one raises the overwrite question
    ReplacesInput,  // the input itself, replaced whole at the commit, keeping its mode and times
    None,           // nothing is written (a check of the inputs)
};

struct FileJobKind {
    ProgressKind progress;
    messages::MessageId endMessage;  // the tray tip at the end of the job
    // The failure of the output's last step, putting it in place (flushed,
    // closed, renamed): the code of the output's last write.
    ErrorCode commitFailure;
    // The failure of reading the input's data: also that of an input whose
    // size changed while it was read.
    ErrorCode readFailure;
    // The outputs that exist at the end go to the mail client when the
    // options ask for it. Only those: the mail command refuses the whole
    // message when one attachment is missing.
    bool mailsOutputs;
    OutputPlace output = OutputPlace::BesideInput;
};

class FileJob {
public:
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    JobResult Run();

protected:
    // One file as the data step sees it: the input open for reading, the
    // output open for writing under its temporary name.
    struct FileIo {
        int row;
        const std::string& input;
        const std::string& output;
        BufferedFile& in;
        BufferedFile& out;
    };

    // The last chunk of a file's data: `length` (1..the stages' chunk size)
    // bytes, `final` when nothing follows.
    using LastChunk = std::function<DataOutcome(std::size_t length, bool final)>;

    FileJob(const FileJobKind& kind, JobWindow& window, const std::vector<std::string>& inputs,
            const JobOptions& options);
    // Rows that may hold files found in selected folders: each one's output
    // goes beside it, or into its tree rebuilt under the output folder
    // (JobOptions::rebuildFolderTrees); a row with a failure fails as such.
    FileJob(const FileJobKind& kind, JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options);
    ~FileJob() = default;

    // The keys from the password; the window's copy is wiped once this has
    // succeeded, before FinishSetUp.
    [[nodiscard]] virtual ErrorCode TakePassword(std::string_view password) = 0;
    [[nodiscard]] virtual ErrorCode FinishSetUp() { return code::NONE; }
    // Whether the password opens `input`, known before any file is
    // processed. Opens by default: a job that writes containers has nothing
    // to check.
    [[nodiscard]] virtual PasswordVerdict CheckPasswordOf(const JobInput& input) {
        (void)input;
        return PasswordVerdict::Opens;
    }
    // The output of an input, from the window's output folder text (not
    // asked for a job without output).
    virtual std::string OutputPathFor(const std::string& outputFolder, const std::string& input) const = 0;
    // The data part of one file, up to its last byte written and checked;
    // Completed lets the flow put the output in place, Kept leaves the file
    // as it was and counts it complete. A job without output gets an output
    // stream that is not open.
    virtual DataOutcome TransformFile(const FileIo& file) = 0;
    // The job's keys and buffers, at the end of the job.
    virtual void ReleaseSecrets() = 0;

    // `length` data bytes of the file, accounted for as a loop of chunks
    // (progress against `fileSize`, a cancel noticed after each chunk):
    // every chunk but the last through the pipeline with `stages`, the last
    // one, with its padding or tag, through `lastChunk`.
    DataOutcome StreamData(const FileIo& file, std::uint64_t fileSize, std::uint64_t length, DataStages& stages,
                           const LastChunk& lastChunk);

    const JobOptions& options() const { return options_; }
    ChunkPipeline& pipeline() { return pipeline_; }

private:
    ErrorCode SetUp();
    // The password checked against the inputs, asked again while it opens
    // none of them; a set-up failure of a new password ends the job.
    ErrorCode SettlePassword();
    // True when the password was refused by every input it could be checked
    // against, at least one; `refused` marks those inputs.
    bool PasswordOpensNone(std::vector<bool>& refused);
    // The temporary files a dead process left in the job's output folders.
    void SweepOutputFolders() const;
    void ProcessFile(int row, const JobInput& input);
    // The output folder text of a row: the window's, the file's own folder,
    // or the file's tree under the window's.
    std::string OutputFolderOf(const JobInput& input) const;
    std::string OutputOf(const JobInput& input) const { return OutputPathFor(OutputFolderOf(input), input.path); }
    // An exception out of a file: shown with message 2000, the file failed,
    // the rest of the job passed over as after a cancel.
    void FailOnException(int row);
    // The failure shown (the window waits until it is dismissed) and counted.
    void ReportFailure(int row, const PERROR_TYPES_T& error);
    void AddToMailList(const std::string& output);

    const FileJobKind& kind_;
    JobWindow& window_;
    // The named inputs' rows, when the job was given names only.
    std::vector<JobInput> namedRows_;
    const std::vector<JobInput>& inputs_;
    const JobOptions& options_;
    OutputTree outputTree_;
    JobProgress progress_;
    ChunkPipeline pipeline_;
    std::vector<std::string> mailList_;
    bool jobCancelled_ = false;
    // The inputs the user gave up on with a password that opened none.
    std::vector<bool> refused_;
};

}  // namespace engine
