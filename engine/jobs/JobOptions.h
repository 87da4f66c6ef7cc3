#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/format/ContainerFormat.h"
#include "engine/progress/TickSource.h"

namespace engine {

// Receives the encryption job's container paths, with their ownership, when
// the job ends (the mail hand-off, which lives above the engine).
using MailHandOff = std::function<void(std::vector<std::string> mailList)>;

struct JobOptions {
    // The format of new containers. Readers take every format they know.
    FormatVersion writeFormat = FormatVersion::Legacy;
    // Set: the encryption job collects its containers and hands them over
    // at its end ("-x").
    MailHandOff mailHandOff;
    TickSource ticks = SystemTicks();
};

// What became of a job, for callers that need a result (the command-line
// tool's exit status); the window has seen all of it already.
struct JobResult {
    int fileCount = 0;
    int completed = 0;
    int failed = 0;
    bool setupFailed = false;  // the job ended before its first file
    bool cancelled = false;
};

}  // namespace engine
