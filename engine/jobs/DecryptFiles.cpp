#include "engine/jobs/DecryptFiles.h"

#include "messages/Catalogue.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerPasswordCheck.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/jobs/FileJob.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {

std::string PlainPathFor(const std::string& outputFolder, const std::string& containerPath) {
    // The last extension goes, whatever it is; a name without a dot stays.
    return platform::RemoveExtension(outputFolder + std::string(platform::FindFileName(containerPath)));
}

namespace {

// The decryption's share of the pipeline: the side lane runs the digest,
// the job thread reads, decrypts and writes. When the container digests the
// plain text, the job thread decrypts in place when loading and the lane
// digests the result; when it digests (MACs) the ciphertext first, the lane
// takes the ciphertext and the job thread decrypts it into the scratch block
// when storing.
class DecryptionStages final : public DataStages {
public:
    DecryptionStages(ContainerReader& reader, BufferedFile& in, BufferedFile& out, ChunkPipeline& pipeline)
        : reader_(reader),
          in_(in),
          out_(out),
          pipeline_(pipeline),
          steps_(reader.DataSteps()),
          layout_(reader.Layout()),
          read_(steps_.Position(ChunkWork::Read)),
          cipher_(steps_.Position(ChunkWork::Cipher)),
          digest_(steps_.Position(ChunkWork::Digest)),
          write_(steps_.Position(ChunkWork::Write)),
          digests_(digest_ < steps_.order.size()) {}

    std::span<const ChunkStep> Steps() const override { return steps_.order; }
    ChunkLayout Layout() const override { return layout_; }
    void Load(ChunkBlock& block) override {
        LoadChunks(in_, block, read_);
        if (digests_ && cipher_ < digest_ && !reader_.DecryptFullChunks(block.data, block.data, block.Bytes().size()))
            block.Fail(0, cipher_);
    }
    // With a digest, the lane digests; without (chunks that carry their own
    // tags), it opens the chunks into the block's output buffer.
    void OnLane(ChunkBlock& block) noexcept override {
        if (!digests_) {
            if (!reader_.DecryptFullChunks(block.data, block.out, block.Bytes().size())) block.Fail(0, cipher_);
            return;
        }
        if (!reader_.DigestFullChunks(block.Bytes())) block.Fail(0, digest_);
    }
    void Store(ChunkBlock& block) override {
        const std::uint8_t* plain = block.out;
        if (digests_ && cipher_ > digest_) {
            std::uint8_t* scratch = pipeline_.Scratch();
            if (!reader_.DecryptFullChunks(block.data, scratch, block.Bytes().size())) block.Fail(0, cipher_);
            plain = scratch;
        }
        StoreChunks(out_, block, plain, write_);
    }

private:
    ContainerReader& reader_;
    BufferedFile& in_;
    BufferedFile& out_;
    ChunkPipeline& pipeline_;
    const ChunkSteps steps_;
    const ChunkLayout layout_;
    const std::size_t read_, cipher_, digest_, write_;
    const bool digests_;
};

constexpr FileJobKind DECRYPTION {ProgressKind::Decryption, messages::msg::END_DECRYPTION, code::OUTPUT_WRITE,
                                  code::READ_CIPHERTEXT, false};

class DecryptionJob final : public FileJob {
public:
    DecryptionJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : FileJob(DECRYPTION, window, inputs, options) {}
    DecryptionJob(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options)
        : FileJob(DECRYPTION, window, inputs, options) {}

private:
    // Hashed (and, for the newer format, kept as bytes that are wiped with
    // the keys).
    ErrorCode TakePassword(std::string_view password) override {
        // A new try starts the keys afresh; the derivations of the last count.
        derivations_ += keys_.DerivationCount();
        return keys_.Begin(password);
    }

    // The header's check value alone; the keys derived for it stay cached.
    PasswordVerdict CheckPasswordOf(const JobInput& input) override {
        return CheckInputPassword(keys_, input, checkFile_);
    }

    std::string OutputPathFor(const std::string& outputFolder, const std::string& input) const override {
        return PlainPathFor(outputFolder, input);
    }

    // Header, password check, data and digest of one container. The plain
    // bytes go to the temporary file, which takes the final name only once
    // the digest has matched.
    DataOutcome TransformFile(const FileIo& file) override {
        ContainerReader reader(keys_);
        if (const ErrorCode c = reader.ReadHeader(file.in)) return DataOutcome::Fail(c, file.input);
        if (const ErrorCode c = reader.CheckPassword(file.in)) return DataOutcome::Fail(c, file.input);
        if (reader.CarriesOwnKey() && options().legacyContainerOpened) options().legacyContainerOpened(file.input);
        if (const ErrorCode c = reader.PrepareKey()) return DataOutcome::Fail(c, file.input);

        std::uint64_t size = 0;
        if (!file.in.IsReader() || !file.in.FileSize(size)) return DataOutcome::Fail(code::FILE_SIZE, file.input);
        std::uint64_t length = 0;
        if (const ErrorCode c = reader.DataLength(size, length)) return DataOutcome::Fail(c, file.input);
        if (const ErrorCode c = reader.StartData()) return DataOutcome::Fail(c, file.input);

        DecryptionStages stages(reader, file.in, file.out, pipeline());
        const DataOutcome outcome = StreamData(file, size, length, stages, [&](std::size_t n, bool final) {
            if (const ErrorCode c = reader.ReadChunk(file.in, chunk_.span(), n))
                return DataOutcome::Fail(c, file.input);
            std::size_t plainLength = 0;
            if (const ErrorCode c = reader.DecryptChunk(file.in, chunk_.span(), n, final, plainLength))
                return DataOutcome::Fail(c, file.input);
            if (!file.out.IsWriter() || file.out.Write(chunk_.data(), plainLength) != 0 || file.out.LastError() != 0)
                return DataOutcome::Fail(code::OUTPUT_WRITE, file.output);
            if (const ErrorCode c = reader.HashChunk(std::span<const std::uint8_t>(chunk_.data(), plainLength)))
                return DataOutcome::Fail(c, file.input);
            return DataOutcome {};
        });
        if (outcome.kind != DataOutcome::Completed) return outcome;

        if (const ErrorCode c = reader.CheckDigest(file.in)) return DataOutcome::Fail(c, file.input);
        return {};
    }

    void ReleaseSecrets() override {
        chunk_.Wipe();
        derivations_ += keys_.DerivationCount();
        keys_.Release();
        if (options().derivationsRun) options().derivationsRun(derivations_);
    }

    DecryptionKeys keys_;
    BufferedFile checkFile_;
    unsigned derivations_ = 0;
    SecretArray<LARGEST_CHUNK_BUFFER> chunk_;
};

}  // namespace

PasswordVerdict CheckInputPassword(DecryptionKeys& keys, const JobInput& input, BufferedFile& reader) {
    // A row that fails on its own (a link, a special file) is never opened;
    // a file found in a folder is not read through a link.
    if (input.failure != code::NONE) return PasswordVerdict::Unknown;
    if (!(input.FoundInFolder() ? reader.OpenReadNoFollow(input.path) : reader.OpenRead(input.path)))
        return PasswordVerdict::Unknown;
    const PasswordVerdict verdict = CheckContainerPassword(keys, reader);
    reader.Close();
    return verdict;
}

JobResult DecryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    DecryptionJob job(window, inputs, options);
    return job.Run();
}

JobResult DecryptFiles(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options) {
    DecryptionJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
