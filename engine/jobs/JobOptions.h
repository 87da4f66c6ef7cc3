#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/format/ContainerFormat.h"
#include "engine/progress/TickSource.h"

namespace engine {

class SecretString;

// Receives the encryption job's container paths, with their ownership, when
// the job ends (the mail hand-off, which lives above the engine).
using MailHandOff = std::function<void(std::vector<std::string> mailList)>;

// Told, on the worker thread, about each legacy container the decryption job
// has opened with the right password: such a container can be opened
// without the password by anyone who has it.
using LegacyContainerNotice = std::function<void(const std::string& containerPath)>;

// Told, as the decryption job ends, how many scrypt derivations it ran, every
// try of the password included (tests and benchmarks).
using DerivationCountNotice = std::function<void(unsigned derivations)>;

struct JobOptions {
    // The format of new containers: the current one. Legacy containers store
    // their own key; they are written only on explicit request, for exchange
    // with old readers. Readers take every format they know.
    FormatVersion writeFormat = NEW_CONTAINER_FORMAT;
    // The scrypt cost (log2 N) of new containers: the time and
    // memory an attacker pays per guessed password, and the user per job.
    // Tests lower it to KDF_COST_MIN so that they stay fast.
    std::uint8_t kdfCost = KDF_COST_WRITTEN;
    // Set: the encryption job collects its containers and hands them over
    // at its end ("-x").
    MailHandOff mailHandOff;
    // Set: the decryption job names every legacy container it opens.
    LegacyContainerNotice legacyContainerOpened;
    // Set: the upgrade job names every container it leaves as it is because
    // it is in a current format already (it needs no password of its own).
    LegacyContainerNotice containerAlreadyCurrent;
    // Set: the decryption job says how many derivations it ran.
    DerivationCountNotice derivationsRun;
    // Set: the job copies the password it took (after any retry) here
    // before it empties the window's copy, for a job that follows with the
    // same password. The owner wipes it.
    SecretString* keepPassword = nullptr;
    TickSource ticks = SystemTicks();
    // Files found in selected folders: false, each output beside its file
    // (the default output folder); true, the selected folder's tree rebuilt
    // under the window's output folder ("OUT/Taxes/2025/a.pdf.sbk").
    bool rebuildFolderTrees = false;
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
