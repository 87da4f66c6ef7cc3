#pragma once
#include <string>
#include <vector>

namespace cli {

// Exit statuses of the tool.
inline constexpr int EXIT_ALL_COMPLETED = 0;
inline constexpr int EXIT_FILE_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_INTERRUPTED = 130;

// The whole tool: arguments after the program name in, exit status out.
int RunSealbrook(const std::vector<std::string>& args);

}  // namespace cli
