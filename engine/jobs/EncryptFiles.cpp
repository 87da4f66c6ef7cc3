#include "engine/jobs/EncryptFiles.h"

#include <algorithm>
#include <exception>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerWriter.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/JobSteps.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {

std::string ContainerPathFor(const std::string& outputFolder, const std::string& inputPath) {
    // No separator is added: the folder text carries its own when it was
    // chosen or proposed.
    return outputFolder + std::string(platform::FindFileName(inputPath)) + ".sbk";
}

namespace {

using testing::Step;

// A chunk's steps as the chunk loop takes them: legacy digests the plain
// text before the cipher, format 5 MACs the ciphertext after it.
constexpr std::size_t READ = 0, WRITE = 3;
const ChunkStep LEGACY_STEPS[] = {
    {std::nullopt, code::INPUT_READ, false},
    {Step::HashChunk, code::CHUNK_HASH, false},
    {Step::EncryptChunk, code::CHUNK_ENCRYPT, false},
    {std::nullopt, code::WRITE_CIPHERTEXT, true},
};
const ChunkStep FORMAT5_STEPS[] = {
    {std::nullopt, code::INPUT_READ, false},
    {Step::EncryptChunk, code::CHUNK_ENCRYPT, false},
    {Step::HashChunk, code::CHUNK_HASH, false},
    {std::nullopt, code::WRITE_CIPHERTEXT, true},
};

// The encryption's share of the pipeline: the side lane runs the cipher,
// the job thread reads, digests and writes.
class EncryptionStages final : public DataStages {
public:
    EncryptionStages(ContainerWriter& writer, BufferedFile& in, BufferedFile& out)
        : writer_(writer), in_(in), out_(out), macAfter_(writer.DigestsCipherText()) {}

    std::span<const ChunkStep> Steps() const override {
        return macAfter_ ? std::span<const ChunkStep>(FORMAT5_STEPS) : std::span<const ChunkStep>(LEGACY_STEPS);
    }
    void Load(ChunkBlock& block) override {
        LoadChunks(in_, block, READ);
        if (!macAfter_ && !writer_.DigestFullChunks(block.Bytes())) block.Fail(0, DigestStep());
    }
    void OnLane(ChunkBlock& block) noexcept override {
        if (!writer_.EncryptFullChunks(block.Bytes())) block.Fail(0, CipherStep());
    }
    void Store(ChunkBlock& block) override {
        if (macAfter_ && !writer_.DigestFullChunks(block.Bytes())) block.Fail(0, DigestStep());
        StoreChunks(out_, block, block.data, WRITE);
    }

private:
    std::size_t DigestStep() const { return macAfter_ ? 2 : 1; }
    std::size_t CipherStep() const { return macAfter_ ? 1 : 2; }

    ContainerWriter& writer_;
    BufferedFile& in_;
    BufferedFile& out_;
    const bool macAfter_;
};

class EncryptionJob {
public:
    EncryptionJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : window_(window),
          inputs_(inputs),
          options_(options),
          progress_(window, ProgressKind::Encryption, static_cast<int>(inputs.size()), options.ticks),
          keys_(options.writeFormat) {}

    JobResult Run() {
        JobResult result;
        result.fileCount = progress_.fileCount();
        window_.ReportPreparingKey();
        if (const ErrorCode setup = SetUp(); setup != code::NONE) {
            messages::ShowErrorMessage(setup);
            result.setupFailed = true;
        } else {
            progress_.StartWork();
            try {
                for (std::size_t k = 0; k < inputs_.size(); ++k) ProcessFile(static_cast<int>(k), inputs_[k]);
            } catch (const std::exception& e) {
                // Nothing may escape the job; what is left of the file was
                // removed on the way out.
                messages::ShowErrorText(e.what());
                result.setupFailed = true;
            }
        }
        window_.ReportJobFinished(messages::msg::END_ENCRYPTION);
        chunk_.Wipe();
        pipeline_.Release();
        keys_.Release();
        if (options_.mailHandOff) options_.mailHandOff(std::move(mailList_));

        result.completed = progress_.completedCount();
        result.failed = progress_.failedCount();
        result.cancelled = jobCancelled_;
        return result;
    }

private:
    // The password hash and salt; the window's password is emptied as soon
    // as it has been hashed.
    ErrorCode SetUp() {
        ErrorCode c = keys_.Begin(window_.password.View());
        if (c != code::NONE) return c;
        window_.password.Wipe();
        return keys_.Finish();
    }

    void ProcessFile(int row, const std::string& input) {
        progress_.StartFile();
        const std::string output = ContainerPathFor(window_.outputFolder, input);
        window_.ReportFileStarted(row);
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
            AddToMailList(output);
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

        const DataOutcome outcome = WriteContainer(row, input, output, in, out, staged);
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
            ReportFailure(window_, progress_, row, outcome.error);
            break;
        }
        in.Close();
        out.Close();
        staged.Discard();
        progress_.RefreshCounters();
    }

    // Key, header, data and digest of one container, then the container is
    // put in place.
    DataOutcome WriteContainer(int row, const std::string& input, const std::string& output, BufferedFile& in,
                               BufferedFile& out, StagedOutput& staged) {
        ContainerWriter writer(keys_);
        if (const ErrorCode c = writer.PrepareKey()) return DataOutcome::Fail(c, input);

        std::uint64_t size = 0;
        if (!in.IsReader() || !in.FileSize(size)) return DataOutcome::Fail(code::FILE_SIZE, input);

        if (const ErrorCode c = writer.WriteHeader(out)) return DataOutcome::Fail(c, output);
        if (const ErrorCode c = writer.StartData()) return DataOutcome::Fail(c, input);
        progress_.StartFileData();

        std::uint64_t remaining = size;
        // Every chunk but the last through the pipeline; the last one, with
        // its padding, here.
        if (const std::uint64_t chunks = (size + CHUNK_SIZE - 1) / CHUNK_SIZE; chunks > 1) {
            EncryptionStages stages(writer, in, out);
            const DataOutcome outcome =
                pipeline_.Run(stages, chunks - 1, {progress_, row, input, output, size, remaining});
            if (outcome.kind != DataOutcome::Completed) return outcome;
        }
        while (remaining > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, CHUNK_SIZE));
            progress_.AddChunkBytes(n);
            remaining -= n;
            const bool final = remaining == 0;

            std::size_t delivered = 0;
            if (in.Read(chunk_.data(), n, delivered) != 0 || delivered != n)
                return DataOutcome::Fail(code::INPUT_READ, input);
            std::size_t cipherLength = 0;
            if (const ErrorCode c = writer.EncryptChunk(chunk_.span(), n, final, cipherLength))
                return DataOutcome::Fail(c, input);
            if (const ErrorCode c = writer.WriteChunk(out, std::span<const std::uint8_t>(chunk_.data(), cipherLength)))
                return DataOutcome::Fail(c, output);

            if (progress_.AfterChunk(row, input, size, remaining)) return {DataOutcome::Cancelled, {}};
        }

        if (const ErrorCode c = writer.WriteDigestBlock(out)) {
            // Reading the digest concerns the input; encrypting and writing
            // it, the container.
            const bool readingDigest =
                c == code::HASH_SIZE || c == code::HASH_VALUE_LENGTH || c == code::HASH_VALUE_READ;
            return DataOutcome::Fail(c, readingDigest ? input : output);
        }
        writer.Release();
        if (!staged.Commit(out)) return DataOutcome::Fail(code::WRITE_DIGEST_BLOCK, output);
        return {};
    }

    // Only containers that exist at the end are handed to the mail client:
    // the mail command refuses the whole message when one attachment is
    // missing.
    void AddToMailList(const std::string& output) {
        if (options_.mailHandOff) mailList_.push_back(output);
    }

    JobWindow& window_;
    const std::vector<std::string>& inputs_;
    const JobOptions& options_;
    JobProgress progress_;
    EncryptionKeys keys_;
    SecretArray<ENCRYPT_BUFFER_SIZE> chunk_;
    ChunkPipeline pipeline_;
    std::vector<std::string> mailList_;
    bool jobCancelled_ = false;
};

}  // namespace

JobResult EncryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    EncryptionJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
