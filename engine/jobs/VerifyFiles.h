#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

namespace engine {

// Checks every container with the window's password as a decryption would
// (header, password check, every chunk's tag or the whole MAC or digest, the
// final padding) and writes nothing: the plain bytes are dropped in wiped
// memory. A container fails with the code its decryption would fail with.
// Input k is row k of the window.
JobResult VerifyFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options = {});

}  // namespace engine
