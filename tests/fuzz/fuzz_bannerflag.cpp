// The banner flag decision: the banner is shown exactly when the flag text,
// up to its first zero byte, is the single character "1" -- no byte-order
// mark, blank, line end or second character. The text as read and the same
// text followed by a zero byte and anything must decide alike.
#include <QByteArray>

#include <cstdint>

#include "FuzzCheck.h"
#include "ui/banner/BannerFlag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool on = banner::IsBannerFlagOn(text);
    const bool expected = size >= 1 && data[0] == '1' && (size == 1 || data[1] == '\0');
    FUZZ_CHECK_MSG(on == expected, "decided " + std::to_string(on) + " for " + text.left(16).toHex().toStdString());

    QByteArray terminated = text.left(banner::BANNER_FLAG_READ_SIZE);
    if (const qsizetype zero = terminated.indexOf('\0'); zero >= 0) terminated.truncate(zero);
    FUZZ_CHECK(banner::IsBannerFlagOn(terminated + QByteArray(1, '\0') + "1") == on);
    return 0;
}
