#include "engine/window/WindowTexts.h"

#include "BuildSettings.h"
#include "messages/Catalogue.h"

namespace engine {

std::string PercentText(std::uint64_t overallPercent) {
    return messages::LoadMessage(messages::msg::PERCENT, overallPercent);
}

std::string TitleText(std::uint64_t overallPercent, std::string_view fileName, int fileIndex, int fileCount) {
    return messages::LoadMessage(messages::msg::WINDOW_TITLE, overallPercent, fileName, fileIndex, fileCount);
}

std::string TimeText(const TimeParts& time) {
    return messages::LoadMessage(messages::msg::TIME, time.hours, time.minutes, time.seconds);
}

std::string RunningTrayTip(messages::MessageId titleId, std::uint64_t overallPercent) {
    return messages::LoadMessage(messages::msg::TRAY_TIP_RUNNING, BuildSettings::productName,
                                 BuildSettings::projectVersion, BuildSettings::buildNumber,
                                 messages::LoadMessage(titleId), overallPercent);
}

std::string FinishedTrayTip(messages::MessageId jobEndId) {
    return messages::LoadMessage(messages::msg::TRAY_TIP_FINISHED, BuildSettings::productName,
                                 BuildSettings::projectVersion, BuildSettings::buildNumber,
                                 messages::LoadMessage(jobEndId));
}

std::string CompleteCountText(int completed) { return messages::LoadMessage(messages::msg::COUNT_COMPLETE, completed); }
std::string RemainCountText(int remaining) { return messages::LoadMessage(messages::msg::COUNT_REMAIN, remaining); }
std::string FailureCountText(int failed) { return messages::LoadMessage(messages::msg::COUNT_FAILURE, failed); }

std::string OverwriteQuestionText(std::string_view fileName) {
    return messages::LoadMessage(messages::msg::OVERWRITE_QUESTION, fileName);
}

std::string FileErrorText(const PERROR_TYPES_T& error) {
    std::string text = messages::LoadMessage(error.code);
    text.append(error.path);
    return text;
}

}  // namespace engine
