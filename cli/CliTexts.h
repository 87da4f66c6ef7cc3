#pragma once
#include <string>

#include "app/MessageTable.h"
#include "platform/Language.h"

// The command-line tool's own texts, in the user's language like the
// program's catalogue.
namespace cli {

const app::CatalogueTables& CliCatalogue();

template <class... Args>
std::string CliMessage(app::MessageId id, const Args&... args) {
    return app::LoadMessageFrom(CliCatalogue(), platform::UserLanguageId(), id, args...);
}

namespace text {
inline constexpr app::MessageId HELP = 1;
inline constexpr app::MessageId USAGE_HINT = 2;
inline constexpr app::MessageId UNKNOWN_COMMAND = 3;
inline constexpr app::MessageId NO_COMMAND = 4;
inline constexpr app::MessageId UNKNOWN_OPTION = 5;
inline constexpr app::MessageId MISSING_VALUE = 6;
inline constexpr app::MessageId NO_FILES = 7;
inline constexpr app::MessageId NO_OUTPUT_FOLDER = 8;
inline constexpr app::MessageId NO_TERMINAL = 9;
inline constexpr app::MessageId PASSWORD_PROMPT = 10;
inline constexpr app::MessageId REPEAT_PROMPT = 11;
inline constexpr app::MessageId PASSWORDS_DIFFER = 12;
inline constexpr app::MessageId PASSWORD_FILE_UNREADABLE = 13;
inline constexpr app::MessageId MAIL_ONLY_ENCRYPT = 14;
inline constexpr app::MessageId YES_AND_NO = 15;
inline constexpr app::MessageId YES_NO_HINT = 16;
inline constexpr app::MessageId PROGRESS_LINE = 17;
inline constexpr app::MessageId INTERRUPTED = 18;
inline constexpr app::MessageId YES_WORDS = 19;
inline constexpr app::MessageId LEGACY_ONLY_ENCRYPT = 20;
inline constexpr app::MessageId LEGACY_CONTAINER = 21;
inline constexpr app::MessageId LAST = LEGACY_CONTAINER;  // the highest id in use
}  // namespace text

// A catalogue text as one line: line breaks become blanks, trailing ones go.
std::string OneLine(std::string text);

}  // namespace cli
