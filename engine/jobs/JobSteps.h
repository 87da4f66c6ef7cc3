#pragma once
#include <string>

#include "engine/jobs/FileError.h"
#include "engine/progress/JobProgress.h"
#include "engine/window/JobWindow.h"

// Steps the encryption and the decryption job take alike.
namespace engine {

enum class OutputDecision {
    Write,   // nothing there, or the user agreed to replace it
    Keep,    // the user keeps the existing file: the file counts as complete
    Refuse,  // the output names the input itself, or a folder: 3001
};

// An existing output raises the overwrite question with its file name. A
// Yes is refused when replacing would destroy the input (the same file,
// also through a link) or when a folder stands at the output path.
// The work's clock stands still while the question is open.
OutputDecision DecideOutput(JobWindow& window, JobProgress& progress, const std::string& inputPath,
                            const std::string& outputPath);

// A failed file: the window shows the error (and waits for it to be
// dismissed, the work's clock standing still) and the failure is counted.
void ReportFailure(JobWindow& window, JobProgress& progress, int row, const PERROR_TYPES_T& error);

// What became of the data part of one file.
struct DataOutcome {
    enum Kind { Completed, Failed, Cancelled } kind = Completed;
    PERROR_TYPES_T error;

    static DataOutcome Fail(ErrorCode code, const std::string& path) { return {Failed, {code, path}}; }
};

}  // namespace engine
