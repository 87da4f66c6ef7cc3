#pragma once
#include <string>

#include "update/VersionCheck.h"

namespace update {

// Fills localVersion and localNumber from the file version of the image at
// `path`; 1 on success, 0 when there is no path or no readable version.
int ReadLocalVersion(const std::string& path, VersionCheck& check);

}  // namespace update
