#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobInput.h"
#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

namespace engine {

// Encrypts every input into a container "NAME.sbk" in the window's output
// folder (the folder text followed directly by the input's file name and
// ".sbk"). Input k is row k of the window. Runs on the worker thread and
// reaches the window only through its operations; a failing file is reported
// and the next one follows; a set-up failure ends the job with its message.
JobResult EncryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options = {});
// The same over rows that may hold files found in selected folders
// (ListJobInputs): row k is inputs[k].
JobResult EncryptFiles(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options = {});

// The container path of an input: folder text, file name, ".sbk".
std::string ContainerPathFor(const std::string& outputFolder, const std::string& inputPath);

}  // namespace engine
