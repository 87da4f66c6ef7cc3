#include "engine/jobs/StagedOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/Random.h"

namespace engine {
namespace {

constexpr char TEMPORARY_INFIX[] = ".partial-";
constexpr std::size_t TAG_LENGTH = 6;
constexpr int CREATE_ATTEMPTS = 64;
constexpr mode_t PRIVATE_MODE = 0600;
constexpr char TAG_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::atomic<StagedOutput::Staging> gStaging {StagedOutput::Staging::Automatic};

std::string NewTag() {
    unsigned char random[TAG_LENGTH] = {};
    if (!platform::RandomBytes(random, sizeof random)) return {};
    std::string tag;
    for (unsigned char r : random) tag.push_back(TAG_ALPHABET[r % (sizeof TAG_ALPHABET - 1)]);
    return tag;
}

std::size_t NameStart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// The lock that tells a live temporary file from a stale one; held as long
// as the descriptor is open, released by the kernel when the process ends.
bool LockForWriting(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

struct FolderCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

std::string FolderOf(const std::string& path) {
    const std::size_t start = NameStart(path);
    return start == 0 ? std::string(".") : path.substr(0, start);
}

std::string TemporaryNameFor(const std::string& finalPath, const std::string& tag) {
    const std::size_t start = NameStart(finalPath);
    std::string name = finalPath.substr(start);
    // Keep the temporary name within the file system's limit; the final
    // name was checked to fit.
    const std::size_t extra = 1 + (sizeof TEMPORARY_INFIX - 1) + tag.size();
    if (name.size() + extra > NAME_MAX) name.resize(NAME_MAX - extra);
    return finalPath.substr(0, start) + "." + name + TEMPORARY_INFIX + tag;
}

bool SomethingExistsAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void StagedOutput::SetStaging(Staging staging) { gStaging.store(staging); }

unsigned OutputMode(unsigned sourceMode, const unsigned* replaced) {
    unsigned mode = sourceMode & 0777;
    if (replaced != nullptr) mode &= *replaced & 0777;
    return mode;
}

bool IsTemporaryName(const std::string& name) {
    const std::size_t infix = sizeof TEMPORARY_INFIX - 1;
    if (name.size() < 1 + 1 + infix + TAG_LENGTH || name[0] != '.') return false;
    const std::size_t tagStart = name.size() - TAG_LENGTH;
    if (name.compare(tagStart - infix, infix, TEMPORARY_INFIX) != 0) return false;
    for (std::size_t i = tagStart; i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

int SweepStalePartials(const std::string& folder) {
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir.get());
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name)) continue;
        struct stat named {};
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // Removed only while we hold its lock, and only if the name still
        // names the file we locked.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev &&
            LockForWriting(fd)) {
            struct stat again {};
            if (::fstatat(dirFd, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_ino == opened.st_ino &&
                again.st_dev == opened.st_dev && ::unlinkat(dirFd, name.c_str(), 0) == 0)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool StagedOutput::Create(const std::string& finalPath, BufferedFile& stream) {
    Discard();
    const std::size_t start = NameStart(finalPath);
    if (finalPath.size() == start || finalPath.size() - start > NAME_MAX) return false;
    finalPath_ = finalPath;
    if (gStaging.load() == Staging::Automatic && CreateUnnamed(stream)) return true;
    return CreateNamed(stream);
}

bool StagedOutput::CreateUnnamed(BufferedFile& stream) {
    // Linking the file into the folder at the commit goes through its
    // /proc entry (AT_EMPTY_PATH would need a capability).
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    const int fd = ::open(FolderOf(finalPath_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, PRIVATE_MODE);
    if (fd < 0) return false;
    // The lock covers the instant the file has its temporary name.
    if (!LockForWriting(fd) || !stream.AdoptWriter(fd)) {
        ::close(fd);
        return false;
    }
    unnamed_ = true;
    return true;
}

bool StagedOutput::CreateNamed(BufferedFile& stream) {
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        const std::string tag = NewTag();
        if (tag.empty()) return false;
        const std::string candidate = TemporaryNameFor(finalPath_, tag);
        if (stream.OpenWrite(candidate, BufferedFile::CreateMode::Exclusive, PRIVATE_MODE)) {
            temporaryPath_ = candidate;
            if (!LockForWriting(stream.Descriptor())) {
                stream.Close();
                Discard();
                return false;
            }
            return true;
        }
        if (stream.LastError() != EEXIST) return false;
    }
    return false;
}

bool StagedOutput::GiveName(const BufferedFile& stream) {
    const std::string source = "/proc/self/fd/" + std::to_string(stream.Descriptor());
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        const std::string tag = NewTag();
        if (tag.empty()) return false;
        const std::string candidate = TemporaryNameFor(finalPath_, tag);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath_ = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool StagedOutput::Commit(BufferedFile& stream, unsigned sourceMode) {
    if (!Exists() || !stream.IsWriter()) {
        stream.Close();
        Discard();
        return false;
    }
    // A replaced file keeps no more access than it had: a private file must
    // not become readable to others by being replaced, nor a file the
    // source kept private. Set-id bits are never carried over.
    struct stat existing {};
    const bool replaces = ::lstat(finalPath_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const unsigned replacedMode = replaces ? static_cast<unsigned>(existing.st_mode) : 0;
    const mode_t mode = static_cast<mode_t>(OutputMode(sourceMode, replaces ? &replacedMode : nullptr));
    const bool ready = stream.Sync() == 0 && ::fchmod(stream.Descriptor(), mode) == 0 &&
                       (!keepTimes_ || ::futimens(stream.Descriptor(), times_) == 0) &&
                       (!unnamed_ || GiveName(stream)) && ::rename(temporaryPath_.c_str(), finalPath_.c_str()) == 0;
    if (!ready) {
        stream.Close();
        Discard();
        return false;
    }
    temporaryPath_.clear();
    unnamed_ = false;
    // The data reached the disk before the rename (Sync): an error of the
    // close is no loss.
    stream.Close();
    // The new name must survive a crash too; a folder that cannot be synced
    // (not readable, or a file system that refuses) leaves the file in place
    // and complete, so it is not a failure of the file.
    SyncFolder(FolderOf(finalPath_));
    return true;
}

void StagedOutput::KeepTimesOf(int descriptor) {
    struct stat info {};
    keepTimes_ = ::fstat(descriptor, &info) == 0;
    if (!keepTimes_) return;
    times_[0] = info.st_atim;
    times_[1] = info.st_mtim;
}

void StagedOutput::Discard() {
    unnamed_ = false;
    if (temporaryPath_.empty()) return;
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

}  // namespace engine
