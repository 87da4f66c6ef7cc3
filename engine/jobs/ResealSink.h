#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/ContainerReadStages.h"

namespace engine {

class BufferedFile;
class ContainerWriter;

// Plain bytes straight into a new container, in memory: the writer's chunks
// are gathered in a wiped buffer, sealed and written as they fill. A chunk
// goes out only once a byte after it has arrived, so the last one (whose
// length the reader knows only at its end) is sealed as the last by Finish.
class ResealSink final : public PlainSink {
public:
    ResealSink(ContainerWriter& writer, BufferedFile& out);
    ResealSink(const ResealSink&) = delete;
    ResealSink& operator=(const ResealSink&) = delete;
    ~ResealSink() { pending_.Wipe(); }

    [[nodiscard]] ErrorCode TakePlain(std::span<const std::uint8_t> plain) override;
    // The last chunk, if the data had any bytes; the writer's digest block
    // follows.
    [[nodiscard]] ErrorCode Finish();
    std::uint64_t PlainBytes() const { return total_; }

private:
    ErrorCode SealPending(bool final);

    ContainerWriter& writer_;
    BufferedFile& out_;
    const std::size_t chunk_;
    SecretArray<LARGEST_CHUNK_BUFFER> pending_;
    std::size_t filled_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace engine
