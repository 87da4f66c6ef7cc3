#include "engine/jobs/VerifyFiles.h"

#include "messages/Catalogue.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/ContainerReadStages.h"
#include "engine/jobs/FileJob.h"
#include "engine/stream/BufferedFile.h"

namespace engine {
namespace {

// The plain bytes go nowhere; the pipeline's buffers are wiped with the job.
class DroppedPlain final : public PlainSink {
public:
    ErrorCode TakePlain(std::span<const std::uint8_t>) override { return code::NONE; }
};

constexpr FileJobKind VERIFICATION {
    ProgressKind::Decryption, messages::msg::END_DECRYPTION, code::OUTPUT_WRITE, code::READ_CIPHERTEXT, false,
    OutputPlace::None};

class VerificationJob final : public FileJob {
public:
    VerificationJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : FileJob(VERIFICATION, window, inputs, options) {}

private:
    ErrorCode TakePassword(std::string_view password) override { return keys_.Begin(password); }

    // A mistyped password costs one message, not one per container.
    PasswordVerdict CheckPasswordOf(const JobInput& input) override {
        return CheckInputPassword(keys_, input, checkFile_);
    }

    std::string OutputPathFor(const std::string&, const std::string& input) const override { return input; }

    DataOutcome TransformFile(const FileIo& file) override {
        ContainerReader reader(keys_);
        if (const ErrorCode c = reader.ReadHeader(file.in)) return DataOutcome::Fail(c, file.input);
        if (const ErrorCode c = reader.CheckPassword(file.in)) return DataOutcome::Fail(c, file.input);
        if (reader.CarriesOwnKey() && options().legacyContainerOpened) options().legacyContainerOpened(file.input);
        std::uint64_t size = 0, length = 0;
        if (const DataOutcome started = StartContainerData(reader, file.in, file.input, size, length);
            started.kind != DataOutcome::Completed)
            return started;

        DroppedPlain sink;
        ContainerReadStages stages(reader, file.in, pipeline(), sink);
        const DataOutcome outcome = StreamData(file, size, length, stages, [&](std::size_t n, bool final) {
            std::size_t plainLength = 0;
            if (const DataOutcome opened =
                    OpenLastChunk(reader, file.in, chunk_.span(), n, final, file.input, plainLength);
                opened.kind != DataOutcome::Completed)
                return opened;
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
        keys_.Release();
    }

    DecryptionKeys keys_;
    SecretArray<LARGEST_CHUNK_BUFFER> chunk_;
    BufferedFile checkFile_;
};

}  // namespace

JobResult VerifyFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    VerificationJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
