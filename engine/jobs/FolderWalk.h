#pragma once
// Folders among a job's inputs stand for the files below them. The walk
// yields, for one selected folder, every file an encryption or a decryption
// takes, in byte order of their paths, without following links:
//
//   regular file        a row (encryption: unless named *.sbk, which is
//                       left out and counted; decryption: only *.sbk)
//   link, special file  a failing row with the open-failure code: never
//                       read through, as any non-regular input
//   unreadable folder   a failing row with its path (FOLDER_READ); the
//                       rest of the walk goes on
//   excluded            left out, a folder with everything below it
//
// An exclusion pattern is a shell glob: without a '/' it is matched against
// each name at any depth (".git", "*.tmp"), with one against the path below
// the selected folder ("cache/*", "2025/draft.txt").
#include <functional>
#include <string>
#include <vector>

#include "engine/jobs/JobInput.h"

namespace engine {

enum class WalkPurpose { Encryption, Decryption };

struct WalkRules {
    WalkPurpose purpose = WalkPurpose::Encryption;
    std::vector<std::string> excludes;
};

struct WalkCounts {
    int skippedContainers = 0;  // *.sbk left out of an encryption
};

using WalkSink = std::function<void(JobInput&& input)>;

// Whether the path names a folder itself (not a link to one).
bool IsRealFolder(const std::string& path);

// Whether a file name is a container's (ends with ".sbk", any case).
bool HasContainerName(std::string_view name);

// Walks the selected folder `folder` (any spelling: trailing separators,
// "." and ".." are resolved to a name), handing each row to `sink` in order.
void WalkFolder(const std::string& folder, const WalkRules& rules, const WalkSink& sink, WalkCounts& counts);

// The inputs as a job's rows: named inputs as they are, folders (real ones,
// not links) replaced by the rows of their walk, in the inputs' order.
void ExpandInputs(const std::vector<std::string>& inputs, const WalkRules& rules, const WalkSink& sink,
                  WalkCounts& counts);

}  // namespace engine
