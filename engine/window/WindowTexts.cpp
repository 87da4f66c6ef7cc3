#include "engine/window/WindowTexts.h"

#include "app/Catalogue.h"

namespace engine {

std::string PercentText(std::uint64_t overallPercent) {
    return app::LoadMessage(app::msg::PERCENT, overallPercent);
}

std::string TitleText(std::uint64_t overallPercent, std::string_view fileName, int fileIndex, int fileCount) {
    return app::LoadMessage(app::msg::WINDOW_TITLE, overallPercent, fileName, fileIndex, fileCount);
}

std::string TimeText(const TimeParts& time) {
    return app::LoadMessage(app::msg::TIME, time.hours, time.minutes, time.seconds);
}

std::string RunningTrayTip(app::MessageId titleId, std::uint64_t overallPercent) {
    return app::LoadMessage(app::msg::TRAY_TIP_RUNNING, productName, productVersion, buildNumber,
                            app::LoadMessage(titleId), overallPercent);
}

std::string FinishedTrayTip(app::MessageId jobEndId) {
    return app::LoadMessage(app::msg::TRAY_TIP_FINISHED, productName, productVersion, buildNumber,
                            app::LoadMessage(jobEndId));
}

std::string CompleteCountText(int completed) { return app::LoadMessage(app::msg::COUNT_COMPLETE, completed); }
std::string RemainCountText(int remaining) { return app::LoadMessage(app::msg::COUNT_REMAIN, remaining); }
std::string FailureCountText(int failed) { return app::LoadMessage(app::msg::COUNT_FAILURE, failed); }

std::string OverwriteQuestionText(std::string_view fileName) {
    return app::LoadMessage(app::msg::OVERWRITE_QUESTION, fileName);
}

std::string FileErrorText(const PERROR_TYPES_T& error) {
    std::string text = app::LoadMessage(error.code);
    text.append(error.path);
    return text;
}

}  // namespace engine
