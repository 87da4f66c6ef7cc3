#include "engine/jobs/ContainerReadStages.h"

#include "engine/format/ContainerReader.h"
#include "engine/stream/BufferedFile.h"

namespace engine {

ContainerReadStages::ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline,
                                         PlainSink& sink)
    : ContainerReadStages(reader, in, pipeline, static_cast<BufferedFile*>(nullptr)) {
    sink_ = &sink;
}

ContainerReadStages::ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline,
                                         BufferedFile& out)
    : ContainerReadStages(reader, in, pipeline, &out) {}

ContainerReadStages::ContainerReadStages(ContainerReader& reader, BufferedFile& in, ChunkPipeline& pipeline,
                                         BufferedFile* out)
    : reader_(reader),
      in_(in),
      pipeline_(pipeline),
      out_(out),
      steps_(reader.DataSteps()),
      layout_(reader.Layout()),
      read_(steps_.Position(ChunkWork::Read)),
      cipher_(steps_.Position(ChunkWork::Cipher)),
      digest_(steps_.Position(ChunkWork::Digest)),
      write_(steps_.Position(ChunkWork::Write)),
      digests_(digest_ < steps_.order.size()) {}

// Legacy decrypts in place here and the lane digests the plain text.
void ContainerReadStages::Load(ChunkBlock& block) {
    LoadChunks(in_, block, read_);
    if (digests_ && cipher_ < digest_ && !reader_.DecryptFullChunks(block.data, block.data, block.Bytes().size()))
        block.Fail(0, cipher_);
}

// With a digest the lane digests; format 6 opens its chunks there.
void ContainerReadStages::OnLane(ChunkBlock& block) noexcept {
    if (!digests_) {
        if (!reader_.DecryptFullChunks(block.data, block.out, block.Bytes().size())) block.Fail(0, cipher_);
        return;
    }
    if (!reader_.DigestFullChunks(block.Bytes())) block.Fail(0, digest_);
}

// Format 5 MACs the ciphertext first, then decrypts it here into the
// scratch block.
void ContainerReadStages::Store(ChunkBlock& block) {
    const std::uint8_t* plain = block.out;
    if (digests_ && cipher_ > digest_) {
        std::uint8_t* scratch = pipeline_.Scratch();
        if (!reader_.DecryptFullChunks(block.data, scratch, block.Bytes().size())) block.Fail(0, cipher_);
        plain = scratch;
    }
    if (out_ != nullptr) {
        StoreChunks(*out_, block, plain, write_);
        return;
    }
    const std::size_t usable = block.Usable();
    if (usable == 0 || write_ >= steps_.order.size()) return;
    if (const ErrorCode error = sink_->TakePlain({plain, usable * layout_.out}); error != code::NONE) {
        if (sinkFailure_ == code::NONE) sinkFailure_ = error;
        block.Fail(0, write_);
    }
}

DataOutcome StartContainerData(ContainerReader& reader, BufferedFile& in, const std::string& input, std::uint64_t& size,
                               std::uint64_t& length) {
    if (const ErrorCode c = reader.PrepareKey()) return DataOutcome::Fail(c, input);
    if (!in.IsReader() || !in.FileSize(size)) return DataOutcome::Fail(code::FILE_SIZE, input);
    if (const ErrorCode c = reader.DataLength(size, length)) return DataOutcome::Fail(c, input);
    if (const ErrorCode c = reader.StartData()) return DataOutcome::Fail(c, input);
    return {};
}

DataOutcome OpenLastChunk(ContainerReader& reader, BufferedFile& in, std::span<std::uint8_t> buffer, std::size_t length,
                          bool final, const std::string& input, std::size_t& plainLength) {
    if (const ErrorCode c = reader.ReadChunk(in, buffer, length)) return DataOutcome::Fail(c, input);
    if (const ErrorCode c = reader.DecryptChunk(in, buffer, length, final, plainLength))
        return DataOutcome::Fail(c, input);
    return {};
}

}  // namespace engine
