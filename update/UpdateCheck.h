#pragma once
#include <string>

#include "update/UpdateBox.h"
#include "update/VersionCheck.h"

namespace update {

// The name of the file whose version is the installed one, in the
// program's own folder.
inline constexpr char SHELL_EXTENSION_FILE[] = "Sealbrook.dll";

// The full path of Sealbrook.dll beside this program.
std::string ShellExtensionPath();

// The whole check: connection, local version, remote version, then at most
// one box for the outcome, and on Yes the download page through the
// desktop's opener when it is an http or https address.
void CheckForUpdate();

// CheckForUpdate with the file and the box given; returns the outcome.
UpdateOutcome CheckForUpdateAt(const std::string& shellExtensionPath, UpdateBox& box);

// Installs the box CheckForUpdate shows (nullptr: the desktop's).
void SetUpdateBox(UpdateBox* box);

}  // namespace update
