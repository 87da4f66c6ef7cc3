#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "messages/MessageFormat.h"
#include "platform/Language.h"

namespace messages {

using MessageId = std::uint32_t;

// One language's table of numbered texts, read from a catalogue data file
// (see resources/catalogue/en.txt for the format).
class MessageTable {
public:
    // Throws std::invalid_argument on a malformed line: the tables are part
    // of the build, so a broken one must fail the first test that loads it.
    static MessageTable Parse(std::string_view data);

    // The entry, or an empty text when there is none.
    std::string_view Find(MessageId id) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::unordered_map<MessageId, std::string> entries_;
};

// A pair of tables: Korean for language 1042, English for every other.
struct CatalogueTables {
    const MessageTable* english;
    const MessageTable* korean;

    std::string_view Text(MessageId id, platform::LangId lang) const {
        return (platform::IsKorean(lang) ? korean : english)->Find(id);
    }
};

// Entry `id` of the user's current language, always formatted with the
// arguments (also when there are none: "%%" stands for "%").
template <class... Args>
std::string LoadMessageFrom(const CatalogueTables& tables, platform::LangId lang, MessageId id, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatMessageText(tables.Text(id, lang), std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace messages
