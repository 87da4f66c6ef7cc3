#pragma once
#include <string>

#include "engine/stream/BufferedFile.h"

namespace engine {

// An output written under a temporary name beside its final name and put in
// place only when it is complete, so that a failure, a cancel or a crash
// never leaves half a file under the final name and never costs an existing
// file there. The temporary file is hidden and recognisable
// (".NAME.partial-XXXXXX"), created exclusively without following links, and
// removed on every path that does not commit it.
class StagedOutput {
public:
    StagedOutput() = default;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput() { Discard(); }

    // Creates the temporary file for `finalPath` and opens `stream` on it for
    // writing. False when it cannot be created (the caller's "output cannot
    // be created").
    [[nodiscard]] bool Create(const std::string& finalPath, BufferedFile& stream);

    // Flushes the stream's data to the disk, closes it, renames the file to
    // its final name (replacing what is there, whose permission bits it
    // takes over) and syncs the folder. False
    // when any of it fails; the temporary file is then removed, and an
    // existing file at the final name is untouched unless the rename itself
    // took place.
    [[nodiscard]] bool Commit(BufferedFile& stream);

    // Closes nothing; removes the temporary file if it still exists. The
    // stream must be closed before (or the file is removed while open, which
    // is harmless on POSIX).
    void Discard();

    const std::string& TemporaryPath() const { return temporaryPath_; }
    bool Exists() const { return !temporaryPath_.empty(); }

private:
    std::string finalPath_;
    std::string temporaryPath_;
};

// The folder part of a path as open() takes it: "dir/" for "dir/name", "."
// for a bare name, "/" for "/name".
std::string FolderOf(const std::string& path);

// The temporary name for a final path with the given six-character tag:
// "dir/.NAME.partial-TAG".
std::string TemporaryNameFor(const std::string& finalPath, const std::string& tag);

// Whether anything (also a dangling link) exists at the path.
bool SomethingExistsAt(const std::string& path);

// Whether the two paths name the same file (device and inode, following
// links): writing the one would destroy the other.
bool IsSameFile(const std::string& a, const std::string& b);

// Whether the path names a folder (following links).
bool IsFolder(const std::string& path);

}  // namespace engine
