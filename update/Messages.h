#pragma once
#include "messages/MessageTable.h"

namespace update {

// The Update program's own pair of tables, compiled into it.
const messages::CatalogueTables& UpdateCatalogue();

// Entry `id` of Update's table in the user's language (asked anew at each
// call), formatted with the arguments.
template <class... Args>
std::string LoadMessage(messages::MessageId id, const Args&... args) {
    return messages::LoadMessageFrom(UpdateCatalogue(), platform::UserLanguageId(), id, args...);
}

namespace msg {
inline constexpr messages::MessageId TITLE = 1;            // "%s %s - Update Check"
inline constexpr messages::MessageId NEWER_VERSION = 2;    // product, local version, remote version
inline constexpr messages::MessageId NO_LOCAL_FILE = 3;    // path of Sealbrook.dll
inline constexpr messages::MessageId NO_CONNECTION = 4;    // path of Sealbrook.dll
inline constexpr messages::MessageId NO_VERSION_INFO = 5;  // path of Sealbrook.dll
}  // namespace msg

}  // namespace update
