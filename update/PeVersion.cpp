/*
 * Finds and checks the fixed file version inside a PE image, read through a ByteSource that is
 * either a span in memory or a file read with pread. Parse walks the DOS header, PE signature,
 * COFF header, optional header and section table. It then builds a PeImage, which maps RVAs to
 * file offsets through the sections and keeps resource offsets within the resource directory's
 * size. Three FindEntry steps descend through type 16, id 1 and the first language, and
 * ReadVersionBlock checks the VS_VERSIONINFO header before taking the two version words. Each
 * failing step returns its status through Fail.
 */
#include "update/PeVersion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace update {
namespace {

// Offsets and sizes of the PE/COFF structures read here.
constexpr std::uint64_t kDosHeaderSize = 64;
// The DOS header holds here the 32-bit file offset of the "PE\0\0" signature; it comes from the
// file, so every read that uses it is bounds-checked.
constexpr std::uint64_t kDosNewHeaderField = 0x3C;  // e_lfanew
constexpr std::uint64_t kPeSignatureSize = 4;
constexpr std::uint64_t kCoffHeaderSize = 20;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::uint16_t kPe32PlusMagic = 0x20B;
// PE32+ puts NumberOfRvaAndSizes and the data directories 16 bytes later than PE32, because its
// stack and heap size fields are 64-bit.
constexpr std::uint64_t kPe32RvaCountField = 92;
constexpr std::uint64_t kPe32DataDirectories = 96;
constexpr std::uint64_t kPe32PlusRvaCountField = 108;
constexpr std::uint64_t kPe32PlusDataDirectories = 112;
constexpr std::uint64_t kDataDirectorySize = 8;
// The resource table is data directory entry 2, after the export and import tables.
constexpr std::uint32_t kResourceDirectoryIndex = 2;

constexpr std::uint64_t kResourceDirectoryHeaderSize = 16;
constexpr std::uint64_t kResourceEntrySize = 8;
constexpr std::uint64_t kResourceDataEntrySize = 16;
constexpr std::uint32_t kHighBit = 0x80000000u;  // name string / subdirectory flag
// RT_VERSION's numeric type id in the resource tree.
constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kVsVersionInfoId = 1;

// VS_VERSIONINFO: wLength, wValueLength, wType, the key "VS_VERSION_INFO"
// with its terminator in UTF-16, padding to 32 bits, then VS_FIXEDFILEINFO.
constexpr std::uint64_t kVersionKeyOffset = 6;
constexpr char kVersionKey[] = "VS_VERSION_INFO";
constexpr std::uint64_t kVersionKeyUnits = sizeof(kVersionKey);  // with the terminator
// Worked: the key has 15 characters plus a terminator, so 16 UTF-16 units or 32 bytes; 6 + 32 =
// 38, rounded up to 40. kVersionHeaderSize is then 40 + 52 = 92.
constexpr std::uint64_t kFixedInfoOffset = (kVersionKeyOffset + 2 * kVersionKeyUnits + 3) & ~std::uint64_t {3};
constexpr std::uint64_t kFixedInfoSize = 52;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint64_t kVersionHeaderSize = kFixedInfoOffset + kFixedInfoSize;

// Little-endian reads from raw bytes; callers must have read at least 2 or 4 bytes at `p`.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Random access to the image's bytes. A read succeeds only when the whole
// range lies inside the image.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    virtual bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t len) const = 0;

    // The test is written without offset + len, which could wrap: with offset near 2^64 and len
    // 16, the sum would be small and pass.
    bool Contains(std::uint64_t offset, std::uint64_t len) const { return offset <= size() && len <= size() - offset; }
    bool Read(std::uint64_t offset, std::vector<std::uint8_t>& out, std::uint64_t len) const {
        if (!Contains(offset, len)) return false;
        // The buffer is sized to len first, so ReadAt always writes into storage the vector owns.
        out.assign(static_cast<std::size_t>(len), 0);
        return ReadAt(offset, out.data(), len);
    }
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t len) const override {
        if (!Contains(offset, len)) return false;
        // memcpy is skipped for zero bytes, since an empty span's data() may be null.
        if (len != 0) std::memcpy(out, bytes_.data() + offset, static_cast<std::size_t>(len));
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::uint64_t len) const override {
        if (!Contains(offset, len)) return false;
        while (len > 0) {
            // pread does not move the file position, and it may return fewer bytes than asked, so
            // the loop continues from where the last read stopped.
            const ssize_t n = ::pread(fd_, out, static_cast<std::size_t>(len), static_cast<off_t>(offset));
            // A read interrupted by a signal is retried rather than treated as failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;  // error, or the file shrank under us
            out += n;
            offset += static_cast<std::uint64_t>(n);
            len -= static_cast<std::uint64_t>(n);
        }
        return true;
    }

private:
    // Not owned: the FileDescriptor in ReadPeFileVersion closes it and outlives every read made
    // through this source.
    int fd_;
    std::uint64_t size_;
};

// Owns a descriptor and closes it at scope exit; copying is deleted so that it is closed only
// once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Filled from the section header fields at offsets 12, 8, 16 and 20, in that order.
struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

// The image as the parser sees it: its bytes, its sections and the place of
// its resource directory.
class PeImage {
public:
    PeImage(const ByteSource& source, std::vector<Section> sections, std::uint32_t resourceRva,
            std::uint32_t resourceSize)
        : source_(source), sections_(std::move(sections)), resourceRva_(resourceRva), resourceSize_(resourceSize) {}

    // File offset of the RVA range [rva, rva + len) when all of it lies in the
    // file data of one section and inside the file.
    std::optional<std::uint64_t> FileOffset(std::uint64_t rva, std::uint64_t len) const {
        for (const Section& s : sections_) {
            // Bytes past the virtual size are not part of the mapped section.
            const std::uint64_t mapped = s.virtualSize == 0 ? s.rawSize : std::min(s.virtualSize, s.rawSize);
            if (rva < s.virtualAddress) continue;
            const std::uint64_t within = rva - s.virtualAddress;
            // Checking within > mapped first keeps mapped - within from wrapping. Section at
            // 0x3000 mapping 0x1000: rva 0x3F00 and len 0x200 give within 0xF00, and 0x200 >
            // 0x100, so this section is skipped.
            if (within > mapped || len > mapped - within) continue;
            const std::uint64_t offset = std::uint64_t {s.rawOffset} + within;
            // The first section whose raw data holds the range and lies in the file wins;
            // otherwise the search goes on to later sections.
            if (source_.Contains(offset, len)) return offset;
        }
        return std::nullopt;
    }

    bool ReadRva(std::uint64_t rva, std::vector<std::uint8_t>& out, std::uint64_t len) const {
        const auto offset = FileOffset(rva, len);
        return offset && source_.Read(*offset, out, len);
    }

    // Offsets inside the resource tree are relative to the resource
    // directory and must stay within the size its data directory gives.
    bool ReadResource(std::uint64_t relative, std::vector<std::uint8_t>& out, std::uint64_t len) const {
        // Same non-wrapping form as Contains, applied against the directory's declared size.
        if (relative > resourceSize_ || len > resourceSize_ - relative) return false;
        return ReadRva(std::uint64_t {resourceRva_} + relative, out, len);
    }

    // The raw OffsetToData of the directory entry with the given id, or of
    // the first entry when `id` is empty.
    std::optional<std::uint32_t> FindEntry(std::uint32_t directory, std::optional<std::uint32_t> id) const {
        std::vector<std::uint8_t> header;
        if (!ReadResource(directory, header, kResourceDirectoryHeaderSize)) return std::nullopt;
        // NumberOfNamedEntries is at byte 12 and NumberOfIdEntries at byte 14; the entry array
        // that follows is read only if all of it fits in the resource range.
        const std::uint64_t named = U16(&header[12]);
        const std::uint64_t total = named + U16(&header[14]);
        std::vector<std::uint8_t> entries;
        if (!ReadResource(std::uint64_t {directory} + kResourceDirectoryHeaderSize, entries,
                          total * kResourceEntrySize))
            return std::nullopt;
        if (!id) {
            if (total == 0) return std::nullopt;
            // With no id wanted, the first entry's OffsetToData is returned whether it is named or
            // numbered.
            return U32(&entries[4]);
        }
        // Named entries come first; ids follow.
        for (std::uint64_t i = named; i < total; ++i) {
            const std::uint8_t* entry = &entries[i * kResourceEntrySize];
            const std::uint32_t name = U32(entry);
            // A set high bit marks a name string, so only numeric ids are compared.
            if ((name & kHighBit) == 0 && name == *id) return U32(entry + 4);
        }
        return std::nullopt;
    }

private:
    // A reference: the ByteSource must outlive the PeImage. In Parse both live in the same scope.
    const ByteSource& source_;
    std::vector<Section> sections_;
    std::uint32_t resourceRva_;
    std::uint32_t resourceSize_;
};

// A set high bit marks a subdirectory; the low 31 bits are its offset from the root of the
// resource tree.
std::optional<std::uint32_t> Subdirectory(std::optional<std::uint32_t> entry) {
    if (!entry || (*entry & kHighBit) == 0) return std::nullopt;
    return *entry & ~kHighBit;
}

// A clear high bit marks a leaf, an offset to an IMAGE_RESOURCE_DATA_ENTRY.
std::optional<std::uint32_t> DataEntry(std::optional<std::uint32_t> entry) {
    if (!entry || (*entry & kHighBit) != 0) return std::nullopt;
    return *entry;
}

// The version stays zero in every failure result.
PeVersionResult Fail(PeVersionStatus status) { return {status, {}}; }

PeVersionResult ReadVersionBlock(const PeImage& image, std::uint32_t dataEntry) {
    std::vector<std::uint8_t> entry;
    if (!image.ReadResource(dataEntry, entry, kResourceDataEntrySize)) return Fail(PeVersionStatus::NoVersionResource);
    // The data entry's OffsetToData is an image RVA, not relative to the resource root, so the
    // block is read with ReadRva.
    const std::uint32_t dataRva = U32(&entry[0]);
    const std::uint32_t dataSize = U32(&entry[4]);
    // Under 92 bytes there is no room for the header and the fixed information.
    if (dataSize < kVersionHeaderSize) return Fail(PeVersionStatus::BadVersionResource);

    std::vector<std::uint8_t> block;
    if (!image.ReadRva(dataRva, block, kVersionHeaderSize)) return Fail(PeVersionStatus::BadVersionResource);
    const std::uint64_t length = U16(&block[0]);
    const std::uint64_t valueLength = U16(&block[2]);
    // wValueLength must cover all 52 bytes of VS_FIXEDFILEINFO, and those bytes, starting at 40,
    // must end within wLength, which in turn must fit in the data entry's size.
    if (length < kVersionHeaderSize || length > dataSize || valueLength < kFixedInfoSize ||
        kFixedInfoOffset + valueLength > length)
        return Fail(PeVersionStatus::BadVersionResource);
    // The whole block the header claims must be there, not only its start.
    if (!image.FileOffset(dataRva, length)) return Fail(PeVersionStatus::BadVersionResource);
    // All 16 units are compared, terminator included; each expected unit is the key's ASCII byte.
    for (std::uint64_t i = 0; i < kVersionKeyUnits; ++i) {
        const std::uint16_t unit = U16(&block[kVersionKeyOffset + 2 * i]);
        if (unit != static_cast<unsigned char>(kVersionKey[i])) return Fail(PeVersionStatus::BadVersionResource);
    }
    const std::uint8_t* fixed = &block[kFixedInfoOffset];
    if (U32(fixed) != kFixedInfoSignature) return Fail(PeVersionStatus::BadVersionResource);
    PeVersionResult result;
    result.status = PeVersionStatus::Ok;
    // Past the signature (+0) and struct version (+4) come dwFileVersionMS and dwFileVersionLS.
    result.version.fileVersionMS = U32(fixed + 8);
    result.version.fileVersionLS = U32(fixed + 12);
    return result;
}

PeVersionResult Parse(const ByteSource& source) {
    std::vector<std::uint8_t> dos;
    // The whole 64-byte DOS header must be present before its "MZ" and e_lfanew are trusted.
    if (!source.Read(0, dos, kDosHeaderSize) || dos[0] != 'M' || dos[1] != 'Z') return Fail(PeVersionStatus::NotPe);
    const std::uint64_t peOffset = U32(&dos[kDosNewHeaderField]);

    std::vector<std::uint8_t> pe;
    if (!source.Read(peOffset, pe, kPeSignatureSize + kCoffHeaderSize)) return Fail(PeVersionStatus::NotPe);
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return Fail(PeVersionStatus::NotPe);
    const std::uint8_t* coff = &pe[kPeSignatureSize];
    // NumberOfSections is at COFF byte 2 and SizeOfOptionalHeader at byte 16; both are at most
    // 65535.
    const std::uint64_t sectionCount = U16(coff + 2);
    const std::uint64_t optionalSize = U16(coff + 16);

    const std::uint64_t optionalOffset = peOffset + kPeSignatureSize + kCoffHeaderSize;
    std::vector<std::uint8_t> optional;
    // Fewer than 2 bytes would leave no room for the magic read next.
    if (optionalSize < 2 || !source.Read(optionalOffset, optional, optionalSize)) return Fail(PeVersionStatus::NotPe);
    std::uint64_t rvaCountField = 0;
    std::uint64_t directories = 0;
    switch (U16(&optional[0])) {
    case kPe32Magic:
        rvaCountField = kPe32RvaCountField;
        directories = kPe32DataDirectories;
        break;
    case kPe32PlusMagic:
        rvaCountField = kPe32PlusRvaCountField;
        directories = kPe32PlusDataDirectories;
        break;
    default: return Fail(PeVersionStatus::NotPe);
    }
    // Reaching the directories also makes the NumberOfRvaAndSizes field readable, since it lies
    // before them.
    if (optionalSize < directories) return Fail(PeVersionStatus::NotPe);

    std::vector<std::uint8_t> sectionTable;
    // The section table starts where the COFF header says the optional header ends, not where the
    // magic implies; Read checks the range against the file before allocating.
    if (!source.Read(optionalOffset + optionalSize, sectionTable, sectionCount * kSectionHeaderSize))
        return Fail(PeVersionStatus::NotPe);

    const std::uint64_t resourceField = directories + kResourceDirectoryIndex * kDataDirectorySize;
    // Worked for PE32: the resource entry is at 96 + 2 × 8 = 112, so the optional header needs at
    // least 120 bytes and must declare more than two directories.
    if (U32(&optional[rvaCountField]) <= kResourceDirectoryIndex || resourceField + kDataDirectorySize > optionalSize)
        return Fail(PeVersionStatus::NoResources);
    const std::uint32_t resourceRva = U32(&optional[resourceField]);
    const std::uint32_t resourceSize = U32(&optional[resourceField + 4]);
    // A size under 16 cannot hold even the root directory header.
    if (resourceRva == 0 || resourceSize < kResourceDirectoryHeaderSize) return Fail(PeVersionStatus::NoResources);

    std::vector<Section> sections;
    sections.reserve(static_cast<std::size_t>(sectionCount));
    for (std::uint64_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* s = &sectionTable[i * kSectionHeaderSize];
        sections.push_back({U32(s + 12), U32(s + 8), U32(s + 16), U32(s + 20)});
    }
    const PeImage image(source, std::move(sections), resourceRva, resourceSize);
    // The root header must lie in some section's file data before the tree is walked.
    if (!image.FileOffset(resourceRva, kResourceDirectoryHeaderSize)) return Fail(PeVersionStatus::NoResources);

    // Type RT_VERSION, then name VS_VERSION_INFO, then the first language.
    const auto byName = Subdirectory(image.FindEntry(0, kRtVersion));
    const auto byLanguage = byName ? Subdirectory(image.FindEntry(*byName, kVsVersionInfoId)) : std::nullopt;
    // Any language is accepted: the first entry under the version id is used.
    const auto data = byLanguage ? DataEntry(image.FindEntry(*byLanguage, std::nullopt)) : std::nullopt;
    if (!data) return Fail(PeVersionStatus::NoVersionResource);
    return ReadVersionBlock(image, *data);
}

}  // namespace

// The temporary MemorySource lives until the end of this full expression, so it outlasts Parse and
// the reference PeImage holds.
PeVersionResult ParsePeFileVersion(std::span<const std::uint8_t> image) { return Parse(MemorySource(image)); }

PeVersionResult ReadPeFileVersion(const std::string& path) {
    if (path.empty()) return Fail(PeVersionStatus::Unreadable);
    // Non-blocking, so that a FIFO or device at this path cannot hang the open.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return Fail(PeVersionStatus::Unreadable);
    struct stat st {};
    // Directories, devices and FIFOs are refused, and a negative size is rejected before the cast
    // to unsigned.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return Fail(PeVersionStatus::Unreadable);
    // The size is taken once; if the file later shrinks, pread returns 0 and the read fails.
    return Parse(FileSource(fd.get(), static_cast<std::uint64_t>(st.st_size)));
}

const char* PeVersionStatusName(PeVersionStatus status) {
    switch (status) {
    case PeVersionStatus::Ok: return "Ok";
    case PeVersionStatus::Unreadable: return "Unreadable";
    case PeVersionStatus::NotPe: return "NotPe";
    case PeVersionStatus::NoResources: return "NoResources";
    case PeVersionStatus::NoVersionResource: return "NoVersionResource";
    case PeVersionStatus::BadVersionResource: return "BadVersionResource";
    }
    // Reached only for values outside the listed enumerators.
    return "?";
}

}  // namespace update
