#include "engine/jobs/ResealSink.h"

#include <algorithm>
#include <cstring>

#include <openssl/crypto.h>

#include "engine/format/ContainerWriter.h"

namespace engine {

ResealSink::ResealSink(ContainerWriter& writer, BufferedFile& out)
    : writer_(writer), out_(out), chunk_(std::min(writer.Layout().in, GCM_CHUNK_SIZE)) {}

ErrorCode ResealSink::TakePlain(std::span<const std::uint8_t> plain) {
    while (!plain.empty()) {
        if (filled_ == chunk_) {
            if (const ErrorCode error = SealPending(false)) return error;
        }
        const std::size_t n = std::min(plain.size(), chunk_ - filled_);
        std::memcpy(pending_.data() + filled_, plain.data(), n);
        filled_ += n;
        total_ += n;
        plain = plain.subspan(n);
    }
    return code::NONE;
}

ErrorCode ResealSink::Finish() { return filled_ == 0 ? code::NONE : SealPending(true); }

ErrorCode ResealSink::SealPending(bool final) {
    std::size_t cipherLength = 0;
    ErrorCode error = writer_.EncryptChunk(pending_.span(), filled_, final, cipherLength);
    if (error == code::NONE)
        error = writer_.WriteChunk(out_, std::span<const std::uint8_t>(pending_.data(), cipherLength));
    // Sealed in place, the buffer holds only ciphertext; a failed seal may
    // have left the plain bytes.
    if (error != code::NONE) OPENSSL_cleanse(pending_.data(), pending_.size());
    filled_ = 0;
    return error;
}

}  // namespace engine
