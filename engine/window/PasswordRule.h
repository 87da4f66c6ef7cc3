#pragma once
#include <cstddef>
#include <string_view>

// The one password rule of both programs: a new container's password has at
// most 128 characters, counted the way the desktop program's field counts
// them (UTF-16 code units: a character outside the Basic Multilingual Plane
// counts two). A longer one could never be typed there again.
namespace engine {

inline constexpr std::size_t PASSWORD_MAX_CHARACTERS = 128;

// The length of a UTF-8 password in the field's characters. Bytes that are
// not UTF-8 count one each.
inline std::size_t PasswordCharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;  // continues a sequence
        count += byte >= 0xF0 && byte <= 0xF4 ? 2 : 1;
    }
    return count;
}

inline bool PasswordFitsForEncryption(std::string_view utf8) {
    return PasswordCharacterCount(utf8) <= PASSWORD_MAX_CHARACTERS;
}

}  // namespace engine
