#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobOptions.h"
#include "engine/window/JobWindow.h"

namespace engine {

// Re-encrypts every legacy container in the format of new containers, under
// the window's password, in place: the same name, permission bits and
// times. The plain bytes exist only in wiped memory on their way from the
// legacy reader to the new container's writer; the new container replaces
// the old one only once the legacy digest has matched and the new one is
// complete on the disk. A container in a current format already is left as
// it is and counts as complete (options.containerAlreadyCurrent names it);
// a damaged one fails with its code and stays byte for byte as it was.
// One scrypt derivation for the whole job (the new containers' keys);
// reading legacy containers takes none. Input k is row k of the window.
JobResult UpgradeFiles(JobWindow& window, const std::vector<std::string>& inputs, const JobOptions& options = {});

// The path an upgrade replaces: the file a link names, so that the link
// stays and its target is upgraded; the path itself when it cannot be
// resolved.
std::string UpgradedPathFor(const std::string& containerPath);

}  // namespace engine
