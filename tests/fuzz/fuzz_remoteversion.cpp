// The update version text "VERSION|ADDRESS|...": the parse must give what
// its contract says, computed here another way: the text is cut to 511
// bytes and ends at its first zero byte; it fails when empty or when field
// 0 has fewer than three characters; otherwise remoteNumber is field 0 read
// like atoi (clamped to 32 signed bits, taken as unsigned), remoteVersion
// the first four characters of field 0 joined by dots, and downloadUrl
// field 1.
#include <QByteArray>
#include <QString>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "update/RemoteVersion.h"

namespace {

// atoi through strtol, clamped to 32 signed bits.
std::uint32_t AtoiLike(const std::string& text) {
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// One UTF-32 character as UTF-8.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    update::VersionCheck check;
    const bool ok = update::ParseRemoteVersionText(bytes, check);

    // What the read keeps of the text, and its fields, split on the bytes.
    QByteArray text = bytes.left(update::REMOTE_READ_SIZE - 1);
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0) text.truncate(zero);
    const qsizetype bar = text.indexOf('|');
    const QByteArray field0 = bar < 0 ? text : text.left(bar);
    QByteArray field1;
    if (bar >= 0) {
        field1 = text.mid(bar + 1);
        if (const qsizetype next = field1.indexOf('|'); next >= 0) field1.truncate(next);
    }
    const QList<uint> characters = QString::fromUtf8(field0).toUcs4();

    const bool expectedOk = !text.isEmpty() && characters.size() >= 3;
    FUZZ_CHECK_MSG(ok == expectedOk, "parse says " + std::to_string(ok) + " for " + text.toHex().toStdString());
    if (!ok) return 0;

    FUZZ_CHECK(check.downloadUrl == QString::fromUtf8(field1).toStdString());
    const std::string version = QString::fromUtf8(field0).toStdString();
    FUZZ_CHECK_MSG(check.remoteNumber == AtoiLike(version),
                   std::to_string(check.remoteNumber) + " for '" + version + "'");
    std::string dotted;
    for (qsizetype i = 0; i < 4; ++i) {
        if (i != 0) dotted += '.';
        if (i < characters.size()) dotted += Utf8(characters[i]);
    }
    FUZZ_CHECK_MSG(check.remoteVersion == dotted, "'" + check.remoteVersion + "' instead of '" + dotted + "'");
    return 0;
}
