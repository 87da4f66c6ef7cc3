#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

// Reads the fixed file version of a Windows PE image (the VS_FIXEDFILEINFO
// of its RT_VERSION resource) the way the platform's version functions do,
// without loading the image. Every offset and length taken from the file is
// checked against the file before it is used: a truncated, garbled or hostile
// file gives a failure status, never an out-of-bounds read.
namespace update {

enum class PeVersionStatus {
    Ok,
    Unreadable,          // cannot be opened, is not a regular file, or a read failed
    NotPe,               // no valid MZ / PE headers
    NoResources,         // no resource directory, or it lies outside the image's sections
    NoVersionResource,   // the resource tree holds no usable version entry (type 16, id 1)
    BadVersionResource,  // the version entry is not a VS_VERSIONINFO with fixed file information
};

struct FixedFileVersion {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;

    // High and low 16 bits of the most significant word, then of the least
    // significant one: 2.4.1.2 is {2, 4, 1, 2}.
    std::array<std::uint16_t, 4> Parts() const {
        return {static_cast<std::uint16_t>(fileVersionMS >> 16), static_cast<std::uint16_t>(fileVersionMS & 0xFFFF),
                static_cast<std::uint16_t>(fileVersionLS >> 16), static_cast<std::uint16_t>(fileVersionLS & 0xFFFF)};
    }
};

struct PeVersionResult {
    PeVersionStatus status = PeVersionStatus::Unreadable;
    FixedFileVersion version;  // meaningful only when status is Ok

    bool ok() const { return status == PeVersionStatus::Ok; }
};

// The image in a file. Reads only the parts it needs, so a huge file costs
// no more than a small one; anything but a regular file is Unreadable.
PeVersionResult ReadPeFileVersion(const std::string& path);

// The same for an image already in memory.
PeVersionResult ParsePeFileVersion(std::span<const std::uint8_t> image);

// Names of the statuses, for test output and diagnostics.
const char* PeVersionStatusName(PeVersionStatus status);

}  // namespace update
