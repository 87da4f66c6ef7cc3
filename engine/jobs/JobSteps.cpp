#include "engine/jobs/JobSteps.h"

#include "engine/jobs/StagedOutput.h"
#include "platform/Paths.h"

namespace engine {

OutputDecision DecideOutput(JobWindow& window, JobProgress& progress, const std::string& inputPath,
                            const std::string& outputPath) {
    if (!SomethingExistsAt(outputPath)) return OutputDecision::Write;
    progress.PauseWork();
    const bool replace = window.AskOverwrite(std::string(platform::FindFileName(outputPath)));
    progress.ResumeWork();
    if (!replace) return OutputDecision::Keep;
    if (IsSameFile(inputPath, outputPath) || IsFolder(outputPath)) return OutputDecision::Refuse;
    return OutputDecision::Write;
}

void ReportFailure(JobWindow& window, JobProgress& progress, int row, const PERROR_TYPES_T& error) {
    progress.PauseWork();
    window.ReportFileFailed(row, error);
    progress.ResumeWork();
    progress.CountFailed();
}

}  // namespace engine
