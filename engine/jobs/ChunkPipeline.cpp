#include "engine/jobs/ChunkPipeline.h"

#include <algorithm>
#include <cassert>

#include "engine/crypto/TestSeam.h"
#include "engine/stream/BufferedFile.h"

namespace engine {
namespace {

constexpr std::size_t BLOCKS = 3;  // the lane's, the one being stored, the one being loaded

// The seam step the writer's and reader's chunk calls ask before the step
// that fails with `failure`. The bulk calls ask none, so the accounting asks
// it for each chunk's worth instead.
std::optional<testing::Step> SeamStepOf(ErrorCode failure) {
    switch (failure) {
    case code::CHUNK_HASH: return testing::Step::HashChunk;
    case code::CHUNK_ENCRYPT: return testing::Step::EncryptChunk;
    case code::CHUNK_DECRYPT: return testing::Step::DecryptChunk;
    default: return std::nullopt;
    }
}

// Runs the stages' lane step over one block.
class LaneStep final : public SideLane::Task {
public:
    explicit LaneStep(DataStages& stages) : stages_(stages) {}
    void Set(ChunkBlock& block) { block_ = &block; }
    void RunOnLane() noexcept override { stages_.OnLane(*block_); }

private:
    DataStages& stages_;
    ChunkBlock* block_ = nullptr;
};

// Waits for the lane on every way out, exceptions included: the lane must
// not work on buffers the caller has left.
class LaneJoin {
public:
    explicit LaneJoin(SideLane& lane) : lane_(lane) {}
    LaneJoin(const LaneJoin&) = delete;
    LaneJoin& operator=(const LaneJoin&) = delete;
    ~LaneJoin() { lane_.Wait(); }

private:
    SideLane& lane_;
};

}  // namespace

void ChunkBlock::Fail(std::size_t chunk, std::size_t step) {
    if (!Failed() || chunk < failedChunk || (chunk == failedChunk && step < failedStep)) {
        failedChunk = chunk;
        failedStep = step;
    }
}

void LoadChunks(BufferedFile& in, ChunkBlock& block, std::size_t step) {
    const std::size_t wanted = block.count * block.layout.in;
    std::size_t delivered = 0;
    if (!in.IsReader() || in.Read(block.data, wanted, delivered) != 0 || delivered != wanted)
        block.Fail(delivered / block.layout.in, step);  // the first chunk not read whole
}

void StoreChunks(BufferedFile& out, ChunkBlock& block, const std::uint8_t* bytes, std::size_t step) {
    const std::size_t length = block.Usable() * block.layout.out;
    if (length == 0) return;
    if (!out.IsWriter()) {
        block.Fail(0, step);
        return;
    }
    std::size_t accepted = 0;
    if (out.Write(bytes, length, accepted) != 0 || out.LastError() != 0) {
        // The chunk whose byte filled the buffer that could not be written:
        // a chunk-by-chunk write would have failed there.
        block.Fail(accepted == 0 ? 0 : (accepted - 1) / block.layout.out, step);
    }
}

void ChunkPipeline::Prepare(std::size_t regionSize) {
    if (!lane_) lane_.emplace();
    const std::size_t size = (2 * BLOCKS + 1) * regionSize;
    if (buffers_.size() < size) buffers_ = SecretBytes(size);
    region_ = regionSize;
}

std::uint8_t* ChunkPipeline::Scratch() {
    if (buffers_.empty()) Prepare(PIPELINE_BLOCK_SIZE);
    return buffers_.data() + 2 * BLOCKS * region_;
}

void ChunkPipeline::Release() {
    lane_.reset();
    buffers_.Wipe();
}

DataOutcome ChunkPipeline::Account(ChunkBlock& block, std::span<const ChunkStep> steps, const PipelineFile& file) {
    const std::size_t last = block.Failed() ? std::min(block.failedChunk + 1, block.count) : block.count;
    for (std::size_t k = 0; k < last; ++k) {
        // As a chunk loop: the bytes count before the chunk is handled.
        file.progress.AddChunkBytes(block.layout.in);
        file.remaining -= block.layout.in;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const ChunkStep& step = steps[s];
            const std::optional<testing::Step> seam = SeamStepOf(step.code);
            if ((k == block.failedChunk && s == block.failedStep) || (seam && testing::StepFails(*seam)))
                return DataOutcome::Fail(step.code, step.outputPath ? file.output : file.input);
        }
        if (file.progress.AfterChunk(file.row, file.input, file.fileSize, file.remaining))
            return {DataOutcome::Cancelled, {}};
    }
    assert(!block.Failed());
    return {};
}

DataOutcome ChunkPipeline::Run(DataStages& stages, std::uint64_t chunkCount, const PipelineFile& file) {
    if (chunkCount == 0) return {};
    // The smaller side of a chunk fills the block: whole stream buffers on
    // that side (plain bytes, as a rule) go straight between the file and
    // the block.
    const ChunkLayout layout = stages.Layout();
    const std::size_t blockChunks = std::max<std::size_t>(1, PIPELINE_BLOCK_SIZE / std::min(layout.in, layout.out));
    Prepare(blockChunks * std::max(layout.in, layout.out));
    ChunkBlock blocks[BLOCKS];
    for (std::size_t b = 0; b < BLOCKS; ++b) {
        blocks[b].data = buffers_.data() + b * region_;
        blocks[b].out = layout.InPlace() ? blocks[b].data : buffers_.data() + (BLOCKS + b) * region_;
        blocks[b].layout = layout;
    }

    std::uint64_t left = chunkCount;
    auto load = [&](ChunkBlock& block) {
        block.count = static_cast<std::size_t>(std::min<std::uint64_t>(left, blockChunks));
        block.failedChunk = ChunkBlock::NO_FAILURE;
        left -= block.count;
        stages.Load(block);
    };

    LaneStep laneStep(stages);
    LaneJoin join(*lane_);
    load(blocks[0]);
    ChunkBlock* previous = nullptr;
    for (std::size_t i = 0;; ++i) {
        ChunkBlock& current = blocks[i % BLOCKS];
        // The block's failure state belongs to the lane from Start to Wait:
        // what the load found is taken before, what the lane found after.
        const bool loadFailed = current.Failed();
        laneStep.Set(current);
        lane_->Start(laneStep);
        if (previous != nullptr) {
            stages.Store(*previous);
            const DataOutcome outcome = Account(*previous, stages.Steps(), file);
            if (outcome.kind != DataOutcome::Completed) return outcome;  // the join waits for the lane
        }
        // Nothing is read past a failed read: a chunk loop would have
        // stopped. (A block read while the lane fails the one before only
        // reaches the temporary output, which is then removed.)
        const bool more = left > 0 && !loadFailed;
        if (more) load(blocks[(i + 1) % BLOCKS]);
        lane_->Wait();
        previous = &current;
        if (!more || current.Failed()) break;
    }
    stages.Store(*previous);
    return Account(*previous, stages.Steps(), file);
}

}  // namespace engine
