#pragma once
// The steps every data chunk takes through a container writer or reader, in
// the order the format takes them, with the code and path of each step's
// failure. The writer and the reader give the steps of the format at hand, so
// that a job can run and account for chunks in bulk (the jobs' pipeline)
// without knowing which format it handles: the first failing step decides
// the code, exactly as a loop over the chunk calls would.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/format/ErrorCodes.h"

namespace engine {

enum class ChunkWork : std::uint8_t {
    Read,    // the chunk from the input
    Cipher,  // encrypt or decrypt
    Digest,  // SHA-1 or MAC
    Write,   // the chunk to the output
};

struct ChunkStep {
    ChunkWork work = ChunkWork::Read;
    ErrorCode code = code::NONE;
    bool outputPath = false;  // the failure names the output, else the input
};

// How many bytes a data chunk takes from the input and gives to the output;
// formats whose chunks keep their size transform them in place.
struct ChunkLayout {
    std::size_t in = 0;
    std::size_t out = 0;
    bool InPlace() const { return in == out; }
};

struct ChunkSteps {
    std::span<const ChunkStep> order;

    // The position of `work` in the order; order.size() when it takes no such
    // step.
    std::size_t Position(ChunkWork work) const {
        std::size_t s = 0;
        while (s < order.size() && order[s].work != work) ++s;
        return s;
    }
    bool Before(ChunkWork a, ChunkWork b) const { return Position(a) < Position(b); }
};

}  // namespace engine
