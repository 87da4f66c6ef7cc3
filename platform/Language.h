#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

using LangId = std::uint16_t;

inline constexpr LangId LANG_KOREAN = 1042;
inline constexpr LangId LANG_ENGLISH_US = 1033;

// Windows language id of a POSIX locale name such as "ko_KR.UTF-8" or "de".
// Unknown names give 1033.
LangId LanguageIdFromLocaleName(std::string_view locale);

// The user's language, from LC_ALL, then LC_MESSAGES, then LANG. Read anew at
// every call, so a changed environment takes effect at once.
LangId UserLanguageId();

inline bool IsKorean(LangId id) { return id == LANG_KOREAN; }

}  // namespace platform
