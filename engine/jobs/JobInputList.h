#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/jobs/FolderWalk.h"
#include "engine/jobs/JobInput.h"
#include "engine/window/JobWindow.h"

namespace engine {

// Rows handed to the window at once while a tree is listed: enough to keep
// the cross-thread calls few, few enough that the window's event loop turns
// between them.
inline constexpr std::size_t ROW_BATCH = 256;

// A job's rows from its named inputs, on the worker thread. Without a folder
// among them the named inputs are the rows and the window keeps the rows it
// made of them. With one, the window's rows are replaced by the expanded
// rows, handed over in batches as the walk finds them, then the number of
// containers left out is reported when there were some.
std::vector<JobInput> ListJobInputs(JobWindow& window, const std::vector<std::string>& inputs, const WalkRules& rules,
                                    WalkCounts& counts, std::size_t batch = ROW_BATCH);

// The named inputs as rows, nothing expanded.
std::vector<JobInput> NamedInputs(const std::vector<std::string>& inputs);

}  // namespace engine
