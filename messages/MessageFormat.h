#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace messages {

// One argument of a catalogue format. Built implicitly from the C++ value,
// keeping what kind of value it was, so the formatter can check each
// conversion against what was really passed.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Double, Text, Char };

    template <class T>
        requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, char>)
    FormatArg(T v) : kind_(Kind::Signed), signed_(v) {}
    template <class T>
        requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool> &&
                 !std::is_same_v<T, char32_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char8_t>)
    FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(v) {}
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}
    FormatArg(float v) : kind_(Kind::Double), double_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const char* v) : kind_(Kind::Text), text_(v == nullptr ? "" : v) {}
    FormatArg(char v) : kind_(Kind::Char), char_(static_cast<unsigned char>(v)) {}
    FormatArg(char32_t v) : kind_(Kind::Char), char_(v) {}

    Kind kind() const { return kind_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    double doubleValue() const { return double_; }
    std::string_view text() const { return text_; }
    char32_t charValue() const { return char_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0;
    std::string_view text_;
    char32_t char_ = 0;
};

// Formats a catalogue text with the Windows wide-printf meaning of the
// conversions the catalogues use: %s, %d (with flags and width, e.g. %02d),
// %I64u, %c, %.f and %%. A conversion is never given an argument of another
// kind, and no argument beyond those passed is read: a mismatch asserts in
// debug builds and leaves the conversion's own text in place in release
// builds, so the fault stays visible without reading anything it must not.
std::string FormatMessageText(std::string_view format, std::span<const FormatArg> args);

// Whether the last FormatMessageText call on this thread met a mismatch
// (tests use it to check the release-build behaviour).
bool LastFormatHadMismatch();

}  // namespace messages
