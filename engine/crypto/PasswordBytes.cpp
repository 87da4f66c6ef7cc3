#include "engine/crypto/PasswordBytes.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include <iconv.h>

namespace engine {
namespace {

// Primary language ids (the low ten bits of a Windows language id).
constexpr unsigned LANG_ARABIC = 0x01, LANG_BULGARIAN = 0x02, LANG_CHINESE = 0x04, LANG_CZECH = 0x05, LANG_GREEK = 0x08,
                   LANG_HEBREW = 0x0D, LANG_HUNGARIAN = 0x0E, LANG_JAPANESE = 0x11, LANG_KOREAN = 0x12,
                   LANG_POLISH = 0x15, LANG_ROMANIAN = 0x18, LANG_RUSSIAN = 0x19, LANG_CROATIAN_SERBIAN = 0x1A,
                   LANG_SLOVAK = 0x1B, LANG_ALBANIAN = 0x1C, LANG_THAI = 0x1E, LANG_TURKISH = 0x1F, LANG_URDU = 0x20,
                   LANG_UKRAINIAN = 0x22, LANG_BELARUSIAN = 0x23, LANG_SLOVENIAN = 0x24, LANG_ESTONIAN = 0x25,
                   LANG_LATVIAN = 0x26, LANG_LITHUANIAN = 0x27, LANG_FARSI = 0x29, LANG_VIETNAMESE = 0x2A,
                   LANG_AZERI = 0x2C, LANG_MACEDONIAN = 0x2F, LANG_KAZAKH = 0x3F, LANG_KYRGYZ = 0x40, LANG_UZBEK = 0x43,
                   LANG_TATAR = 0x44, LANG_MONGOLIAN = 0x50;

// Length of the UTF-8 sequence that starts at `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left) {
    const unsigned char c = s[0];
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > left) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((s[i] & 0xC0) != 0x80) return 0;
    return n;
}

class IconvHandle {
public:
    explicit IconvHandle(const std::string& to) : handle_(iconv_open(to.c_str(), "UTF-8")) {}
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    ~IconvHandle() {
        if (valid()) iconv_close(handle_);
    }
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

unsigned DefaultAnsiCodePage(platform::LangId language) {
    const unsigned primary = language & 0x3FFu;
    const unsigned sub = language >> 10;
    switch (primary) {
    case LANG_KOREAN: return 949;
    case LANG_JAPANESE: return 932;
    case LANG_CHINESE:
        // Taiwan (1), Hong Kong (3) and Macao (5) use traditional characters.
        return sub == 1 || sub == 3 || sub == 5 ? 950 : 936;
    case LANG_THAI: return 874;
    case LANG_CZECH:
    case LANG_HUNGARIAN:
    case LANG_POLISH:
    case LANG_ROMANIAN:
    case LANG_SLOVAK:
    case LANG_ALBANIAN:
    case LANG_SLOVENIAN: return 1250;
    case LANG_CROATIAN_SERBIAN:
        // Croatian and Serbian in Latin script: 1250; Serbian and Bosnian in
        // Cyrillic script (sub-languages 3, 7, 10, 12): 1251.
        return sub == 3 || sub == 7 || sub == 10 || sub == 12 ? 1251 : 1250;
    case LANG_BULGARIAN:
    case LANG_RUSSIAN:
    case LANG_UKRAINIAN:
    case LANG_BELARUSIAN:
    case LANG_MACEDONIAN:
    case LANG_KAZAKH:
    case LANG_KYRGYZ:
    case LANG_TATAR:
    case LANG_MONGOLIAN: return 1251;
    case LANG_GREEK: return 1253;
    case LANG_AZERI:
    case LANG_UZBEK:
        // Latin script (sub-language 1): 1254; Cyrillic script (2): 1251.
        return sub == 2 ? 1251 : 1254;
    case LANG_TURKISH: return 1254;
    case LANG_HEBREW: return 1255;
    case LANG_ARABIC:
    case LANG_FARSI:
    case LANG_URDU: return 1256;
    case LANG_ESTONIAN:
    case LANG_LATVIAN:
    case LANG_LITHUANIAN: return 1257;
    case LANG_VIETNAMESE: return 1258;
    default: return 1252;
    }
}

std::optional<unsigned> AnsiCodePage() {
    const char* value = std::getenv(ANSI_CODEPAGE_VARIABLE);
    if (value == nullptr || *value == '\0') return DefaultAnsiCodePage(platform::UserLanguageId());
    unsigned codePage = 0;
    const char* last = value + std::strlen(value);
    const auto [end, error] = std::from_chars(value, last, codePage);
    if (error != std::errc() || end != last || codePage == 0) return std::nullopt;
    return codePage;
}

PasswordConversion ConvertPassword(std::string_view utf8, unsigned codePage, PasswordBytes& out) {
    out.Wipe();
    const std::size_t nul = utf8.find('\0');
    if (nul != std::string_view::npos) utf8 = utf8.substr(0, nul);

    IconvHandle converter("CP" + std::to_string(codePage));
    if (!converter.valid()) return PasswordConversion::BadCodePage;

    // One byte of the buffer stays for the terminator.
    char* in = const_cast<char*>(utf8.data());  // iconv's signature; it does not write
    std::size_t inLeft = utf8.size();
    char* outNext = reinterpret_cast<char*>(out.buffer.data());
    std::size_t outLeft = PASSWORD_BUFFER_SIZE - 1;
    auto tooLong = [&out] {
        out.Wipe();
        return PasswordConversion::TooLong;
    };
    while (inLeft > 0) {
        if (iconv(converter.get(), &in, &inLeft, &outNext, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) return tooLong();
        if (errno != EILSEQ && errno != EINVAL) {
            out.Wipe();
            return PasswordConversion::BadCodePage;
        }
        // A character the code page lacks, or bytes that are not UTF-8: the
        // code page's default character takes the place of one character.
        if (outLeft == 0) return tooLong();
        *outNext++ = '?';
        --outLeft;
        const std::size_t skip = Utf8SequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
        in += skip == 0 ? 1 : skip;
        inLeft -= skip == 0 ? 1 : skip;
    }
    // Code pages with shift states end in the initial state.
    if (iconv(converter.get(), nullptr, nullptr, &outNext, &outLeft) == static_cast<std::size_t>(-1)) return tooLong();
    out.length = PASSWORD_BUFFER_SIZE - 1 - outLeft;
    return PasswordConversion::Ok;
}

}  // namespace engine
