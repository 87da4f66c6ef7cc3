#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/format/ChunkSteps.h"
#include "engine/format/ErrorCodes.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/DataOutcome.h"

namespace engine {

class BufferedFile;
class ContainerReader;

// Receives the plain bytes of a container's full chunks, in order, on the
// job's thread. A code other than NONE fails the block's data.
class PlainSink {
public:
    [[nodiscard]] virtual ErrorCode TakePlain(std::span<const std::uint8_t> plain) = 0;

protected:
    ~PlainSink() = default;
};

// The reading share of the pipeline, for every job that reads a container:
// the reader's own steps and split between the threads as the format takes
// them (legacy: decrypt when loading, the lane digests the plain text;
// format 5: the lane MACs the ciphertext, decrypted into the scratch block
// when storing; format 6: the lane opens the chunks). The plain bytes go to
// a file (the decryption's output) or to a sink (a check, a re-encryption).
// A sink's failure counts as the write step's, and its code is kept for the
// job (SinkFailure).
class ContainerReadStages final : public DataStages {
public:
    ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline, PlainSink& sink);
    ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline, BufferedFile& out);

    std::span<const ChunkStep> Steps() const override { return steps_.order; }
    ChunkLayout Layout() const override { return layout_; }
    void Load(ChunkBlock& block) override;
    void OnLane(ChunkBlock& block) noexcept override;
    void Store(ChunkBlock& block) override;

    ErrorCode SinkFailure() const { return sinkFailure_; }

private:
    ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline, BufferedFile* out);

    ContainerReader& reader_;
    BufferedFile& in_;
    ChunkPipeline& pipeline_;
    PlainSink* sink_ = nullptr;  // one of the two
    BufferedFile* out_ = nullptr;
    const ChunkSteps steps_;
    const ChunkLayout layout_;
    const std::size_t read_, cipher_, digest_, write_;
    const bool digests_;
    ErrorCode sinkFailure_ = code::NONE;
};

// The steps of every job that reads a container, between its password check
// and its data: the container's key, its size and data length, the start
// of the data. Failures name `input`.
DataOutcome StartContainerData(ContainerReader& reader, BufferedFile& in, const std::string& input, std::uint64_t& size,
                               std::uint64_t& length);

// The container's last chunk of `length` bytes read and opened into
// `buffer` (its tag, padding or digest checked); `plainLength` its plain
// bytes. Failures name `input`.
DataOutcome OpenLastChunk(ContainerReader& reader, BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length,
                          bool final, const std::string& input, std::size_t& plainLength);

}  // namespace engine
