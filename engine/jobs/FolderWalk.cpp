#include "engine/jobs/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/Paths.h"

namespace engine {
namespace {

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct Entry {
    std::string name;
    // The name as it sorts among full paths: a folder's with its separator,
    // so that "a.b" comes before everything in "a/".
    std::string key;
    struct stat info {};
    bool statFailed = false;
};

bool Excluded(const WalkRules& rules, const std::string& name, const std::string& below) {
    for (const std::string& pattern : rules.excludes) {
        const bool byPath = pattern.find('/') != std::string::npos;
        if (::fnmatch(pattern.c_str(), byPath ? below.c_str() : name.c_str(), 0) == 0) return true;
    }
    return false;
}

class Walker {
public:
    Walker(const WalkRules& rules, const WalkSink& sink, WalkCounts& counts)
        : rules_(rules), sink_(sink), counts_(counts) {}

    // `path` is the folder, `below` its path under the selected folder
    // ("" for the selected one, else ending with '/').
    void Walk(const std::string& path, std::size_t treeStart, const std::string& below) {
        std::vector<Entry> entries;
        if (!List(path, entries)) {
            Fail(path, treeStart, code::FOLDER_READ);
            return;
        }
        for (Entry& entry : entries) {
            const std::string childPath = path + "/" + entry.name;
            const std::string childBelow = below + entry.name;
            const bool folder = !entry.statFailed && S_ISDIR(entry.info.st_mode);
            if (!rules_.excludes.empty() && Excluded(rules_, entry.name, childBelow)) continue;
            if (folder) {
                Walk(childPath, treeStart, childBelow + "/");
                continue;
            }
            const bool container = HasContainerName(entry.name);
            if (rules_.purpose == WalkPurpose::Encryption && container) {
                ++counts_.skippedContainers;
                continue;
            }
            if (rules_.purpose == WalkPurpose::Decryption && !container) continue;
            if (entry.statFailed || !S_ISREG(entry.info.st_mode)) {
                Fail(childPath, treeStart, code::INPUT_OPEN);
                continue;
            }
            JobInput input;
            input.path = childPath;
            input.treeStart = treeStart;
            input.size = static_cast<std::uint64_t>(entry.info.st_size);
            sink_(std::move(input));
        }
    }

    void Fail(const std::string& path, std::size_t treeStart, ErrorCode code) {
        JobInput input;
        input.path = path;
        input.treeStart = treeStart;
        input.failure = code;
        sink_(std::move(input));
    }

private:
    static bool List(const std::string& path, std::vector<Entry>& entries) {
        const int fd = ::open(path.empty() ? "/" : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        const std::unique_ptr<DIR, FolderCloser> dir(::fdopendir(fd));
        if (!dir) {
            ::close(fd);
            return false;
        }
        while (const dirent* item = ::readdir(dir.get())) {
            const std::string_view name = item->d_name;
            if (name == "." || name == "..") continue;
            Entry entry;
            entry.name = std::string(name);
            entry.statFailed = ::fstatat(::dirfd(dir.get()), item->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) != 0;
            entry.key = entry.name;
            if (!entry.statFailed && S_ISDIR(entry.info.st_mode)) entry.key.push_back('/');
            entries.push_back(std::move(entry));
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return true;
    }

    const WalkRules& rules_;
    const WalkSink& sink_;
    WalkCounts& counts_;
};

// The folder without trailing separators, and a real name for "." and "..":
// the rebuilt tree must stay below the output folder.
std::string SelectedFolderPath(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::string_view name = platform::FindFileName(path);
    if (name == "." || name == ".." || name.empty()) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    return path;
}

}  // namespace

bool IsRealFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HasContainerName(std::string_view name) {
    constexpr std::string_view extension = ".sbk";
    if (name.size() <= extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

void WalkFolder(const std::string& folder, const WalkRules& rules, const WalkSink& sink, WalkCounts& counts) {
    const std::string path = SelectedFolderPath(folder);
    const std::size_t slash = path.rfind('/');
    // "/" itself has no name: its files' tree starts below it.
    const std::size_t treeStart = path == "/" ? 1 : slash == std::string::npos ? 0 : slash + 1;
    Walker walker(rules, sink, counts);
    walker.Walk(path == "/" ? std::string() : path, treeStart, "");
}

void ExpandInputs(const std::vector<std::string>& inputs, const WalkRules& rules, const WalkSink& sink,
                  WalkCounts& counts) {
    for (const std::string& input : inputs) {
        if (IsRealFolder(input)) {
            WalkFolder(input, rules, sink, counts);
            continue;
        }
        JobInput named;
        named.path = input;
        struct stat info {};
        if (::stat(input.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            named.size = static_cast<std::uint64_t>(info.st_size);
        sink(std::move(named));
    }
}

}  // namespace engine
