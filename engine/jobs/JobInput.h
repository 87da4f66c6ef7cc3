#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/format/ErrorCodes.h"

namespace engine {

// One row of a file job: a file the user named, or a file found below a
// folder the user named. A file found in a folder keeps where its path below
// that folder begins, so that its output can land beside it or in the
// folder's tree rebuilt under another output folder.
struct JobInput {
    static constexpr std::size_t NAMED = std::string::npos;

    std::string path;
    // Offset in `path` of the selected folder's own name, for a file found
    // below it: "/home/u/Taxes/2025/a.pdf" -> 8. NAMED for a named input.
    std::size_t treeStart = NAMED;
    // Set: the row fails with this code and `path` without being opened (a
    // link, a special file, a folder that cannot be read).
    ErrorCode failure = code::NONE;
    // The size the walk saw (regular files only).
    std::optional<std::uint64_t> size;

    bool FoundInFolder() const { return treeStart != NAMED; }
    // The folder holding the selected folder, as text: "/home/u/".
    std::string_view Root() const {
        return FoundInFolder() ? std::string_view(path).substr(0, treeStart) : std::string_view {};
    }
    // The folders from the selected one down to the file: "Taxes/2025/".
    std::string_view TreeFolder() const {
        if (!FoundInFolder()) return {};
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash < treeStart) return {};
        return std::string_view(path).substr(treeStart, slash + 1 - treeStart);
    }
    // What a list shows: the path from the selected folder on, or the name.
    std::string_view ShownName() const {
        if (FoundInFolder()) return std::string_view(path).substr(treeStart);
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    }
};

// The folder an input's output goes to: the output folder for a named
// input; for a file found in a folder, its own folder, or the folder's tree
// rebuilt under the output folder.
inline std::string OutputFolderFor(const JobInput& input, const std::string& outputFolder, bool rebuildTrees) {
    if (!input.FoundInFolder()) return outputFolder;
    const std::string base = rebuildTrees ? outputFolder : std::string(input.Root());
    return base + std::string(input.TreeFolder());
}

}  // namespace engine
