#pragma once
#include <string>
#include <vector>

#include "engine/jobs/JobOptions.h"

namespace cli {

// Exit statuses of the tool.
inline constexpr int EXIT_ALL_COMPLETED = 0;
inline constexpr int EXIT_FILE_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_INTERRUPTED = 130;  // Ctrl-C, or a cancel
// Ended by SIGTERM, SIGHUP or SIGQUIT: 128 + the signal's number (143, 129,
// 131), as a shell reports a process the signal ended; nothing of the file
// being written is left.

// The whole tool: arguments after the program name in, exit status out.
// `options` are the job's options before the arguments are applied (the
// program passes the defaults; tests lower the scrypt cost).
int RunSealbrook(const std::vector<std::string>& args, engine::JobOptions options = {});

}  // namespace cli
