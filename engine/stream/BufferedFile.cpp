#include "engine/stream/BufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <openssl/crypto.h>

namespace engine {
namespace {

std::uint32_t ErrnoValue() { return errno != 0 ? static_cast<std::uint32_t>(errno) : EIO; }

// Files of /proc and /sys are regular but report a size of 0 (or of a page)
// whatever they hold: their content is no file's.
bool OnPseudoFileSystem(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
}

// 0, or why the open input is not a file to read.
std::uint32_t InputRefusal(int fd, std::uint64_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ErrnoValue();
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode) || OnPseudoFileSystem(fd)) return EINVAL;
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

}  // namespace

BufferedFile::BufferedFile() : buffer(new std::uint8_t[STREAM_BUFFER_SIZE]()) {}

BufferedFile::~BufferedFile() {
    Close();
    OPENSSL_cleanse(buffer.get(), STREAM_BUFFER_SIZE);
}

bool BufferedFile::Open(const std::string& path, int flags, unsigned permissions, bool writer) {
    if (IsOpen()) return false;
    isWriter = writer ? 1 : 0;
    atEnd = 0;
    next = end = 0;
    lastError = 0;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(permissions));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastError = ErrnoValue();
        return false;
    }
    if (!writer) {
        // A folder opens for reading on POSIX but is no file to encrypt;
        // nor is a pipe or a device.
        if (const std::uint32_t refusal = InputRefusal(fd, sizeAtOpening); refusal != 0) {
            lastError = refusal;
            ::close(fd);
            return false;
        }
        // A regular file reads the same with or without the flag; cleared
        // all the same, so a read never returns EAGAIN.
        if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
        // Only a hint; a file system without it reads as well.
        (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    handle = fd;
    return true;
}

bool BufferedFile::OpenRead(const std::string& path) { return Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, false); }

bool BufferedFile::OpenReadNoFollow(const std::string& path) {
    return Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0, false);
}

bool BufferedFile::AdoptWriter(int fd) {
    if (IsOpen() || fd < 0) return false;
    isWriter = 1;
    atEnd = 0;
    next = end = 0;
    lastError = 0;
    handle = fd;
    return true;
}

bool BufferedFile::OpenWrite(const std::string& path, CreateMode mode, unsigned permissions) {
    const int flags = O_WRONLY | O_CREAT | (mode == CreateMode::Exclusive ? O_EXCL | O_NOFOLLOW : O_TRUNC);
    return Open(path, flags, permissions, true);
}

std::uint32_t BufferedFile::Read(void* destination, std::size_t count, std::size_t& delivered) {
    delivered = 0;
    if (!IsReader()) return RESULT_INVALID_HANDLE;
    auto* out = static_cast<std::uint8_t*>(destination);
    while (delivered < count) {
        if (next < end) {
            const std::size_t n = std::min(end - next, count - delivered);
            std::memcpy(out + delivered, buffer.get() + next, n);
            next += n;
            delivered += n;
            continue;
        }
        // The buffer is used up: refill it, unless an error or the end of
        // the file has already been met. The read is a buffer's worth as
        // always, but its first bytes go straight to the caller's memory
        // (all of them when a whole buffer's worth or more is still wanted)
        // and only the rest into the buffer: the same system calls, one
        // copy less.
        if (lastError != 0) return lastError;
        if (atEnd != 0) return RESULT_END_OF_FILE;
        const std::size_t wanted = std::min(count - delivered, STREAM_BUFFER_SIZE);
        iovec parts[2] = {{out + delivered, wanted}, {buffer.get(), STREAM_BUFFER_SIZE - wanted}};
        ssize_t got;
        do {
            got = ::readv(handle, parts, wanted < STREAM_BUFFER_SIZE ? 2 : 1);
        } while (got < 0 && errno == EINTR);
        next = end = 0;
        if (got < 0) {
            lastError = ErrnoValue();
        } else if (got == 0) {
            atEnd = 1;
        } else {
            const auto n = static_cast<std::size_t>(got);
            delivered += std::min(n, wanted);
            if (n > wanted) end = n - wanted;
        }
    }
    return 0;
}

std::uint32_t BufferedFile::WritePending() { return WriteAll(buffer.get(), end); }

std::uint32_t BufferedFile::WriteAll(const std::uint8_t* bytes, std::size_t length) {
    std::size_t written = 0;
    // Linux may write fewer bytes than asked, or be interrupted: go on until
    // everything is written or a real error comes.
    while (written < length) {
        const ssize_t n = ::write(handle, bytes + written, length - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoValue();
        }
        if (n == 0) return EIO;  // no progress and no error: do not spin
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

std::uint32_t BufferedFile::WritePendingAnd(const std::uint8_t* bytes, std::size_t length) {
    iovec parts[2] = {{buffer.get(), end}, {const_cast<std::uint8_t*>(bytes), length}};
    iovec* part = parts;
    std::size_t left = end + length;
    while (left > 0) {
        const ssize_t n = ::writev(handle, part, static_cast<int>(parts + 2 - part));
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoValue();
        }
        if (n == 0) return EIO;
        left -= static_cast<std::size_t>(n);
        for (std::size_t done = static_cast<std::size_t>(n); done > 0;) {
            const std::size_t step = std::min(done, part->iov_len);
            part->iov_base = static_cast<std::uint8_t*>(part->iov_base) + step;
            part->iov_len -= step;
            done -= step;
            if (part->iov_len == 0 && part + 1 < parts + 2) ++part;
        }
    }
    return 0;
}

std::uint32_t BufferedFile::Write(const void* source, std::size_t count) {
    std::size_t accepted = 0;
    return Write(source, count, accepted);
}

std::uint32_t BufferedFile::Write(const void* source, std::size_t count, std::size_t& accepted) {
    accepted = 0;
    if (!IsWriter()) return RESULT_INVALID_HANDLE;
    // An error is sticky: nothing more is buffered or written.
    if (lastError != 0) return lastError;
    const auto* in = static_cast<const std::uint8_t*>(source);
    while (count > 0) {
        if (end == 0 && count >= STREAM_BUFFER_SIZE) {
            // A whole buffer's worth into an empty buffer: written straight
            // from the caller's memory, as the full buffer would have been.
            const std::uint32_t error = WriteAll(in, STREAM_BUFFER_SIZE);
            in += STREAM_BUFFER_SIZE;
            count -= STREAM_BUFFER_SIZE;
            accepted += STREAM_BUFFER_SIZE;
            if (error != 0) {
                lastError = error;
                break;
            }
            continue;
        }
        const std::size_t n = std::min(STREAM_BUFFER_SIZE - end, count);
        if (end > 0 && n == STREAM_BUFFER_SIZE - end) {
            // The pending bytes and the caller's that complete the buffer
            // leave in one call, the same write the full buffer would have
            // been, without copying the caller's bytes first.
            const std::uint32_t error = WritePendingAnd(in, n);
            end = 0;
            in += n;
            count -= n;
            accepted += n;
            if (error != 0) {
                lastError = error;
                break;
            }
            continue;
        }
        std::memcpy(buffer.get() + end, in, n);
        end += n;
        in += n;
        count -= n;
        accepted += n;
        if (end == STREAM_BUFFER_SIZE) {
            const std::uint32_t error = WritePending();
            end = 0;
            if (error != 0) {
                lastError = error;
                break;
            }
        }
    }
    return lastError;
}

std::uint32_t BufferedFile::Sync() {
    if (!IsWriter()) return RESULT_INVALID_HANDLE;
    if (lastError != 0) return lastError;
    std::uint32_t error = WritePending();
    end = 0;
    if (error == 0 && ::fdatasync(handle) != 0) error = ErrnoValue();
    lastError = error;
    return error;
}

std::uint32_t BufferedFile::Close() {
    if (!IsOpen()) return 0;
    std::uint32_t result = 0;
    if (isWriter != 0) {
        // A write that failed earlier lost bytes: closing must not report
        // the file as complete.
        result = lastError;
        if (result == 0 && end > 0) result = WritePending();
    }
    OPENSSL_cleanse(buffer.get(), std::max(next, end));
    next = end = 0;
    // Linux releases the descriptor even when close reports an error, so it
    // is never retried.
    if (::close(handle) != 0 && result == 0) result = ErrnoValue();
    handle = INVALID_HANDLE;
    return result;
}

bool BufferedFile::FileSize(std::uint64_t& size) {
    size = 0;
    struct stat info {};
    if (!IsOpen() || ::fstat(handle, &info) != 0) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool BufferedFile::EndsWhereItDidAtOpening() {
    std::uint64_t now = 0;
    if (!IsReader() || !FileSize(now) || now != sizeAtOpening) return false;
    std::uint8_t probe = 0;
    std::size_t delivered = 0;
    return Read(&probe, 1, delivered) == RESULT_END_OF_FILE && delivered == 0;
}

}  // namespace engine
