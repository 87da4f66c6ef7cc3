#pragma once
#include <string>
#include <vector>

#include "engine/format/ContainerPasswordCheck.h"
#include "engine/jobs/JobInput.h"
#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

namespace engine {

class BufferedFile;
class DecryptionKeys;

// Restores the plain file of every container into the window's output
// folder, named after the container without its last extension. Input k is
// row k of the window. A container that fails leaves no output behind.
JobResult DecryptFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options = {});
// The same over rows that may hold files found in selected folders
// (ListJobInputs): row k is inputs[k].
JobResult DecryptFiles(JobWindow& window, const std::vector<JobInput>& inputs, const JobOptions& options = {});

// Whether the password of `keys` opens the container of `input`, from its
// header alone (`reader`: a closed stream, lent for the check).
PasswordVerdict CheckInputPassword(DecryptionKeys& keys, const JobInput& input, BufferedFile& reader);

// The plain path of a container: folder text followed by the container's
// file name without its last extension (report.pdf.sbk -> report.pdf,
// photo.sbk -> photo, notes -> notes).
std::string PlainPathFor(const std::string& outputFolder, const std::string& containerPath);

}  // namespace engine
