#pragma once
// The password as bytes of a Windows ANSI code page, so that containers
// written on Windows open with the same password. Linux has no ANSI code
// page: ours is SEALBROOK_ANSI_CODEPAGE when set, else the code page of the
// user's language.
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/crypto/Secret.h"
#include "engine/format/ContainerFormat.h"
#include "platform/Language.h"

namespace engine {

inline constexpr char ANSI_CODEPAGE_VARIABLE[] = "SEALBROOK_ANSI_CODEPAGE";

// The Windows ANSI code page of a language: 949 Korean, 932 Japanese, 936 and
// 950 Chinese, 874 Thai, 1250 to 1258 for their scripts, else 1252.
unsigned DefaultAnsiCodePage(platform::LangId language);

// SEALBROOK_ANSI_CODEPAGE when it holds a number, else the default of the
// user's language. Empty when the variable is set but is not a number.
std::optional<unsigned> AnsiCodePage();

// Password bytes in a zero-filled 260-byte buffer, the terminator included.
struct PasswordBytes {
    SecretArray<PASSWORD_BUFFER_SIZE> buffer;
    std::size_t length = 0;  // bytes before the terminator

    std::span<const std::uint8_t> bytes() const { return {buffer.data(), length}; }
    void Wipe() {
        buffer.Wipe();
        length = 0;
    }
};

enum class PasswordConversion {
    Ok,
    TooLong,      // more than 259 bytes: no room for the terminator
    BadCodePage,  // the code page cannot be used
};

// Converts a UTF-8 password to `codePage` with iconv. A character the code
// page cannot represent (or a byte that is not UTF-8) becomes "?". A NUL ends
// the password, as the terminator of the converted text would.
PasswordConversion ConvertPassword(std::string_view utf8, unsigned codePage, PasswordBytes& out);

}  // namespace engine
