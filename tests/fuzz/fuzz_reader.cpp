// One container through ContainerReader alone, from an in-memory file: the
// header fields, the password check, every chunk's MAC or digest, the final
// padding and the tag or digest block, in the order of the decryption job.
// No job, no output file, no fsync, and the keys come from a cache that is
// filled once: thousands of inputs a second where the whole-job target
// (fuzz_container) runs tens; that one keeps the promises only a whole job
// can show (files left behind, counters, the window).
//
// Input: one byte that picks the password and how the chunks before the last
// one are read (one at a time, or whole runs as the jobs' pipeline reads
// them), then the container. Format 5 and 6 costs 11..20 are lowered to 10, and
// only the first few salts met (the seeds') are kept: any other salt is
// replaced by one of them. So the keys of every (password, salt) come from a
// cache filled once, and no input after those pays for scrypt; every other
// byte reaches the reader as given.
//
// Checked against ContainerReference for every input: the reader fails with
// exactly the code the reference finds, or succeeds with exactly its plain
// bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ContainerReference.h"
#include "FuzzCheck.h"
#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/stream/BufferedFile.h"

namespace {

using fuzzsupport::ReferencePassword;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCost = 10;  // the smallest the reader accepts
constexpr std::size_t kMostSalts = 16;
using Salt = std::array<std::uint8_t, engine::SALT_SIZE>;

Bytes Ascii(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<ReferencePassword> Passwords() {
    const std::string korean = "\xEB\xB9\x84\xEB\xB0\x80\xEB\xB2\x88\xED\x98\xB8";
    return {
        {"correct horse battery staple", 1252, Ascii("correct horse battery staple")},
        {korean, 949, Bytes {0xBA, 0xF1, 0xB9, 0xD0, 0xB9, 0xF8, 0xC8, 0xA3}},
        {"", 1252, Ascii("")},
    };
}

class Harness {
public:
    Harness() : passwords_(Passwords()) {
        memory_ = ::memfd_create("sealbrook-fuzz-reader", MFD_CLOEXEC);
        FUZZ_CHECK(memory_ >= 0);
        path_ = "/proc/self/fd/" + std::to_string(memory_);
    }

    void Run(std::uint8_t selector, std::span<const std::uint8_t> bytes) {
        const std::size_t which = selector % passwords_.size();
        const bool wholeRuns = selector / passwords_.size() % 2 == 1;
        Bytes container(bytes.begin(), bytes.end());
        const std::size_t salt = FixKeyInputs(container);
        const fuzzsupport::ReferenceOutcome expected = reference_.Read(container, passwords_[which]);
        engine::DecryptionKeys& keys = KeysFor(which, salt);

        FUZZ_CHECK(::ftruncate(memory_, 0) == 0);
        FUZZ_CHECK(::pwrite(memory_, container.data(), container.size(), 0) == static_cast<ssize_t>(container.size()));
        // One stream for every run: its large buffer is allocated once.
        FUZZ_CHECK(in_.OpenRead(path_));
        Bytes plain;
        const std::uint32_t code = Read(keys, in_, wholeRuns, plain);
        in_.Close();
        FUZZ_CHECK_MSG(code == expected.code,
                       "reader " + std::to_string(code) + ", reference " + std::to_string(expected.code));
        if (code == 0) FUZZ_CHECK(plain == expected.plain);
    }

private:
    // Lowers the cost and keeps the salt to a known one; returns the salt's
    // index (0 for anything but format 5).
    std::size_t FixKeyInputs(Bytes& container) {
        if (container.size() < engine::SALT_OFFSET + engine::SALT_SIZE ||
            (container[engine::FORMAT_VERSION_OFFSET] != 0x05 && container[engine::FORMAT_VERSION_OFFSET] != 0x06))
            return 0;
        if (container[5] > kCost && container[5] <= 20) container[5] = kCost;
        Salt salt {};
        std::copy_n(container.begin() + engine::SALT_OFFSET, salt.size(), salt.begin());
        auto known = std::find(salts_.begin(), salts_.end(), salt);
        if (known == salts_.end()) {
            if (salts_.size() < kMostSalts) {
                salts_.push_back(salt);
                known = salts_.end() - 1;
            } else {
                known = salts_.begin() + salt[0] % salts_.size();
                std::copy(known->begin(), known->end(), container.begin() + engine::SALT_OFFSET);
            }
        }
        return static_cast<std::size_t>(known - salts_.begin());
    }

    // One DecryptionKeys per password and salt: each keeps the keys
    // of the last salt and cost it met, so it derives them once.
    engine::DecryptionKeys& KeysFor(std::size_t password, std::size_t salt) {
        std::unique_ptr<engine::DecryptionKeys>& keys = keys_[{password, salt}];
        if (!keys) {
            keys = std::make_unique<engine::DecryptionKeys>();
            const ReferencePassword& p = passwords_[password];
            FUZZ_CHECK(::setenv("SEALBROOK_ANSI_CODEPAGE", std::to_string(p.codePage).c_str(), 1) == 0);
            FUZZ_CHECK(keys->Begin(p.utf8) == 0);
        }
        return *keys;
    }

    // The job's steps with the reader, the plain bytes collected.
    std::uint32_t Read(engine::DecryptionKeys& keys, engine::BufferedFile& in, bool wholeRuns, Bytes& plain) {
        engine::ContainerReader reader(keys);
        if (const auto c = reader.ReadHeader(in)) return c;
        if (const auto c = reader.CheckPassword(in)) return c;
        if (const auto c = reader.PrepareKey()) return c;
        std::uint64_t size = 0;
        FUZZ_CHECK(in.FileSize(size));
        std::uint64_t length = 0;
        if (const auto c = reader.DataLength(size, length)) return c;
        if (const auto c = reader.StartData()) return c;

        const engine::ChunkLayout layout = reader.Layout();
        std::uint64_t remaining = length;
        const std::uint64_t fullChunks = length == 0 ? 0 : (length - 1) / layout.in;
        if (wholeRuns && fullChunks > 0) {
            // As the pipeline: whole chunks in the order the format digests
            // and opens them, failing with the code of the step that failed.
            const engine::ChunkSteps steps = reader.DataSteps();
            const std::size_t cipher = steps.Position(engine::ChunkWork::Cipher);
            const std::size_t digest = steps.Position(engine::ChunkWork::Digest);
            const bool digests = digest < steps.order.size();
            Bytes run(static_cast<std::size_t>(fullChunks) * layout.in);
            Bytes opened(static_cast<std::size_t>(fullChunks) * layout.out);
            std::size_t delivered = 0;
            if (in.Read(run.data(), run.size(), delivered) != 0) return 3025;
            if (digests && digest < cipher && !reader.DigestFullChunks(run)) return steps.order[digest].code;
            if (!reader.DecryptFullChunks(run.data(), opened.data(), run.size())) return steps.order[cipher].code;
            if (digests && digest > cipher && !reader.DigestFullChunks(opened)) return steps.order[digest].code;
            plain.insert(plain.end(), opened.begin(), opened.end());
            remaining -= run.size();
        }
        while (remaining > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, layout.in));
            remaining -= n;
            if (const auto c = reader.ReadChunk(in, chunk_.span(), n)) return c;
            std::size_t plainLength = 0;
            if (const auto c = reader.DecryptChunk(in, chunk_.span(), n, remaining == 0, plainLength)) return c;
            plain.insert(plain.end(), chunk_.data(), chunk_.data() + plainLength);
            if (const auto c = reader.HashChunk(std::span<const std::uint8_t>(chunk_.data(), plainLength))) return c;
        }
        return reader.CheckDigest(in);
    }

    std::vector<ReferencePassword> passwords_;
    std::vector<Salt> salts_;
    std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<engine::DecryptionKeys>> keys_;
    fuzzsupport::ContainerReference reference_;
    engine::SecretArray<engine::LARGEST_CHUNK_BUFFER> chunk_;
    engine::BufferedFile in_;
    int memory_ = -1;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Harness harness;
    harness.Run(data[0], std::span<const std::uint8_t>(data + 1, size - 1));
    return 0;
}
