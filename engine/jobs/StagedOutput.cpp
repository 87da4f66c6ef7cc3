#include "engine/jobs/StagedOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/Random.h"

namespace engine {
namespace {

constexpr char TEMPORARY_INFIX[] = ".partial-";
constexpr std::size_t TAG_LENGTH = 6;
constexpr int CREATE_ATTEMPTS = 64;

std::string NewTag() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[TAG_LENGTH] = {};
    if (!platform::RandomBytes(random, sizeof random)) return {};
    std::string tag;
    for (unsigned char r : random) tag.push_back(alphabet[r % (sizeof alphabet - 1)]);
    return tag;
}

std::size_t NameStart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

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
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool StagedOutput::Create(const std::string& finalPath, BufferedFile& stream) {
    Discard();
    const std::size_t start = NameStart(finalPath);
    if (finalPath.size() == start || finalPath.size() - start > NAME_MAX) return false;
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        const std::string tag = NewTag();
        if (tag.empty()) return false;
        const std::string candidate = TemporaryNameFor(finalPath, tag);
        if (stream.OpenWrite(candidate, BufferedFile::CreateMode::Exclusive)) {
            finalPath_ = finalPath;
            temporaryPath_ = candidate;
            return true;
        }
        if (stream.LastError() != EEXIST) return false;
    }
    return false;
}

bool StagedOutput::Commit(BufferedFile& stream) {
    if (!Exists()) return false;
    const bool synced = stream.Sync() == 0;
    const bool closed = stream.Close() == 0;
    if (!synced || !closed) {
        Discard();
        return false;
    }
    // A replaced file keeps its permission bits, as it would have when
    // written over in place: a private file must not become readable to
    // others by being replaced.
    struct stat existing {};
    if (::lstat(finalPath_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        ::chmod(temporaryPath_.c_str(), existing.st_mode & 07777) != 0) {
        Discard();
        return false;
    }
    if (::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        Discard();
        return false;
    }
    temporaryPath_.clear();
    // The new name must survive a crash too. The file is in place by now; a
    // failing folder sync is still reported, as the file's durability is not
    // assured.
    return SyncFolder(FolderOf(finalPath_));
}

void StagedOutput::Discard() {
    if (temporaryPath_.empty()) return;
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

}  // namespace engine
