#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobInput.h"
#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

namespace engine {

// Restores the plain file of every container into the window's output
// folder, named after the container without its last extension. Input k is
// row k of the window. A container that fails leaves no output behind.
JobResult DecryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options = {});
// The same over rows that may hold files found in selected folders
// (ListJobInputs): row k is inputs[k].
JobResult DecryptFiles(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options = {});

// The plain path of a container: folder text followed by the container's
// file name without its last extension (report.pdf.sbk -> report.pdf,
// photo.sbk -> photo, notes -> notes).
std::string PlainPathFor(const std::string& outputFolder, const std::string& containerPath);

}  // namespace engine
