#pragma once
// A sequential file stream with one large buffer: turns the jobs' small
// steps (header fields, 512-byte chunks) into few large system calls.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/format/ContainerFormat.h"

namespace engine {

class BufferedFile {
public:
    // Results of Read besides 0 and the system's error numbers (errno).
    static constexpr std::uint32_t RESULT_INVALID_HANDLE = 6;  // closed, or the wrong direction
    static constexpr std::uint32_t RESULT_END_OF_FILE = 38;    // the file ended before the count
    static constexpr int INVALID_HANDLE = -1;

    enum class CreateMode {
        Truncate,   // create, or truncate an existing file
        Exclusive,  // create a new file; fail when the name exists (also as a link)
    };

    BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;
    ~BufferedFile();

    // Opens an existing file for reading (read-only, close-on-exec, with the
    // sequential-access advice). Fails at once if the stream is open; a
    // folder fails with EISDIR, anything else that is not a regular file
    // (a pipe, a device, a socket, a file of /proc or /sys, whose size says
    // nothing of its content) with EINVAL. The open itself never waits: a
    // named pipe without a writer would block it for ever. True when
    // `lastError` is 0.
    [[nodiscard]] bool OpenRead(const std::string& path);
    // OpenRead, refusing a symbolic link at the path.
    [[nodiscard]] bool OpenReadNoFollow(const std::string& path);
    // Takes over a descriptor open for writing (an unnamed file).
    [[nodiscard]] bool AdoptWriter(int fd);
    // Opens for writing (write-only, close-on-exec); an existing file is
    // truncated unless `mode` is Exclusive. New files get `permissions`
    // reduced by the umask.
    [[nodiscard]] bool OpenWrite(const std::string& path, CreateMode mode = CreateMode::Truncate,
                                 unsigned permissions = 0666);

    // Copies exactly `count` bytes unless it fails: 0, RESULT_INVALID_HANDLE,
    // RESULT_END_OF_FILE (after the bytes that were there), or the errno of
    // a failed read, now and on every later call.
    [[nodiscard]] std::uint32_t Read(void* destination, std::size_t count, std::size_t& delivered);
    // Buffers the bytes, writing the buffer whenever it is full. Returns
    // `lastError` afterwards (an error stays: later writes fail too), or
    // RESULT_INVALID_HANDLE when the stream is not open for writing.
    [[nodiscard]] std::uint32_t Write(const void* source, std::size_t count);
    // The same, telling how many of the bytes were taken in before an error
    // showed: when writing out the full buffer fails, the bytes up to the
    // one that filled it (0 when an earlier error stopped the stream). So a
    // caller writing many small pieces at once knows which piece's write the
    // failure belongs to.
    [[nodiscard]] std::uint32_t Write(const void* source, std::size_t count, std::size_t& accepted);
    // Writes the pending bytes and flushes the file's data to the disk
    // (fdatasync). 0 or the errno of the first failure (kept in lastError).
    [[nodiscard]] std::uint32_t Sync();
    // Writes the pending bytes of a writer and closes. 0 or the first error
    // met: a writer's earlier write error, the final write, the close.
    // Closing a closed stream returns 0.
    std::uint32_t Close();

    // The open file's size; false when it cannot be read.
    [[nodiscard]] bool FileSize(std::uint64_t& size);
    // For a reader that has read everything the file held at its opening:
    // whether the file still ends there (it did not grow or shrink while it
    // was read). Reads ahead by one byte.
    [[nodiscard]] bool EndsWhereItDidAtOpening();

    // The open descriptor, or INVALID_HANDLE.
    int Descriptor() const { return handle; }

    bool IsOpen() const { return handle != INVALID_HANDLE; }
    bool IsReader() const { return IsOpen() && isWriter == 0; }
    bool IsWriter() const { return IsOpen() && isWriter != 0; }
    bool AtEnd() const { return atEnd != 0; }
    std::uint32_t LastError() const { return lastError; }
    // Bytes a writer holds that are not yet written.
    std::size_t PendingBytes() const { return isWriter ? end : 0; }

private:
    bool Open(const std::string& path, int flags, unsigned permissions, bool writer);
    // Writes buffer[0, end) with as many calls as it takes; 0 or errno.
    std::uint32_t WritePending();
    std::uint32_t WriteAll(const std::uint8_t* bytes, std::size_t length);
    // Writes buffer[0, end) followed by `length` of the caller's bytes.
    std::uint32_t WritePendingAnd(const std::uint8_t* bytes, std::size_t length);

    int handle = INVALID_HANDLE;
    std::uint32_t lastError = 0;
    std::uint8_t isWriter = 0;
    std::uint8_t atEnd = 0;
    std::unique_ptr<std::uint8_t[]> buffer;  // STREAM_BUFFER_SIZE bytes
    std::size_t next = 0;                    // offsets into buffer
    std::size_t end = 0;
    std::uint64_t sizeAtOpening = 0;
};

}  // namespace engine
