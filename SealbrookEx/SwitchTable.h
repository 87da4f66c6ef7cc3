#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/window/CommandLine.h"

// The mode switches of SealbrookEx: which job each one runs, its background
// picture and its group.
namespace sealbrookex {

// Background picture numbers of the job window.
inline constexpr int PICTURE_ENCRYPT_KOREAN = 146;
inline constexpr int PICTURE_DECRYPT_KOREAN = 147;
inline constexpr int PICTURE_DECRYPT_OTHER = 154;
inline constexpr int PICTURE_ENCRYPT_OTHER = 155;

// The row of a mode switch: its first two characters are compared, case-
// sensitive, with "-e", "-d", "-m", "-x" in that order; anything else gives
// the row without a job.
const engine::SwitchRow& LookupSwitch(std::string_view modeSwitch);

// The arguments with their switch's row looked up.
engine::CommandLine ReadCommandLine(std::vector<std::string> arguments);
engine::CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace sealbrookex
