#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "messages/MessageTable.h"
#include "engine/window/JobWindow.h"

// The texts the window operations show, built from the catalogue in the
// user's language. Shared by every implementation of JobWindow.
namespace engine {

// Message 4001: "42%".
std::string PercentText(std::uint64_t overallPercent);
// Message 4002: "42% report.doc(2/5)".
std::string TitleText(std::uint64_t overallPercent, std::string_view fileName, int fileIndex, int fileCount);
// Message 4003: "00 : 01 : 05".
std::string TimeText(const TimeParts& time);
// Message 44 with the job title (45 or 46) and the overall percentage.
std::string RunningTrayTip(messages::MessageId titleId, std::uint64_t overallPercent);
// Message 49 with the job-end message (47 or 48).
std::string FinishedTrayTip(messages::MessageId jobEndId);
// Messages 4005, 4006, 4007.
std::string CompleteCountText(int completed);
std::string RemainCountText(int remaining);
std::string FailureCountText(int failed);
// Message 29 with the file name.
std::string OverwriteQuestionText(std::string_view fileName);
// The text of a failed file: the catalogue text of the code followed
// directly by the path.
std::string FileErrorText(const PERROR_TYPES_T& error);

}  // namespace engine
