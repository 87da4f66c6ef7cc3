#pragma once
#include <string>

#include <time.h>

#include "engine/stream/BufferedFile.h"

namespace engine {

// An output written beside its final name and put in place only when it is
// complete, so that a failure, a cancel or a crash never leaves half a file
// under the final name and never costs an existing file there.
//
// Where the file system allows it the file has no name at all while it is
// written (O_TMPFILE): whatever ends the process, a kill -9 or a crash
// included, the kernel frees it and nothing is left. It gets a hidden name
// only at the commit, for the instant between linking it into the folder
// and renaming it over the final name. Elsewhere it is written under a
// hidden, recognisable name (".NAME.partial-XXXXXX"), created exclusively
// without following links, and locked (flock) for as long as it is open, so
// a later job can tell a file left by a dead process from one being written
// (SweepStalePartials). Either way it is removed on every path that does not
// commit it, and it is readable by its owner only until the commit gives it
// its permission bits.
class StagedOutput {
public:
    enum class Staging {
        Automatic,  // unnamed where the file system supports it
        NamedOnly,  // always the hidden name (tests of the fallback)
    };
    // Process-wide; for tests.
    static void SetStaging(Staging staging);

    StagedOutput() = default;
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput() { Discard(); }

    // Creates the temporary file for `finalPath` and opens `stream` on it for
    // writing. False when it cannot be created (the caller's "output cannot
    // be created").
    [[nodiscard]] bool Create(const std::string& finalPath, BufferedFile& stream);

    // Flushes the stream's data to the disk, sets the permission bits on the
    // open file (`sourceMode`'s rwx bits; when a regular file is replaced,
    // only the bits both it and the source have; never set-id or sticky
    // bits), renames the file to its final name and closes it. False when
    // any of it fails; the temporary file is then removed, and an existing
    // file at the final name is untouched. The folder is synced afterwards;
    // a failure there does not fail the commit: the data was on the disk
    // before the rename, and the file is complete and in place.
    [[nodiscard]] bool Commit(BufferedFile& stream, unsigned sourceMode);

    // The access and modification times of the open file `descriptor`, to be
    // given to the output at the commit, before it takes its final name (a
    // file replaced in place keeps its place in backups and sorted lists).
    void KeepTimesOf(int descriptor);

    // Closes nothing; removes the temporary file if it still exists. The
    // stream must be closed before (or the file is removed while open, which
    // is harmless on POSIX).
    void Discard();

    // Empty while the file has no name.
    const std::string& TemporaryPath() const { return temporaryPath_; }
    bool Exists() const { return unnamed_ || !temporaryPath_.empty(); }
    bool Unnamed() const { return unnamed_; }

private:
    bool CreateUnnamed(BufferedFile& stream);
    bool CreateNamed(BufferedFile& stream);
    // Links the unnamed file into the folder under a fresh temporary name.
    bool GiveName(const BufferedFile& stream);

    std::string finalPath_;
    std::string temporaryPath_;
    bool unnamed_ = false;
    bool keepTimes_ = false;
    struct timespec times_[2] {};
};

// The permission bits an output gets: the source's rwx bits, narrowed to
// the replaced file's when `replaced` is set.
unsigned OutputMode(unsigned sourceMode, const unsigned* replaced);

// Whether a file name is one of our temporary names (".X.partial-" and six
// letters or digits).
bool IsTemporaryName(const std::string& name);

// Removes the temporary files in `folder` that belong to the user and that
// no live process holds locked: what a crash or a kill left there. Returns
// how many went.
int SweepStalePartials(const std::string& folder);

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
