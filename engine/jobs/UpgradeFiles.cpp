#include "engine/jobs/UpgradeFiles.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "messages/Catalogue.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/ContainerWriter.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/jobs/ContainerReadStages.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/FileJob.h"
#include "engine/jobs/ResealSink.h"
#include "engine/stream/BufferedFile.h"

namespace engine {

std::string UpgradedPathFor(const std::string& containerPath) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(containerPath.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : containerPath;
}

namespace {

constexpr FileJobKind UPGRADE {
    ProgressKind::Encryption,  messages::msg::END_ENCRYPTION, code::WRITE_DIGEST_BLOCK, code::READ_CIPHERTEXT, false,
    OutputPlace::ReplacesInput};

class UpgradeJob final : public FileJob {
public:
    UpgradeJob(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options)
        : FileJob(UPGRADE, window, inputs, options), newKeys_(NEW_CONTAINER_FORMAT, options.kdfCost) {}

private:
    // The legacy password hash (no scrypt) and the new containers' keys (one).
    ErrorCode TakePassword(std::string_view password) override {
        if (const ErrorCode error = oldKeys_.Begin(password)) return error;
        return newKeys_.Begin(password);
    }
    ErrorCode FinishSetUp() override { return newKeys_.Finish(); }

    // Only legacy containers are opened with the password: a container in a
    // current format is left as it is, whatever password made it.
    PasswordVerdict CheckPasswordOf(const JobInput& input) override {
        if (input.failure != code::NONE || !checkFile_.OpenRead(input.path)) return PasswordVerdict::Unknown;
        ContainerReader reader(oldKeys_);
        const bool legacy = reader.ReadHeader(checkFile_) == code::NONE && reader.CarriesOwnKey();
        checkFile_.Close();
        return legacy ? CheckInputPassword(oldKeys_, input, checkFile_) : PasswordVerdict::Unknown;
    }

    std::string OutputPathFor(const std::string&, const std::string& input) const override {
        return UpgradedPathFor(input);
    }

    DataOutcome TransformFile(const FileIo& file) override {
        ContainerReader reader(oldKeys_);
        if (const ErrorCode c = reader.ReadHeader(file.in)) return DataOutcome::Fail(c, file.input);
        if (!reader.CarriesOwnKey()) {
            if (options().containerAlreadyCurrent) options().containerAlreadyCurrent(file.input);
            return {DataOutcome::Kept, {}};
        }
        if (const ErrorCode c = reader.CheckPassword(file.in)) return DataOutcome::Fail(c, file.input);
        std::uint64_t size = 0, length = 0;
        if (const DataOutcome started = StartContainerData(reader, file.in, file.input, size, length);
            started.kind != DataOutcome::Completed)
            return started;

        ContainerWriter writer(newKeys_);
        if (const ErrorCode c = writer.PrepareKey()) return DataOutcome::Fail(c, file.input);
        if (const ErrorCode c = writer.WriteHeader(file.out)) return DataOutcome::Fail(c, file.output);
        if (const ErrorCode c = writer.StartData()) return DataOutcome::Fail(c, file.input);

        ResealSink sink(writer, file.out);
        ContainerReadStages stages(reader, file.in, pipeline(), sink);
        DataOutcome outcome = StreamData(file, size, length, stages, [&](std::size_t n, bool final) {
            std::size_t plainLength = 0;
            if (const DataOutcome opened =
                    OpenLastChunk(reader, file.in, chunk_.span(), n, final, file.input, plainLength);
                opened.kind != DataOutcome::Completed)
                return opened;
            const auto plain = std::span<const std::uint8_t>(chunk_.data(), plainLength);
            if (const ErrorCode c = reader.HashChunk(plain)) return DataOutcome::Fail(c, file.input);
            if (const ErrorCode c = sink.TakePlain(plain)) return DataOutcome::Fail(c, file.output);
            return DataOutcome {};
        });
        if (outcome.kind == DataOutcome::Failed && stages.SinkFailure() != code::NONE)
            outcome = DataOutcome::Fail(stages.SinkFailure(), file.output);
        if (outcome.kind != DataOutcome::Completed) return outcome;

        // The legacy digest decides before anything is committed.
        if (const ErrorCode c = reader.CheckDigest(file.in)) return DataOutcome::Fail(c, file.input);
        if (const ErrorCode c = sink.Finish()) return DataOutcome::Fail(c, file.output);
        if (const ErrorCode c = writer.WriteDigestBlock(file.out)) return DataOutcome::Fail(c, file.output);
        return {};
    }

    void ReleaseSecrets() override {
        chunk_.Wipe();
        oldKeys_.Release();
        newKeys_.Release();
    }

    DecryptionKeys oldKeys_;
    EncryptionKeys newKeys_;
    SecretArray<LARGEST_CHUNK_BUFFER> chunk_;
    BufferedFile checkFile_;
};

}  // namespace

JobResult UpgradeFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options) {
    UpgradeJob job(window, inputs, options);
    return job.Run();
}

}  // namespace engine
