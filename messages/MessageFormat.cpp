#include "messages/MessageFormat.h"

#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace messages {
namespace {

thread_local bool tMismatch = false;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out += "\xEF\xBF\xBD";
    }
}

struct Spec {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    int width = 0;
    int precision = -1;  // -1: none given
    bool int64 = false;  // the I64 size prefix
    char conversion = 0;
};

void Pad(std::string& out, std::string body, const Spec& spec, bool numeric) {
    const int len = static_cast<int>(body.size());
    if (spec.width <= len) {
        out += body;
        return;
    }
    const auto fill = static_cast<std::size_t>(spec.width - len);
    if (spec.leftAlign) {
        out += body;
        out.append(fill, ' ');
    } else if (spec.zeroPad && numeric) {
        // Zeros go after a sign.
        std::size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        out += body.substr(0, signLen);
        out.append(fill, '0');
        out += body.substr(signLen);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

void Mismatch() {
    tMismatch = true;
    assert(false && "catalogue format and arguments do not match");
}

}  // namespace

bool LastFormatHadMismatch() { return tMismatch; }

std::string FormatMessageText(std::string_view format, std::span<const FormatArg> args) {
    tMismatch = false;
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t nextArg = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t specStart = i;
        ++i;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        Spec spec;
        for (; i < format.size(); ++i) {
            const char f = format[i];
            if (f == '-') spec.leftAlign = true;
            else if (f == '0') spec.zeroPad = true;
            else if (f == '+') spec.plus = true;
            else if (f == ' ') spec.space = true;
            else break;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && spec.width < 10000)
            spec.width = spec.width * 10 + (format[i++] - '0');
        if (i < format.size() && format[i] == '.') {
            ++i;
            spec.precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && spec.precision < 100)
                spec.precision = spec.precision * 10 + (format[i++] - '0');
        }
        if (format.substr(i, 3) == "I64") {
            spec.int64 = true;
            i += 3;
        }
        if (i >= format.size()) {
            Mismatch();
            out.append(format.substr(specStart));
            break;
        }
        spec.conversion = format[i++];
        const std::string_view specText = format.substr(specStart, i - specStart);

        if (nextArg >= args.size()) {
            Mismatch();
            out.append(specText);
            continue;
        }
        const FormatArg& arg = args[nextArg];
        bool ok = true;
        char buf[64];
        switch (spec.conversion) {
        case 'd':
        case 'i':
            if (arg.kind() != FormatArg::Kind::Signed) {
                ok = false;
                break;
            }
            {
                // Without I64 the value is a 32-bit int, as the callers pass.
                const std::int64_t v = spec.int64 ? arg.signedValue() : static_cast<std::int32_t>(arg.signedValue());
                std::snprintf(buf, sizeof buf, spec.plus ? "%+" PRId64 : spec.space ? "% " PRId64 : "%" PRId64, v);
                std::string body = buf;
                if (spec.precision >= 0) {
                    // A precision is a minimum number of digits.
                    const std::size_t sign = (body[0] == '-' || body[0] == '+' || body[0] == ' ') ? 1 : 0;
                    const std::size_t digits = body.size() - sign;
                    if (digits < static_cast<std::size_t>(spec.precision))
                        body.insert(sign, static_cast<std::size_t>(spec.precision) - digits, '0');
                    spec.zeroPad = false;
                }
                Pad(out, std::move(body), spec, true);
            }
            break;
        case 'u':
            if (arg.kind() != FormatArg::Kind::Unsigned || !spec.int64) {
                ok = false;
                break;
            }
            std::snprintf(buf, sizeof buf, "%" PRIu64, arg.unsignedValue());
            Pad(out, buf, spec, true);
            break;
        case 's':
            if (arg.kind() != FormatArg::Kind::Text) {
                ok = false;
                break;
            }
            {
                std::string_view t = arg.text();
                if (spec.precision >= 0 && t.size() > static_cast<std::size_t>(spec.precision))
                    t = t.substr(0, static_cast<std::size_t>(spec.precision));
                Pad(out, std::string(t), spec, false);
            }
            break;
        case 'c':
            if (arg.kind() != FormatArg::Kind::Char) {
                ok = false;
                break;
            }
            {
                std::string body;
                AppendUtf8(body, arg.charValue());
                Pad(out, std::move(body), spec, false);
            }
            break;
        case 'f':
            if (arg.kind() != FormatArg::Kind::Double) {
                ok = false;
                break;
            }
            {
                const int precision = spec.precision < 0 ? 6 : spec.precision;
                const double v = arg.doubleValue();
                if (!std::isfinite(v)) {
                    std::snprintf(buf, sizeof buf, "%f", v);
                } else {
                    std::snprintf(buf, sizeof buf, "%.*f", precision > 40 ? 40 : precision, v);
                }
                Pad(out, buf, spec, true);
            }
            break;
        default: ok = false; break;
        }
        if (!ok) {
            Mismatch();
            out.append(specText);
        }
        ++nextArg;
    }
    if (nextArg < args.size()) Mismatch();
    return out;
}

}  // namespace messages
