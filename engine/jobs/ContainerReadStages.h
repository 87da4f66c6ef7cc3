#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/format/ChunkSteps.h"
#include "engine/format/ErrorCodes.h"
#include "engine/jobs/ChunkPipeline.h"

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

// The reading share of the pipeline for jobs that do not write the plain
// bytes to a file (a check, a re-encryption): the reader's own steps and
// split between the threads, as a decryption takes them, with the plain
// bytes handed to a sink in place of the write. A sink's failure counts as
// the write step's, and its code is kept for the job (SinkFailure).
class ContainerReadStages final : public DataStages {
public:
    ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline, PlainSink& sink);

    std::span<const ChunkStep> Steps() const override { return steps_.order; }
    ChunkLayout Layout() const override { return layout_; }
    void Load(ChunkBlock& block) override;
    void OnLane(ChunkBlock& block) noexcept override;
    void Store(ChunkBlock& block) override;

    ErrorCode SinkFailure() const { return sinkFailure_; }

private:
    ContainerReader& reader_;
    BufferedFile& in_;
    ChunkPipeline& pipeline_;
    PlainSink& sink_;
    const ChunkSteps steps_;
    const ChunkLayout layout_;
    const std::size_t read_, cipher_, digest_, write_;
    const bool digests_;
    ErrorCode sinkFailure_ = code::NONE;
};

}  // namespace engine
