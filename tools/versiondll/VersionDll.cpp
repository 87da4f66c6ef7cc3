#include "VersionDll.h"

#include <cstddef>

namespace versiondll {
namespace {

// Layout of the image (PE/COFF, PE32):
//   0x000  DOS header, e_lfanew = 0x40
//   0x040  "PE\0\0", COFF file header, optional header, one section header
//   0x200  .rsrc (RVA 0x1000): resource directory tree, then VS_VERSIONINFO
constexpr std::size_t kPeOffset = 0x40;
constexpr std::size_t kCoffHeader = kPeOffset + 4;
constexpr std::size_t kOptionalHeader = kCoffHeader + 20;
constexpr std::size_t kOptionalHeaderSize = 96 + 16 * 8;
constexpr std::size_t kSectionTable = kOptionalHeader + kOptionalHeaderSize;
constexpr std::size_t kHeadersEnd = kSectionTable + 40;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kResourceRva = kSectionAlignment;

// The resource tree: one type (RT_VERSION), one name (1), one language.
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kVersionInfoId = 1;
constexpr std::uint32_t kLanguage = 0x0409;  // English (United States)
constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::size_t kRoot = 0x00;
constexpr std::size_t kNameDirectory = 0x18;
constexpr std::size_t kLanguageDirectory = 0x30;
constexpr std::size_t kDataEntry = 0x48;
constexpr std::size_t kVersionInfo = 0x58;
constexpr std::size_t kVersionInfoSize = 40 + 52;  // header, key, padding; VS_FIXEDFILEINFO
constexpr std::size_t kResourceSize = kVersionInfo + kVersionInfoSize;

constexpr std::uint32_t Align(std::size_t value, std::uint32_t to) {
    return static_cast<std::uint32_t>((value + to - 1) / to * to);
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U8(std::size_t at, std::uint8_t v) { bytes_.at(at) = v; }
    void U16(std::size_t at, std::uint16_t v) {
        U8(at, static_cast<std::uint8_t>(v));
        U8(at + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::size_t at, std::uint32_t v) {
        U16(at, static_cast<std::uint16_t>(v));
        U16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    void Text(std::size_t at, const char* s) {
        for (; *s != '\0'; ++s) U8(at++, static_cast<std::uint8_t>(*s));
    }

private:
    std::vector<std::uint8_t>& bytes_;
};

// A directory with one numbered entry.
void Directory(Writer& w, std::size_t at, std::uint32_t id, std::uint32_t target) {
    w.U16(at + 14, 1);  // NumberOfIdEntries
    w.U32(at + 16, id);
    w.U32(at + 20, target);
}

void VersionInfo(Writer& w, std::size_t at, const std::array<std::uint16_t, 4>& parts) {
    w.U16(at, static_cast<std::uint16_t>(kVersionInfoSize));  // wLength
    w.U16(at + 2, 52);                                        // wValueLength
    w.U16(at + 4, 0);                                         // wType: binary
    const char key[] = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < sizeof(key); ++i) w.U16(at + 6 + 2 * i, static_cast<std::uint8_t>(key[i]));
    const std::size_t fixed = at + 40;  // 6 + 32 bytes of key, padded to 32 bits
    const std::uint32_t ms = (std::uint32_t {parts[0]} << 16) | parts[1];
    const std::uint32_t ls = (std::uint32_t {parts[2]} << 16) | parts[3];
    w.U32(fixed + 0, 0xFEEF04BD);   // dwSignature
    w.U32(fixed + 4, 0x00010000);   // dwStrucVersion
    w.U32(fixed + 8, ms);           // dwFileVersionMS
    w.U32(fixed + 12, ls);          // dwFileVersionLS
    w.U32(fixed + 16, ms);          // dwProductVersionMS
    w.U32(fixed + 20, ls);          // dwProductVersionLS
    w.U32(fixed + 24, 0x3F);        // dwFileFlagsMask
    w.U32(fixed + 28, 0);           // dwFileFlags
    w.U32(fixed + 32, 0x00040004);  // dwFileOS: VOS_NT_WINDOWS32
    w.U32(fixed + 36, 2);           // dwFileType: VFT_DLL
}

// The image checksum of the optional header: 16-bit one's-complement style
// sum of the file with the checksum field taken as zero, plus the length.
std::uint32_t ImageChecksum(const std::vector<std::uint8_t>& bytes, std::size_t checksumField) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (i >= checksumField && i < checksumField + 4) continue;
        const std::uint32_t word = bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + bytes.size());
}

}  // namespace

std::vector<std::uint8_t> BuildVersionDll(const std::array<std::uint16_t, 4>& parts) {
    const std::uint32_t headersSize = Align(kHeadersEnd, kFileAlignment);
    const std::uint32_t rawSize = Align(kResourceSize, kFileAlignment);
    const std::uint32_t imageSize = Align(kResourceRva + kResourceSize, kSectionAlignment);
    std::vector<std::uint8_t> bytes(headersSize + rawSize, 0);
    Writer w(bytes);

    w.Text(0, "MZ");
    w.U32(0x3C, kPeOffset);  // e_lfanew
    w.Text(kPeOffset, "PE");

    w.U16(kCoffHeader + 0, 0x014C);  // Machine: i386
    w.U16(kCoffHeader + 2, 1);       // NumberOfSections
    w.U16(kCoffHeader + 16, kOptionalHeaderSize);
    w.U16(kCoffHeader + 18, 0x2102);  // DLL | 32BIT_MACHINE | EXECUTABLE_IMAGE

    const std::size_t o = kOptionalHeader;
    w.U16(o + 0, 0x10B);          // PE32
    w.U32(o + 8, rawSize);        // SizeOfInitializedData
    w.U32(o + 24, kResourceRva);  // BaseOfData
    w.U32(o + 28, 0x10000000);    // ImageBase
    w.U32(o + 32, kSectionAlignment);
    w.U32(o + 36, kFileAlignment);
    w.U16(o + 40, 6);         // operating system version 6.0
    w.U16(o + 44, parts[0]);  // image version
    w.U16(o + 46, parts[1]);
    w.U16(o + 48, 6);  // subsystem version 6.0
    w.U32(o + 56, imageSize);
    w.U32(o + 60, headersSize);
    w.U16(o + 68, 2);         // Subsystem: Windows GUI
    w.U16(o + 70, 0x0540);    // DllCharacteristics: DYNAMIC_BASE | NX_COMPAT | NO_SEH
    w.U32(o + 72, 0x100000);  // stack reserve, commit; heap reserve, commit
    w.U32(o + 76, 0x1000);
    w.U32(o + 80, 0x100000);
    w.U32(o + 84, 0x1000);
    w.U32(o + 92, 16);                    // NumberOfRvaAndSizes
    w.U32(o + 96 + 2 * 8, kResourceRva);  // data directory 2: resource table
    w.U32(o + 96 + 2 * 8 + 4, kResourceSize);

    const std::size_t s = kSectionTable;
    w.Text(s, ".rsrc");
    w.U32(s + 8, kResourceSize);  // VirtualSize
    w.U32(s + 12, kResourceRva);
    w.U32(s + 16, rawSize);
    w.U32(s + 20, headersSize);  // PointerToRawData
    w.U32(s + 36, 0x40000040);   // INITIALIZED_DATA | MEM_READ

    const std::size_t r = headersSize;
    Directory(w, r + kRoot, kRtVersion, kSubdirectory | kNameDirectory);
    Directory(w, r + kNameDirectory, kVersionInfoId, kSubdirectory | kLanguageDirectory);
    Directory(w, r + kLanguageDirectory, kLanguage, kDataEntry);
    w.U32(r + kDataEntry, kResourceRva + kVersionInfo);  // OffsetToData (an RVA)
    w.U32(r + kDataEntry + 4, kVersionInfoSize);
    VersionInfo(w, r + kVersionInfo, parts);

    w.U32(o + 64, ImageChecksum(bytes, o + 64));
    return bytes;
}

}  // namespace versiondll
