#include <QtTest>

#include <cstdint>
#include <limits>

#include "messages/MessageFormat.h"

using messages::FormatArg;
using messages::FormatMessageText;

namespace {
template <class... A>
std::string Fmt(std::string_view f, const A&... a) {
    const FormatArg list[] = {FormatArg(a)..., FormatArg(0)};
    return FormatMessageText(f, std::span<const FormatArg>(list, sizeof...(A)));
}
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class TestMessageFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversions() {
        QCOMPARE(Q(Fmt("%d", 42)), QString("42"));
        QCOMPARE(Q(Fmt("%d", -7)), QString("-7"));
        QCOMPARE(Q(Fmt("%02d", 5)), QString("05"));
        QCOMPARE(Q(Fmt("%02d", 123)), QString("123"));
        QCOMPARE(Q(Fmt("%02d", -5)), QString("-5"));
        QCOMPARE(Q(Fmt("%I64u", std::numeric_limits<std::uint64_t>::max())), QString("18446744073709551615"));
        QCOMPARE(Q(Fmt("%I64u%%", std::uint64_t(42))), QString("42%"));
        QCOMPARE(Q(Fmt("%s!", std::string("r\xC3\xA9sum\xC3\xA9"))), QString::fromUtf8("résumé!"));
        QCOMPARE(Q(Fmt("%c", char32_t(0x221E))), QString::fromUtf8("∞"));
        QCOMPARE(Q(Fmt("%c", 'x')), QString("x"));
        QCOMPARE(Q(Fmt("%.f%%", 37.0)), QString("37%"));
        QCOMPARE(Q(Fmt("%.f%%", 99.6)), QString("100%"));
        QCOMPARE(Q(Fmt("100%%")), QString("100%"));
        QVERIFY(!messages::LastFormatHadMismatch());
    }

    // Each row: a format and arguments that do not fit. The formatter never
    // reads what was not passed and never takes one kind for another; the
    // conversion's own text stays in the result instead.
    void mismatchGivesSafeText_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing argument") << 0 << "a %s b";
        QTest::newRow("string for %d") << 1 << "n=%d";
        QTest::newRow("int for %s") << 2 << "name %s";
        QTest::newRow("signed for %I64u") << 3 << "%I64u%";
        QTest::newRow("unknown conversion") << 4 << "%p";
        QTest::newRow("dangling percent") << 5 << "50%";
        QTest::newRow("%n never writes") << 6 << "%n";
    }
    void mismatchGivesSafeText() {
#ifndef NDEBUG
        QSKIP("mismatches assert in debug builds");
#endif
        QFETCH(int, which);
        QFETCH(QString, expected);
        std::string r;
        switch (which) {
        case 0: r = Fmt("a %s b"); break;
        case 1: r = Fmt("n=%d", "text"); break;
        case 2: r = Fmt("name %s", 5); break;
        case 3: r = Fmt("%I64u%%", -1); break;
        case 4: r = Fmt("%p", 1); break;
        case 5: r = Fmt("50%"); break;
        case 6: r = Fmt("%n", 1); break;
        }
        QCOMPARE(Q(r), expected);
        QVERIFY(messages::LastFormatHadMismatch());
    }

    void extraArgumentIsAMismatch() {
#ifndef NDEBUG
        QSKIP("mismatches assert in debug builds");
#endif
        QCOMPARE(Q(Fmt("plain", 1)), QString("plain"));
        QVERIFY(messages::LastFormatHadMismatch());
    }
};

QTEST_GUILESS_MAIN(TestMessageFormat)
#include "tst_messageformat.moc"
