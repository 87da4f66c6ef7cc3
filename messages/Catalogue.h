#pragma once
#include "messages/MessageTable.h"

namespace messages {

// SealbrookEx's own tables, compiled into the program.
const CatalogueTables& SealbrookCatalogue();

// LoadMessage(id, args...): the entry in the user's language (asked anew at
// each call), formatted with the arguments. Callable from any thread.
template <class... Args>
std::string LoadMessage(MessageId id, const Args&... args) {
    return LoadMessageFrom(SealbrookCatalogue(), platform::UserLanguageId(), id, args...);
}

// Message numbers used in code. The texts themselves live in the catalogue.
namespace msg {
inline constexpr MessageId OK = 8;
inline constexpr MessageId CANCEL = 9;
inline constexpr MessageId PASSWORD = 13;
inline constexpr MessageId PATH = 14;
inline constexpr MessageId EXIT_AFTER_COMPLETE = 20;
inline constexpr MessageId ABOUT = 21;
inline constexpr MessageId CANCEL_QUESTION = 23;
inline constexpr MessageId ERROR_CAPTION = 24;
inline constexpr MessageId EXIT = 28;
inline constexpr MessageId OVERWRITE_QUESTION = 29;
inline constexpr MessageId CLOSE = 32;
inline constexpr MessageId MOVE_TO_TRAY = 33;
inline constexpr MessageId STATE_COMPLETE = 34;
inline constexpr MessageId STATE_FAILURE = 35;
inline constexpr MessageId STATE_WAIT = 36;
inline constexpr MessageId STATE_PROCESSING = 37;
inline constexpr MessageId TRAY_TIP_RUNNING = 44;
inline constexpr MessageId TITLE_ENCRYPTION = 45;
inline constexpr MessageId TITLE_DECRYPTION = 46;
inline constexpr MessageId END_ENCRYPTION = 47;
inline constexpr MessageId END_DECRYPTION = 48;
inline constexpr MessageId TRAY_TIP_FINISHED = 49;
inline constexpr MessageId ABOUT_MENU_ITEM = 101;
inline constexpr MessageId ALLOCATION_FAILURE = 2000;
inline constexpr MessageId PERCENT = 4001;
inline constexpr MessageId WINDOW_TITLE = 4002;
inline constexpr MessageId TIME = 4003;
inline constexpr MessageId COUNT_TOTAL = 4004;
inline constexpr MessageId COUNT_COMPLETE = 4005;
inline constexpr MessageId COUNT_REMAIN = 4006;
inline constexpr MessageId COUNT_FAILURE = 4007;
inline constexpr MessageId PREPARING_KEY = 4008;
inline constexpr MessageId LEGACY_UPGRADE_QUESTION = 4010;
inline constexpr MessageId LEGACY_UPGRADE_CAPTION = 4011;
// Containers found in selected folders and left out of an encryption.
inline constexpr MessageId COUNT_SKIPPED_CONTAINERS = 4020;
// The job checks a new password the user typed after a wrong one.
inline constexpr MessageId CHECKING_PASSWORD = 4030;
}  // namespace msg

}  // namespace messages
