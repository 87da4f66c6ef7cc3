#include "engine/jobs/DecryptFiles.h"

#include "messages/Catalogue.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerPasswordCheck.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/jobs/ContainerReadStages.h"
#include "engine/jobs/FileJob.h"
#include "engine/stream/BufferedFile.h"
#include "platform/Paths.h"

namespace engine {

std::string PlainPathFor(const std::string& outputFolder, const std::string& containerPath) {
    // The last extension goes, whatever it is; a name without a dot stays.
    return platform::RemoveExtension(outputFolder + std::string(platform::FindFileName(containerPath)));
}

namespace {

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
        std::uint64_t size = 0, length = 0;
        if (const DataOutcome started = StartContainerData(reader, file.in, file.input, size, length);
            started.kind != DataOutcome::Completed)
            return started;

        ContainerReadStages stages(reader, file.in, pipeline(), file.out);
        const DataOutcome outcome = StreamData(file, size, length, stages, [&](std::size_t n, bool final) {
            std::size_t plainLength = 0;
            if (const DataOutcome opened =
                    OpenLastChunk(reader, file.in, chunk_.span(), n, final, file.input, plainLength);
                opened.kind != DataOutcome::Completed)
                return opened;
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
