#pragma once
#include <QString>
#include <string>

#include "messages/MessageTable.h"
#include "platform/Language.h"

// sealbrook-integration's own texts, in the user's language.
namespace integration {

const messages::CatalogueTables& IntegrationCatalogue();

// The text with its "%s" places filled by the arguments, in order.
template <class... Args>
QString Say(messages::MessageId id, const Args&... args) {
    return QString::fromStdString(messages::LoadMessageFrom(IntegrationCatalogue(), platform::UserLanguageId(), id,
                                                            args.toStdString()...));
}

namespace text {
inline constexpr messages::MessageId USAGE = 1;
inline constexpr messages::MessageId REGISTERED = 2;
inline constexpr messages::MessageId REMOVED = 3;
inline constexpr messages::MessageId NAUTILUS_SCRIPTS = 4;
inline constexpr messages::MessageId NAUTILUS_LANGUAGE = 5;
inline constexpr messages::MessageId THUNAR_ACTIONS = 6;
inline constexpr messages::MessageId THUNAR_LANGUAGES = 7;
inline constexpr messages::MessageId THUNAR_RESTARTED = 8;
inline constexpr messages::MessageId THUNAR_RESTART_BY_HAND = 9;
inline constexpr messages::MessageId SHARED_DATA_SEEN = 10;
inline constexpr messages::MessageId SHARED_DATA_COPIED = 11;
inline constexpr messages::MessageId KEY = 12;
inline constexpr messages::MessageId NOTHING_REGISTERED = 13;
inline constexpr messages::MessageId LEFT_ALONE = 14;
inline constexpr messages::MessageId CANNOT_WRITE = 15;
inline constexpr messages::MessageId KEPT_CHANGED = 16;
inline constexpr messages::MessageId CANNOT_READ = 17;
inline constexpr messages::MessageId LAST = CANNOT_READ;
}  // namespace text

}  // namespace integration
