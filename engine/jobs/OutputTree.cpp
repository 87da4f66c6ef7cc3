#include "engine/jobs/OutputTree.h"

#include <sys/stat.h>

#include <cerrno>

namespace engine {

std::string OutputTree::Ensure(const std::string& outputRoot, const std::string& sourceRoot,
                               std::string_view treeFolder) {
    for (std::size_t slash = treeFolder.find('/'); slash != std::string_view::npos;
         slash = treeFolder.find('/', slash + 1)) {
        const std::string level(treeFolder.substr(0, slash));
        const std::string folder = outputRoot + level;
        if (present_.contains(folder)) continue;
        if (::mkdir(folder.c_str(), 0700) == 0) {
            struct stat source {};
            const unsigned bits = ::stat((sourceRoot + level).c_str(), &source) == 0
                                      ? static_cast<unsigned>(source.st_mode) & 0777
                                      : 0700;
            // Owner-only whatever the umask, until the job ends.
            ::chmod(folder.c_str(), 0700);
            created_[folder] = bits;
        } else {
            struct stat existing {};
            if (errno != EEXIST || ::stat(folder.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) return folder;
        }
        present_.insert(folder);
    }
    return {};
}

void OutputTree::Finish() {
    // Reverse order of the paths: a folder's sub-folders before itself, so a
    // folder that becomes read-only is changed last.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
        ::chmod(it->first.c_str(), static_cast<mode_t>(it->second));
    created_.clear();
}

}  // namespace engine
