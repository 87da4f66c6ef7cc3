#include "engine/jobs/JobSteps.h"

#include "engine/jobs/StagedOutput.h"
#include "platform/Paths.h"

namespace engine {

OutputDecision DecideOutput(JobWindow& window, const std::string& inputPath, const std::string& outputPath) {
    if (!SomethingExistsAt(outputPath)) return OutputDecision::Write;
    if (!window.AskOverwrite(std::string(platform::FindFileName(outputPath)))) return OutputDecision::Keep;
    if (IsSameFile(inputPath, outputPath) || IsFolder(outputPath)) return OutputDecision::Refuse;
    return OutputDecision::Write;
}

void ReportFailure(JobWindow& window, JobProgress& progress, int row, const PERROR_TYPES_T& error) {
    window.ReportFileFailed(row, error);
    progress.CountFailed();
}

}  // namespace engine
