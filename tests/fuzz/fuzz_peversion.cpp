// The PE version reader on raw bytes: the image in memory and the same
// bytes as a file must give the same answer, and an answer of Ok must be
// backed by the image: "MZ", "PE\0\0" where e_lfanew points, and a
// VS_VERSION_INFO block whose fixed file information carries the version
// returned.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "FuzzSandbox.h"
#include "update/PeVersion.h"

namespace {

using update::PeVersionResult;
using update::PeVersionStatus;

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool Same(const PeVersionResult& a, const PeVersionResult& b) {
    return a.status == b.status && (!a.ok() || (a.version.fileVersionMS == b.version.fileVersionMS &&
                                                a.version.fileVersionLS == b.version.fileVersionLS));
}

std::string Describe(const PeVersionResult& r) {
    return std::string(update::PeVersionStatusName(r.status)) + " " + std::to_string(r.version.fileVersionMS) + "/" +
           std::to_string(r.version.fileVersionLS);
}

// Somewhere in the image: the key "VS_VERSION_INFO" in UTF-16 with its
// terminator at block + 6, and at block + 40 the fixed file information:
// signature 0xFEEF04BD, structure version, then the two version words.
bool VersionBlockCarries(std::span<const std::uint8_t> image, std::uint32_t ms, std::uint32_t ls) {
    static constexpr char kKey[] = "VS_VERSION_INFO";
    constexpr std::size_t kKeyAt = 6;
    constexpr std::size_t kFixedAt = 40;
    constexpr std::size_t kFixedInfoSize = 52;
    if (image.size() < kFixedAt + kFixedInfoSize) return false;
    for (std::size_t block = 0; block + kFixedAt + kFixedInfoSize <= image.size(); ++block) {
        const std::size_t fixed = block + kFixedAt;
        if (U32(image, fixed) != 0xFEEF04BDu || U32(image, fixed + 8) != ms || U32(image, fixed + 12) != ls) continue;
        bool keyMatches = true;
        for (std::size_t i = 0; i < sizeof kKey && keyMatches; ++i)
            keyMatches = image[block + kKeyAt + 2 * i] == static_cast<std::uint8_t>(kKey[i]) &&
                         image[block + kKeyAt + 2 * i + 1] == 0;
        if (keyMatches) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzsupport::Sandbox sandbox("peversion");
    const std::span<const std::uint8_t> image(data, size);

    const PeVersionResult fromMemory = update::ParsePeFileVersion(image);
    FUZZ_CHECK(std::strcmp(update::PeVersionStatusName(fromMemory.status), "?") != 0);
    FUZZ_CHECK(fromMemory.status != PeVersionStatus::Unreadable);

    const std::string path = sandbox.PathOf("image.dll");
    FUZZ_CHECK(fuzzsupport::WriteWholeFile(path, image));
    const PeVersionResult fromFile = update::ReadPeFileVersion(path);
    FUZZ_CHECK_MSG(Same(fromMemory, fromFile), "memory " + Describe(fromMemory) + ", file " + Describe(fromFile));

    if (fromMemory.ok()) {
        FUZZ_CHECK(size >= 64 && data[0] == 'M' && data[1] == 'Z');
        const std::uint64_t pe = U32(image, 0x3C);
        FUZZ_CHECK(pe + 4 <= size && std::memcmp(data + pe, "PE\0\0", 4) == 0);
        FUZZ_CHECK(VersionBlockCarries(image, fromMemory.version.fileVersionMS, fromMemory.version.fileVersionLS));
    }
    return 0;
}
