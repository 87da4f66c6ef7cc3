#pragma once
#include <string>

#include "messages/MessageTable.h"
#include "platform/Language.h"

// The command-line tool's own texts, in the user's language like the
// program's catalogue.
namespace cli {

const messages::CatalogueTables& CliCatalogue();

template <class... Args>
std::string CliMessage(messages::MessageId id, const Args&... args) {
    return messages::LoadMessageFrom(CliCatalogue(), platform::UserLanguageId(), id, args...);
}

namespace text {
inline constexpr messages::MessageId HELP = 1;
inline constexpr messages::MessageId USAGE_HINT = 2;
inline constexpr messages::MessageId UNKNOWN_COMMAND = 3;
inline constexpr messages::MessageId NO_COMMAND = 4;
inline constexpr messages::MessageId UNKNOWN_OPTION = 5;
inline constexpr messages::MessageId MISSING_VALUE = 6;
inline constexpr messages::MessageId NO_FILES = 7;
inline constexpr messages::MessageId NO_OUTPUT_FOLDER = 8;
inline constexpr messages::MessageId NO_TERMINAL = 9;
inline constexpr messages::MessageId PASSWORD_PROMPT = 10;
inline constexpr messages::MessageId REPEAT_PROMPT = 11;
inline constexpr messages::MessageId PASSWORDS_DIFFER = 12;
inline constexpr messages::MessageId PASSWORD_FILE_UNREADABLE = 13;
inline constexpr messages::MessageId MAIL_ONLY_ENCRYPT = 14;
inline constexpr messages::MessageId YES_AND_NO = 15;
inline constexpr messages::MessageId YES_NO_HINT = 16;
inline constexpr messages::MessageId PROGRESS_LINE = 17;
inline constexpr messages::MessageId INTERRUPTED = 18;
inline constexpr messages::MessageId YES_WORDS = 19;
inline constexpr messages::MessageId LEGACY_ONLY_ENCRYPT = 20;
inline constexpr messages::MessageId LEGACY_CONTAINER = 21;
inline constexpr messages::MessageId PASSWORD_TOO_LONG = 22;
inline constexpr messages::MessageId PASSWORD_LINE_TOO_LONG = 23;
inline constexpr messages::MessageId PASSWORD_NOT_IN_LOCALE = 24;
inline constexpr messages::MessageId ALREADY_CURRENT = 30;
inline constexpr messages::MessageId VERIFY_SUMMARY = 31;
inline constexpr messages::MessageId UPGRADE_SUMMARY = 32;
inline constexpr messages::MessageId INFO_KEYED = 33;
inline constexpr messages::MessageId INFO_LEGACY = 34;
inline constexpr messages::MessageId SIZE_RANGE = 35;
inline constexpr messages::MessageId LEGACY_EXPOSED = 36;
inline constexpr messages::MessageId LEGACY_WRITTEN = 37;
inline constexpr messages::MessageId OPTION_NOT_FOR = 38;
// Folders as inputs.
inline constexpr messages::MessageId HELP_FOLDERS = 40;
inline constexpr messages::MessageId SKIPPED_CONTAINERS = 41;
inline constexpr messages::MessageId LAST = SKIPPED_CONTAINERS;  // the highest id in use
}  // namespace text

// A catalogue text as one line: line breaks become blanks, trailing ones go.
std::string OneLine(std::string text);

// A path as it may be printed to a terminal: control characters (C0, DEL and
// the UTF-8 forms of C1) and backslashes shown as escapes ("\r", "\x1b",
// "\u009b", "\\"), so that a file name cannot move the cursor, erase a
// line or send the terminal a command.
std::string PrintablePath(const std::string& path);

}  // namespace cli
