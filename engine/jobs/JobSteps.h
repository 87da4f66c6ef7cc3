#pragma once
#include <string>

#include "engine/jobs/DataOutcome.h"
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
OutputDecision DecideOutput(JobWindow& window, const std::string& inputPath, const std::string& outputPath);

// A failed file: the window shows the error (and waits for it to be
// dismissed) and the failure is counted.
void ReportFailure(JobWindow& window, JobProgress& progress, int row, const PERROR_TYPES_T& error);

}  // namespace engine
