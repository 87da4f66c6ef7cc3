#include "engine/jobs/DecryptFiles.h"

#include <algorithm>
#include <exception>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/JobSteps.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {

std::string PlainPathFor(const std::string& outputFolder, const std::string& containerPath) {
    // The last extension goes, whatever it is; a name without a dot stays.
    return platform::RemoveExtension(outputFolder + std::string(platform::FindFileName(containerPath)));
}

namespace {

using testing::Step;

// A chunk's steps as the chunk loop takes them: legacy decrypts, writes,
// then digests the plain text; format 5 MACs the ciphertext first.
constexpr std::size_t READ = 0;
const ChunkStep LEGACY_STEPS[] = {
    {std::nullopt, code::READ_CIPHERTEXT, false},
    {Step::DecryptChunk, code::CHUNK_DECRYPT, false},
    {std::nullopt, code::OUTPUT_WRITE, true},
    {Step::HashChunk, code::CHUNK_HASH, false},
};
const ChunkStep FORMAT5_STEPS[] = {
    {std::nullopt, code::READ_CIPHERTEXT, false},
    {Step::HashChunk, code::CHUNK_HASH, false},
    {Step::DecryptChunk, code::CHUNK_DECRYPT, false},
    {std::nullopt, code::OUTPUT_WRITE, true},
};

// The decryption's share of the pipeline: the side lane runs the digest,
// the job thread reads, decrypts and writes. Legacy decrypts in place when
// loading (the lane digests the plain text); format 5 leaves the ciphertext
// to the lane's MAC and decrypts it into the scratch block when storing.
class DecryptionStages final : public DataStages {
public:
    DecryptionStages(ContainerReader& reader, BufferedFile& in, BufferedFile& out, std::uint8_t* scratch)
        : reader_(reader), in_(in), out_(out), scratch_(scratch), macFirst_(reader.DigestsCipherText()) {}

    std::span<const ChunkStep> Steps() const override {
        return macFirst_ ? std::span<const ChunkStep>(FORMAT5_STEPS) : std::span<const ChunkStep>(LEGACY_STEPS);
    }
    void Load(ChunkBlock& block) override {
        LoadChunks(in_, block, READ);
        if (!macFirst_ && !reader_.DecryptFullChunks(block.data, block.data, block.Bytes().size()))
            block.Fail(0, DecryptStep());
    }
    void OnLane(ChunkBlock& block) noexcept override {
        if (!reader_.DigestFullChunks(block.Bytes())) block.Fail(0, DigestStep());
    }
    void Store(ChunkBlock& block) override {
        const std::uint8_t* plain = block.data;
        if (macFirst_) {
            if (!reader_.DecryptFullChunks(block.data, scratch_, block.Bytes().size())) block.Fail(0, DecryptStep());
            plain = scratch_;
        }
        StoreChunks(out_, block, plain, WriteStep());
    }

private:
    std::size_t DecryptStep() const { return macFirst_ ? 2 : 1; }
    std::size_t WriteStep() const { return macFirst_ ? 3 : 2; }
    std::size_t DigestStep() const { return macFirst_ ? 1 : 3; }

    ContainerReader& reader_;
    BufferedFile& in_;
    BufferedFile& out_;
    std::uint8_t* scratch_;
    const bool macFirst_;
};

class DecryptionJob {
public:
    DecryptionJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : window_(window),
          inputs_(inputs),
          options_(options),
          progress_(window, ProgressKind::Decryption, static_cast<int>(inputs.size()), options.ticks) {}

    JobResult Run() {
        JobResult result;
        result.fileCount = progress_.fileCount();
        window_.ReportPreparingKey();
        if (const ErrorCode setup = keys_.Begin(window_.password.View()); setup != code::NONE) {
            messages::ShowErrorMessage(setup);
            result.setupFailed = true;
        } else {
            // Hashed (and, for the newer format, kept as bytes that are wiped
            // with the keys): the window's copy goes now.
            window_.password.Wipe();
            progress_.StartWork();
            try {
                for (std::size_t k = 0; k < inputs_.size(); ++k) ProcessFile(static_cast<int>(k), inputs_[k]);
            } catch (const std::exception& e) {
                messages::ShowErrorText(e.what());
                result.setupFailed = true;
            }
        }
        window_.ReportJobFinished(messages::msg::END_DECRYPTION);
        chunk_.Wipe();
        pipeline_.Release();
        keys_.Release();

        result.completed = progress_.completedCount();
        result.failed = progress_.failedCount();
        result.cancelled = jobCancelled_;
        return result;
    }

private:
    void ProcessFile(int row, const std::string& input) {
        progress_.StartFile();
        window_.ReportFileStarted(row);
        const std::string output = PlainPathFor(window_.outputFolder, input);
        if (jobCancelled_) {
            progress_.RefreshCounters();
            return;
        }

        BufferedFile in;
        if (!in.OpenRead(input)) {
            ReportFailure(window_, progress_, row, {code::INPUT_OPEN, input});
            progress_.RefreshCounters();
            return;
        }

        switch (DecideOutput(window_, progress_, input, output)) {
        case OutputDecision::Keep:
            in.Close();
            progress_.DeclineOverwrite(row, input);
            return;
        case OutputDecision::Refuse:
            in.Close();
            ReportFailure(window_, progress_, row, {code::OUTPUT_CREATE, output});
            progress_.RefreshCounters();
            return;
        case OutputDecision::Write:
            break;
        }

        BufferedFile out;
        StagedOutput staged;
        if (!staged.Create(output, out)) {
            in.Close();
            ReportFailure(window_, progress_, row, {code::OUTPUT_CREATE, output});
            progress_.RefreshCounters();
            return;
        }

        const DataOutcome outcome = RestoreFile(row, input, output, in, out, staged);
        switch (outcome.kind) {
        case DataOutcome::Completed:
            window_.ReportFileCompleted(row);
            progress_.CountCompleted();
            progress_.CompleteFile(row, input);
            break;
        case DataOutcome::Cancelled:
            jobCancelled_ = true;
            progress_.FinishFile();
            break;
        case DataOutcome::Failed:
            ReportFailure(window_, progress_, row, outcome.error);
            break;
        }
        in.Close();
        out.Close();
        staged.Discard();
        progress_.RefreshCounters();
    }

    // Header, password check, data and digest of one container. The plain
    // bytes go to the temporary file, which takes the final name only once
    // the digest has matched.
    DataOutcome RestoreFile(int row, const std::string& input, const std::string& output, BufferedFile& in,
                            BufferedFile& out, StagedOutput& staged) {
        ContainerReader reader(keys_);
        if (const ErrorCode c = reader.ReadHeader(in)) return DataOutcome::Fail(c, input);
        if (const ErrorCode c = reader.CheckPassword(in)) return DataOutcome::Fail(c, input);
        if (reader.Version() == FormatVersion::Legacy && options_.legacyContainerOpened)
            options_.legacyContainerOpened(input);
        if (const ErrorCode c = reader.PrepareKey()) return DataOutcome::Fail(c, input);

        std::uint64_t size = 0;
        if (!in.IsReader() || !in.FileSize(size)) return DataOutcome::Fail(code::FILE_SIZE, input);
        std::uint64_t remaining = 0;
        if (const ErrorCode c = ContainerReader::CiphertextLength(size, remaining))
            return DataOutcome::Fail(c, input);
        if (const ErrorCode c = reader.StartData()) return DataOutcome::Fail(c, input);
        progress_.StartFileData();

        // Every chunk but the last through the pipeline; the last one, with
        // the tag check and the padding, here.
        if (const std::uint64_t chunks = (remaining + CHUNK_SIZE - 1) / CHUNK_SIZE; chunks > 1) {
            DecryptionStages stages(reader, in, out, pipeline_.Scratch());
            const DataOutcome outcome =
                pipeline_.Run(stages, chunks - 1, {progress_, row, input, output, size, remaining});
            if (outcome.kind != DataOutcome::Completed) return outcome;
        }
        while (remaining > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, CHUNK_SIZE));
            progress_.AddChunkBytes(n);
            remaining -= n;
            const bool final = remaining == 0;

            if (const ErrorCode c = reader.ReadChunk(in, chunk_.span(), n)) return DataOutcome::Fail(c, input);
            std::size_t plainLength = 0;
            if (const ErrorCode c = reader.DecryptChunk(in, chunk_.span(), n, final, plainLength))
                return DataOutcome::Fail(c, input);
            if (!out.IsWriter() || out.Write(chunk_.data(), plainLength) != 0 || out.LastError() != 0)
                return DataOutcome::Fail(code::OUTPUT_WRITE, output);
            if (const ErrorCode c = reader.HashChunk(std::span<const std::uint8_t>(chunk_.data(), plainLength)))
                return DataOutcome::Fail(c, input);

            if (progress_.AfterChunk(row, input, size, remaining)) return {DataOutcome::Cancelled, {}};
        }

        if (const ErrorCode c = reader.CheckDigest(in)) return DataOutcome::Fail(c, input);
        reader.Release();
        if (!staged.Commit(out)) return DataOutcome::Fail(code::OUTPUT_WRITE, output);
        return {};
    }

    JobWindow& window_;
    const std::vector<std::string>& inputs_;
    const JobOptions& options_;
    JobProgress progress_;
    DecryptionKeys keys_;
    SecretArray<DECRYPT_BUFFER_SIZE> chunk_;
    ChunkPipeline pipeline_;
    bool jobCancelled_ = false;
};

}  // namespace

JobResult DecryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    DecryptionJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
