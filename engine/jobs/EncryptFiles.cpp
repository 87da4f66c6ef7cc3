#include "engine/jobs/EncryptFiles.h"

#include "messages/Catalogue.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerWriter.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/jobs/FileJob.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {

std::string ContainerPathFor(const std::string& outputFolder, const std::string& inputPath) {
    // No separator is added: the folder text carries its own when it was
    // chosen or proposed.
    return outputFolder + std::string(platform::FindFileName(inputPath)) + ".sbk";
}

namespace {

// The encryption's share of the pipeline: the side lane runs the cipher,
// the job thread reads, digests (before or after the cipher, as the
// container's steps say) and writes.
class EncryptionStages final : public DataStages {
public:
    EncryptionStages(ContainerWriter& writer, BufferedFile& in, BufferedFile& out)
        : writer_(writer),
          in_(in),
          out_(out),
          steps_(writer.DataSteps()),
          layout_(writer.Layout()),
          read_(steps_.Position(ChunkWork::Read)),
          cipher_(steps_.Position(ChunkWork::Cipher)),
          digest_(steps_.Position(ChunkWork::Digest)),
          write_(steps_.Position(ChunkWork::Write)) {}

    std::span<const ChunkStep> Steps() const override { return steps_.order; }
    ChunkLayout Layout() const override { return layout_; }
    void Load(ChunkBlock& block) override {
        LoadChunks(in_, block, read_);
        if (digest_ < cipher_ && !writer_.DigestFullChunks(block.Bytes())) block.Fail(0, digest_);
    }
    void OnLane(ChunkBlock& block) noexcept override {
        const auto plain = block.Bytes();
        if (!writer_.EncryptFullChunks(plain.data(), block.out, plain.size())) block.Fail(0, cipher_);
    }
    void Store(ChunkBlock& block) override {
        const bool digests = digest_ < steps_.order.size();
        if (digests && digest_ > cipher_ && !writer_.DigestFullChunks(block.OutBytes())) block.Fail(0, digest_);
        StoreChunks(out_, block, block.out, write_);
    }

private:
    ContainerWriter& writer_;
    BufferedFile& in_;
    BufferedFile& out_;
    const ChunkSteps steps_;
    const ChunkLayout layout_;
    const std::size_t read_, cipher_, digest_, write_;
};

constexpr FileJobKind ENCRYPTION {ProgressKind::Encryption, messages::msg::END_ENCRYPTION, code::WRITE_DIGEST_BLOCK,
                                  code::INPUT_READ, true};

class EncryptionJob final : public FileJob {
public:
    EncryptionJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : FileJob(ENCRYPTION, window, inputs, options), keys_(options.writeFormat, options.kdfCost) {}
    EncryptionJob(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options)
        : FileJob(ENCRYPTION, window, inputs, options), keys_(options.writeFormat, options.kdfCost) {}

private:
    // The password hash and salt, shared by the job's containers.
    ErrorCode TakePassword(std::string_view password) override { return keys_.Begin(password); }
    ErrorCode FinishSetUp() override { return keys_.Finish(); }

    std::string OutputPathFor(const std::string& outputFolder, const std::string& input) const override {
        return ContainerPathFor(outputFolder, input);
    }

    // Key, header, data and digest of one container.
    DataOutcome TransformFile(const FileIo& file) override {
        ContainerWriter writer(keys_);
        if (const ErrorCode c = writer.PrepareKey()) return DataOutcome::Fail(c, file.input);

        std::uint64_t size = 0;
        if (!file.in.IsReader() || !file.in.FileSize(size)) return DataOutcome::Fail(code::FILE_SIZE, file.input);

        if (const ErrorCode c = writer.WriteHeader(file.out)) return DataOutcome::Fail(c, file.output);
        if (const ErrorCode c = writer.StartData()) return DataOutcome::Fail(c, file.input);

        EncryptionStages stages(writer, file.in, file.out);
        const DataOutcome outcome = StreamData(file, size, size, stages, [&](std::size_t n, bool final) {
            std::size_t delivered = 0;
            if (file.in.Read(chunk_.data(), n, delivered) != 0 || delivered != n)
                return DataOutcome::Fail(code::INPUT_READ, file.input);
            std::size_t cipherLength = 0;
            if (const ErrorCode c = writer.EncryptChunk(chunk_.span(), n, final, cipherLength))
                return DataOutcome::Fail(c, file.input);
            if (const ErrorCode c =
                    writer.WriteChunk(file.out, std::span<const std::uint8_t>(chunk_.data(), cipherLength)))
                return DataOutcome::Fail(c, file.output);
            return DataOutcome {};
        });
        if (outcome.kind != DataOutcome::Completed) return outcome;

        if (const ErrorCode c = writer.WriteDigestBlock(file.out)) {
            // Reading the digest concerns the input; encrypting and writing
            // it, the container.
            const bool readingDigest =
                c == code::HASH_SIZE || c == code::HASH_VALUE_LENGTH || c == code::HASH_VALUE_READ;
            return DataOutcome::Fail(c, readingDigest ? file.input : file.output);
        }
        return {};
    }

    void ReleaseSecrets() override {
        chunk_.Wipe();
        keys_.Release();
    }

    EncryptionKeys keys_;
    SecretArray<LARGEST_CHUNK_BUFFER> chunk_;
};

}  // namespace

JobResult EncryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    EncryptionJob job(window, inputs, options);
    return job.Run();
}

JobResult EncryptFiles(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options) {
    EncryptionJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
