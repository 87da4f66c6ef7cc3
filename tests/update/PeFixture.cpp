/*
 * Builds a small PE image in memory: a DOS header pointing at the PE signature, COFF and optional
 * headers, an optional 32-byte code section, and a .rsrc section. The .rsrc section holds a type,
 * name and language directory tree that leads to a data entry and a version block. Build first
 * composes the resource section in its own vector, with offsets relative to its start. It then
 * puts zeroed header space in front, fills the headers, and records the absolute offsets of the
 * fields that tests damage. Put16 and Put32 write little-endian through at(), so an out-of-range
 * write throws instead of growing the buffer.
 */
#include "PeFixture.h"

#include <fstream>

namespace pefixture {
namespace {

// The high bit has two meanings: in an entry's target it marks a subdirectory, and in its name it
// marks a string offset.
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kNameString = 0x80000000u;

// Rounds up to a multiple of `to`: Align(13, 16) is 16 and Align(32, 16) stays 32.
std::size_t Align(std::size_t value, std::size_t to) { return (value + to - 1) / to * to; }

void PutName(std::vector<std::uint8_t>& b, std::size_t at, const char* name) {
    // At most 8 characters fit the section-name field. Shorter names leave the remaining bytes at
    // zero.
    for (std::size_t i = 0; i < 8 && name[i] != '\0'; ++i) b[at + i] = static_cast<std::uint8_t>(name[i]);
}

// A directory header with `named` and `ids` entries following it.
void PutDirectory(std::vector<std::uint8_t>& r, std::size_t at, std::uint16_t named, std::uint16_t ids) {
    // A directory header is 16 bytes with the two counts at 12 and 14. Its entries follow at +16,
    // 8 bytes each.
    Put16(r, at + 12, named);
    Put16(r, at + 14, ids);
}

void PutEntry(std::vector<std::uint8_t>& r, std::size_t at, std::uint32_t name, std::uint32_t target) {
    Put32(r, at, name);
    Put32(r, at + 4, target);
}

}  // namespace

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v));
    // The low half is written first: 0x12345678 is stored as 78 56 34 12.
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

Image Build(const Options& o) {
    Image img;
    // The directories offset is where the data directory array starts inside the optional header.
    const std::size_t optionalSize = o.pe32Plus ? 240 : 224;
    const std::size_t directories = o.pe32Plus ? 112 : 96;
    const std::size_t sectionCount = o.codeSectionFirst ? 2 : 1;
    const std::size_t peOffset = 0x80;
    img.coffHeader = peOffset + 4;
    img.optionalHeader = img.coffHeader + 20;
    img.sectionTable = img.optionalHeader + optionalSize;
    // The .rsrc header is always the last entry of the table; with two sections it sits at
    // sectionTable + 40.
    img.resourceSectionHeader = img.sectionTable + 40 * (sectionCount - 1);

    // Default PE32 numbers: coffHeader 132, optionalHeader 152, sectionTable 376, table end 456,
    // aligned to codeRaw 464, and resourceRoot 464 + 32 = 496.
    std::size_t cursor = Align(img.sectionTable + 40 * sectionCount, 16);
    const std::size_t codeRaw = cursor;
    const std::size_t codeSize = 32;
    if (o.codeSectionFirst) cursor += codeSize;
    // With the code section first, the RVA and the raw offset of .rsrc differ (0x2000 against
    // 496), so a reader must translate through the section header.
    const std::uint32_t resourceRva = o.codeSectionFirst ? 0x2000 : 0x1000;
    img.resourceRoot = cursor;

    // The resource section, offsets relative to its start.
    const std::uint16_t rootNamed = o.otherEntries ? 1 : 0;
    const std::uint16_t rootIds = o.otherEntries ? 3 : 1;
    const std::size_t root = 0;
    // With otherEntries the root has four entries, which gives typeDir 48, langDir 72, emptyDir
    // 96, nameString 112, dataEntry Align(126, 4) = 128, versionBlock 144 and resourceSize 236.
    // The default image is therefore 496 + 236 = 732 bytes.
    const std::size_t typeDir = root + 16 + 8 * (rootNamed + rootIds);
    const std::size_t langDir = typeDir + 16 + 8;
    const std::size_t emptyDir = langDir + 16 + 8;
    const std::size_t nameString = emptyDir + 16;
    // The name string is a 2-byte count followed by six UTF-16 units.
    const std::size_t dataEntry = Align(nameString + 2 + 2 * 6, 4);
    const std::size_t versionBlock = dataEntry + 16;
    const std::size_t versionLength = 92;
    const std::size_t resourceSize = versionBlock + versionLength;

    std::vector<std::uint8_t> r(resourceSize, 0);
    PutDirectory(r, root, rootNamed, rootIds);
    std::size_t entry = root + 16;
    // Named entries come before numbered ones, and the ids rise 3, 16, 24. The named entry and the
    // extra types all lead to the same empty directory, so following them finds no language.
    if (o.otherEntries) {
        PutEntry(r, entry, kNameString | static_cast<std::uint32_t>(nameString), kSubdirectory | emptyDir);
        entry += 8;
        PutEntry(r, entry, 3, kSubdirectory | emptyDir);  // RT_ICON
        entry += 8;
    }
    // Points at the type-16 entry, whose 4-byte id and 4-byte target tests overwrite.
    img.versionTypeEntry = img.resourceRoot + entry;
    PutEntry(r, entry, 16, kSubdirectory | typeDir);
    entry += 8;
    if (o.otherEntries) PutEntry(r, entry, 24, kSubdirectory | emptyDir);  // RT_MANIFEST

    PutDirectory(r, typeDir, 0, 1);
    PutEntry(r, typeDir + 16, 1, kSubdirectory | langDir);
    PutDirectory(r, langDir, 0, 1);
    // The language entry has no high bit, so its target is a data entry rather than a directory.
    PutEntry(r, langDir + 16, o.language, static_cast<std::uint32_t>(dataEntry));
    PutDirectory(r, emptyDir, 0, 0);
    Put16(r, nameString, 6);
    for (std::size_t i = 0; i < 6; ++i) Put16(r, nameString + 2 + 2 * i, static_cast<std::uint16_t>("CUSTOM"[i]));

    // The data entry holds an RVA, not a section offset: by default 0x2000 + 144 = 0x2090.
    Put32(r, dataEntry, resourceRva + static_cast<std::uint32_t>(versionBlock));
    Put32(r, dataEntry + 4, static_cast<std::uint32_t>(versionLength));

    // wLength is 92 and wValueLength is 52. The key is 16 UTF-16 units with its terminator, so it
    // ends at +38; the fixed info starts at the 4-aligned +40, and 40 + 52 = 92 ends the block.
    Put16(r, versionBlock, static_cast<std::uint16_t>(versionLength));
    Put16(r, versionBlock + 2, 52);
    Put16(r, versionBlock + 4, 0);
    const char key[] = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < sizeof(key); ++i)
        Put16(r, versionBlock + 6 + 2 * i, static_cast<std::uint16_t>(key[i]));
    const std::size_t fixed = versionBlock + 40;
    const std::uint32_t ms = (std::uint32_t {o.parts[0]} << 16) | o.parts[1];
    const std::uint32_t ls = (std::uint32_t {o.parts[2]} << 16) | o.parts[3];
    Put32(r, fixed, 0xFEEF04BD);
    Put32(r, fixed + 4, 0x00010000);
    Put32(r, fixed + 8, ms);
    Put32(r, fixed + 12, ls);
    // Product version deliberately different, so a reader taking the wrong
    // pair is caught.
    Put32(r, fixed + 16, 0x00090009);
    Put32(r, fixed + 20, 0x00090009);
    Put32(r, fixed + 24, 0x3F);
    Put32(r, fixed + 32, 0x00040004);  // VOS_NT_WINDOWS32
    Put32(r, fixed + 36, 2);           // VFT_DLL

    img.languageDirectory = img.resourceRoot + langDir;
    img.dataEntry = img.resourceRoot + dataEntry;
    img.versionBlock = img.resourceRoot + versionBlock;
    img.fixedInfo = img.resourceRoot + fixed;

    auto& b = img.bytes;
    // Zeros fill the file up to resourceRoot before the resource bytes are appended, so the file
    // ends exactly where the version block ends.
    b.assign(img.resourceRoot, 0);
    b.insert(b.end(), r.begin(), r.end());
    if (o.codeSectionFirst)
        for (std::size_t i = 0; i < codeSize; ++i) b[codeRaw + i] = 0xCC;

    b[0] = 'M';
    b[1] = 'Z';
    // Offset 0x3C holds the position of the PE signature.
    Put32(b, 0x3C, static_cast<std::uint32_t>(peOffset));
    b[peOffset] = 'P';
    b[peOffset + 1] = 'E';
    Put16(b, img.coffHeader, o.pe32Plus ? 0x8664 : 0x014C);
    Put16(b, img.coffHeader + 2, static_cast<std::uint16_t>(sectionCount));
    Put16(b, img.coffHeader + 16, static_cast<std::uint16_t>(optionalSize));
    Put16(b, img.coffHeader + 18, o.pe32Plus ? 0x2022 : 0x2102);

    Put16(b, img.optionalHeader, o.pe32Plus ? 0x20B : 0x10B);
    // Sets the number of data directories to 16. For PE32 this field is at optional+92, which the
    // hostile-field rows edit.
    Put32(b, img.optionalHeader + (o.pe32Plus ? 108 : 92), 16);
    // Entry index 2 of the data directories, each 8 bytes long: RVA, then size.
    img.resourceDirectoryEntry = img.optionalHeader + directories + 2 * 8;
    Put32(b, img.resourceDirectoryEntry, resourceRva);
    Put32(b, img.resourceDirectoryEntry + 4, static_cast<std::uint32_t>(resourceSize));

    if (o.codeSectionFirst) {
        PutName(b, img.sectionTable, ".text");
        Put32(b, img.sectionTable + 8, codeSize);
        Put32(b, img.sectionTable + 12, 0x1000);
        Put32(b, img.sectionTable + 16, codeSize);
        Put32(b, img.sectionTable + 20, static_cast<std::uint32_t>(codeRaw));
        Put32(b, img.sectionTable + 36, 0x60000020);
    }
    const std::size_t s = img.resourceSectionHeader;
    PutName(b, s, ".rsrc");
    Put32(b, s + 8, static_cast<std::uint32_t>(resourceSize));
    Put32(b, s + 12, resourceRva);
    Put32(b, s + 16, static_cast<std::uint32_t>(resourceSize));
    // Virtual and raw size are the same, and the raw data starts at resourceRoot.
    Put32(b, s + 20, static_cast<std::uint32_t>(img.resourceRoot));
    Put32(b, s + 36, 0x40000040);
    return img;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // flush returns the stream, and a failed open or write leaves its failbit set, so either
    // failure gives false.
    return static_cast<bool>(out.flush());
}

}  // namespace pefixture
