#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds small PE images with a version resource for the tests, written
// independently of the build's own generator so that the reader is checked
// against a second writer. The image ends exactly where the version block
// ends, so every shorter prefix of it is a truncated image.
namespace pefixture {

struct Options {
    std::array<std::uint16_t, 4> parts {2, 4, 1, 2};
    bool pe32Plus = false;
    // A code section before .rsrc, so that RVAs and file offsets differ.
    bool codeSectionFirst = true;
    // A named resource type and other numbered types around RT_VERSION.
    bool otherEntries = true;
    std::uint16_t language = 0x0409;
};

struct Image {
    std::vector<std::uint8_t> bytes;
    // File offsets of the parts tests like to damage.
    std::size_t coffHeader = 0;  // after "PE\0\0"
    std::size_t optionalHeader = 0;
    std::size_t resourceDirectoryEntry = 0;  // data directory [2]: RVA, size
    std::size_t sectionTable = 0;
    std::size_t resourceSectionHeader = 0;
    std::size_t resourceRoot = 0;      // .rsrc raw data
    std::size_t versionTypeEntry = 0;  // root entry of type 16: id, offset
    std::size_t languageDirectory = 0;
    std::size_t dataEntry = 0;     // RVA, size, code page, reserved
    std::size_t versionBlock = 0;  // wLength, wValueLength, wType, key...
    std::size_t fixedInfo = 0;     // VS_FIXEDFILEINFO
};

Image Build(const Options& options = {});

void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);

// Writes the bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace pefixture
