#include "engine/format/ContainerInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>

#include "engine/format/HeaderFields.h"

namespace engine {
namespace {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

ErrorCode ReadContainerInfo(const std::string& path, ContainerInfo& info) {
    info = ContainerInfo {};
    const ReadOnlyFile file(path);
    struct stat status {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || S_ISDIR(status.st_mode)) return code::INPUT_OPEN;
    std::array<std::uint8_t, FIXED_BYTES_SIZE> fixed {};
    std::size_t got = 0;
    while (got < fixed.size()) {
        const ssize_t n = ::read(file.fd(), fixed.data() + got, fixed.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got < fixed.size()) return code::INPUT_READ;
    FixedFields fields;
    if (const ErrorCode error = CheckFixedBytes(fixed, fields)) return error;
    info.version = fields.version;
    info.versionByte = fixed[FORMAT_VERSION_OFFSET];
    info.kdfId = fields.kdfId;
    info.kdfCost = fields.kdfCost;
    info.containerSize = static_cast<std::uint64_t>(status.st_size);

    if (fields.version == FormatVersion::V6) {
        if (!IsFormat6Size(info.containerSize)) return code::READ_CIPHERTEXT;
        info.plainSizeMin = info.plainSizeMax = Format6PlainSize(info.containerSize);
        return code::NONE;
    }
    if (info.containerSize < CONTAINER_OVERHEAD) return code::READ_CIPHERTEXT;
    // CBC with its padding: 1 to 16 bytes of padding on a non-empty file.
    const std::uint64_t cipher = info.containerSize - CONTAINER_OVERHEAD;
    if (cipher % AES_BLOCK_SIZE != 0) return code::READ_CIPHERTEXT;
    if (cipher > 0) {
        info.plainSizeMin = cipher - AES_BLOCK_SIZE;
        info.plainSizeMax = cipher - 1;
    }
    return code::NONE;
}

}  // namespace engine
