#pragma once
// The data chunks of one file, up to its last chunk, handled a block of
// whole chunks at a time on two threads.
//
// Why: a job does two heavy things to every byte, the cipher and the digest
// (SHA-1, or format 5's HMAC-SHA-256), and each takes about a core's worth of
// work; a loop of 512-byte calls on one thread gets at best the rate of the
// two in turn. So the slowest of the steps runs on a side lane (a second
// thread) over one block while this, the job's thread, reads, transforms,
// writes and accounts for the blocks beside it:
//
//   encryption: the side lane encrypts (the CBC chain is serial: the limit);
//               the job thread reads, digests (legacy: plain text before the
//               cipher; format 5: the MAC of the ciphertext after it), writes.
//   decryption: the side lane digests (legacy: SHA-1 of the plain text;
//               format 5: the MAC of the ciphertext); the job thread reads,
//               decrypts (CBC decryption is fast) and writes.
//
// Three blocks take turns: while the lane works on block i, the job thread
// stores and accounts for block i-1 and loads block i+1. Every stage sees
// the blocks in order, so the cipher chain, the digest and the output are
// the bytes a serial loop of chunks gives.
//
// What the user sees stays per chunk: after the stages have handled a block,
// the job thread goes through its chunks in order, adds each chunk's bytes,
// asks the test seam for each of the chunk's steps in the order a serial
// loop takes them, reports the first failure (read, cipher, digest or write,
// located to the chunk it belongs to) and calls AfterChunk for every chunk
// before it: the refresh rule, the progress figures, the codes and the one
// point where a cancel is noticed are those of a loop of chunks. Work done
// ahead of a cancel or a failure (at most two blocks) went only to the
// temporary output, which is then removed.
//
// Format 6 has no digest: its chunks are sealed or opened with their tags
// on the side lane, block by block, while the job thread reads and writes.
// Its chunks change size (the tag), so each block has a second buffer for
// the lane's output.
//
// The file's last chunk (padding, the tag check before the final decryption,
// the last-chunk flag) stays with the job's chunk loop.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/crypto/Secret.h"
#include "engine/format/ChunkSteps.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/DataOutcome.h"
#include "engine/jobs/SideLane.h"
#include "engine/progress/JobProgress.h"

namespace engine {

class BufferedFile;

// A block: 1280 chunks, two stream buffers' worth (640 KiB). Large enough
// that handing blocks between the threads costs next to nothing, small
// enough to stay in the cores' caches; a whole number of stream buffers, so
// that reads of a plain file go straight into the block.
inline constexpr std::size_t PIPELINE_BLOCK_CHUNKS = 2 * STREAM_BUFFER_SIZE / CHUNK_SIZE;
inline constexpr std::size_t PIPELINE_BLOCK_SIZE = PIPELINE_BLOCK_CHUNKS * CHUNK_SIZE;
static_assert(PIPELINE_BLOCK_SIZE % STREAM_BUFFER_SIZE == 0 && PIPELINE_BLOCK_SIZE % AES_BLOCK_SIZE == 0);

// A run of whole chunks in one buffer, and the first failure met in it.
struct ChunkBlock {
    static constexpr std::size_t NO_FAILURE = static_cast<std::size_t>(-1);

    std::uint8_t* data = nullptr;  // the chunks as read
    std::uint8_t* out = nullptr;   // the chunks to write: `data` when the layout is in place
    ChunkLayout layout {CHUNK_SIZE, CHUNK_SIZE};
    std::size_t count = 0;  // chunks in the block
    std::size_t failedChunk = NO_FAILURE;
    std::size_t failedStep = 0;  // its position in the steps

    // Keeps the earliest failure: by chunk, then by step.
    void Fail(std::size_t chunk, std::size_t step);
    bool Failed() const { return failedChunk != NO_FAILURE; }
    // The chunks before the failure: what the later stages handle.
    std::size_t Usable() const { return Failed() && failedChunk < count ? failedChunk : count; }
    std::span<std::uint8_t> Bytes() { return {data, Usable() * layout.in}; }
    std::span<std::uint8_t> OutBytes() { return {out, Usable() * layout.out}; }
};

// The stages of one job kind. Load and Store run on the job's thread, OnLane
// on the side lane, each over one block and in block order.
class DataStages {
public:
    // A chunk's steps as the writer or reader of the container gives them.
    virtual std::span<const ChunkStep> Steps() const = 0;
    // The bytes a chunk takes from the input and gives to the output.
    virtual ChunkLayout Layout() const = 0;
    // Reads block.count chunks (a short read fails the first chunk it could
    // not fill) and does what comes before the lane's step.
    virtual void Load(ChunkBlock& block) = 0;
    // The lane's step, over the usable chunks.
    virtual void OnLane(ChunkBlock& block) noexcept = 0;
    // What comes after the lane's step, and the write.
    virtual void Store(ChunkBlock& block) = 0;

protected:
    ~DataStages() = default;
};

// The file whose chunks are accounted for.
struct PipelineFile {
    JobProgress& progress;
    int row;
    const std::string& input;
    const std::string& output;
    std::uint64_t fileSize;    // as AfterChunk takes it
    std::uint64_t& remaining;  // input data bytes not yet handled; goes down per chunk
};

// Helpers of the stages: a bulk read or write of the usable chunks, failing
// the chunk where the stream failed with the step at `step`.
void LoadChunks(BufferedFile& in, ChunkBlock& block, std::size_t step);
void StoreChunks(BufferedFile& out, ChunkBlock& block, const std::uint8_t* bytes, std::size_t step);

// One per job: its side lane and block buffers come with the first file that
// needs them and go with the job (the buffers held plain text: wiped).
class ChunkPipeline {
public:
    // Handles `chunkCount` full chunks. Completed, Failed (with the code and
    // path of the first failure) or Cancelled, as a chunk loop would end.
    DataOutcome Run(DataStages& stages, std::uint64_t chunkCount, const PipelineFile& file);

    // A block-sized buffer of the job thread's own, for stages that do not
    // transform in place (format 5 decryption).
    std::uint8_t* Scratch();

    void Release();

private:
    // The lane, and buffers of `regionSize` bytes a block.
    void Prepare(std::size_t regionSize);
    static DataOutcome Account(ChunkBlock& block, std::span<const ChunkStep> steps, const PipelineFile& file);

    std::optional<SideLane> lane_;
    SecretBytes buffers_;  // three blocks, their output blocks and the scratch block
    std::size_t region_ = PIPELINE_BLOCK_SIZE;
};

}  // namespace engine
