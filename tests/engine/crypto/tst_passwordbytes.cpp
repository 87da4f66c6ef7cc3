#include <QtTest>

#include "engine/crypto/PasswordBytes.h"
#include "platform/Language.h"
#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/Provider.h"

using namespace engine;

class TestPasswordBytes : public QObject {
    Q_OBJECT

    static QByteArray Hex(const PasswordBytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.buffer.data()), int(b.length)).toHex();
    }

private Q_SLOTS:
    void cleanup() {
        qunsetenv("SEALBROOK_ANSI_CODEPAGE");
        qputenv("LC_ALL", "");
    }

    void conversion_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "Secret 123!" << 1252u
                               << QByteArray(
                                      "53656372657420313233"
                                      "21");
        QTest::newRow("cp1252 letter") << "café" << 1252u << QByteArray("636166e9");
        QTest::newRow("cp1252 euro sign") << "€5" << 1252u << QByteArray("8035");
        QTest::newRow("korean under 949") << "비밀번호" << 949u << QByteArray("baf1b9d0b9f8c8a3");
        QTest::newRow("japanese under 932") << "日本" << 932u << QByteArray("93fa967b");
        QTest::newRow("hangul under 1252 -> ?") << "a한b" << 1252u << QByteArray("613f62");
        QTest::newRow("emoji under 949 -> ?")
            << QString::fromUtf8("x\xF0\x9F\x98\x80y") << 949u << QByteArray("783f79");
        QTest::newRow("two unrepresentable") << "日本" << 1252u << QByteArray("3f3f");
        QTest::newRow("empty") << "" << 1252u << QByteArray();
    }
    void conversion() {
        QFETCH(QString, password);
        QFETCH(uint, codePage);
        QFETCH(QByteArray, bytes);
        const QByteArray utf8 = password.toUtf8();
        PasswordBytes out;
        QCOMPARE(ConvertPassword(utf8.toStdString(), codePage, out), PasswordConversion::Ok);
        QCOMPARE(Hex(out), bytes);
        QCOMPARE(out.buffer[out.length], std::uint8_t(0));  // the terminator
    }
    void invalidUtf8BecomesQuestionMark() {
        PasswordBytes out;
        QCOMPARE(ConvertPassword(std::string("a\xff"
                                             "b"),
                                 1252, out),
                 PasswordConversion::Ok);
        QCOMPARE(Hex(out), QByteArray("613f62"));
    }
    void nulEndsPassword() {
        PasswordBytes out;
        QCOMPARE(ConvertPassword(std::string("ab\0cd", 5), 1252, out), PasswordConversion::Ok);
        QCOMPARE(Hex(out), QByteArray("6162"));
    }
    void bufferLimit_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<uint>("codePage");
        QTest::addColumn<bool>("fits");
        QTest::newRow("259 ascii bytes fit") << QString(259, 'a') << 1252u << true;
        QTest::newRow("260 ascii bytes do not") << QString(260, 'a') << 1252u << false;
        QTest::newRow("129 hangul = 258 bytes") << QString(129, QChar(0xD55C)) << 949u << true;
        QTest::newRow("130 hangul = 260 bytes") << QString(130, QChar(0xD55C)) << 949u << false;
        QTest::newRow("260 unrepresentable") << QString(260, QChar(0xD55C)) << 1252u << false;
    }
    void bufferLimit() {
        QFETCH(QString, password);
        QFETCH(uint, codePage);
        QFETCH(bool, fits);
        PasswordBytes out;
        QCOMPARE(ConvertPassword(password.toUtf8().toStdString(), codePage, out),
                 fits ? PasswordConversion::Ok : PasswordConversion::TooLong);
        if (!fits) QCOMPARE(out.length, std::size_t(0));
    }
    void unusableCodePage() {
        PasswordBytes out;
        QCOMPARE(ConvertPassword("abc", 12345, out), PasswordConversion::BadCodePage);
    }

    void defaultCodePage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<uint>("codePage");
        QTest::newRow("Korean") << 1042 << 949u;
        QTest::newRow("Japanese") << 1041 << 932u;
        QTest::newRow("Chinese PRC") << 2052 << 936u;
        QTest::newRow("Chinese Singapore") << 4100 << 936u;
        QTest::newRow("Chinese Taiwan") << 1028 << 950u;
        QTest::newRow("Chinese Hong Kong") << 3076 << 950u;
        QTest::newRow("Thai") << 1054 << 874u;
        QTest::newRow("Polish") << 1045 << 1250u;
        QTest::newRow("Czech") << 1029 << 1250u;
        QTest::newRow("Serbian Latin") << 2074 << 1250u;
        QTest::newRow("Serbian Cyrillic") << 3098 << 1251u;
        QTest::newRow("Russian") << 1049 << 1251u;
        QTest::newRow("Ukrainian") << 1058 << 1251u;
        QTest::newRow("Greek") << 1032 << 1253u;
        QTest::newRow("Turkish") << 1055 << 1254u;
        QTest::newRow("Hebrew") << 1037 << 1255u;
        QTest::newRow("Arabic") << 1025 << 1256u;
        QTest::newRow("Lithuanian") << 1063 << 1257u;
        QTest::newRow("Vietnamese") << 1066 << 1258u;
        QTest::newRow("English") << 1033 << 1252u;
        QTest::newRow("German") << 1031 << 1252u;
    }
    void defaultCodePage() {
        QFETCH(int, language);
        QFETCH(uint, codePage);
        QCOMPARE(DefaultAnsiCodePage(platform::LangId(language)), codePage);
    }

    // From the locale names glibc uses to the code page a Windows system of
    // that language would have used for the password.
    void codePageOfLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<uint>("codePage");
        QTest::newRow("Albanian") << "sq_AL.UTF-8" << 1250u;
        QTest::newRow("Urdu") << "ur_PK.UTF-8" << 1256u;
        QTest::newRow("Farsi") << "fa_IR.UTF-8" << 1256u;
        QTest::newRow("Azeri") << "az_AZ.UTF-8" << 1254u;
        QTest::newRow("Macedonian") << "mk_MK.UTF-8" << 1251u;
        QTest::newRow("Kyrgyz") << "ky_KG.UTF-8" << 1251u;
        QTest::newRow("Uzbek") << "uz_UZ.UTF-8" << 1254u;
        QTest::newRow("Uzbek Cyrillic") << "uz_UZ.UTF-8@cyrillic" << 1251u;
        QTest::newRow("Tatar") << "tt_RU.UTF-8" << 1251u;
        QTest::newRow("Mongolian") << "mn_MN.UTF-8" << 1251u;
        QTest::newRow("Serbian (Cyrillic)") << "sr_RS.UTF-8" << 1251u;
        QTest::newRow("Serbian Latin") << "sr_RS.UTF-8@latin" << 1250u;
        QTest::newRow("Croatian") << "hr_HR.UTF-8" << 1250u;
        QTest::newRow("Korean") << "ko_KR.UTF-8" << 949u;
    }
    void codePageOfLocale() {
        QFETCH(QString, locale);
        QFETCH(uint, codePage);
        QCOMPARE(DefaultAnsiCodePage(platform::LanguageIdFromLocaleName(locale.toStdString())), codePage);
    }
    void setting_data() {
        QTest::addColumn<QByteArray>("variable");  // "-" = unset
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<int>("codePage");  // -1 = unusable setting
        QTest::newRow("language default, Korean") << QByteArray("-") << QByteArray("ko_KR.UTF-8") << 949;
        QTest::newRow("language default, English") << QByteArray("-") << QByteArray("en_US.UTF-8") << 1252;
        QTest::newRow("variable wins") << QByteArray("1251") << QByteArray("ko_KR.UTF-8") << 1251;
        QTest::newRow("empty variable = unset") << QByteArray("") << QByteArray("ja_JP.UTF-8") << 932;
        QTest::newRow("not a number") << QByteArray("cp949") << QByteArray("en_US.UTF-8") << -1;
        QTest::newRow("trailing junk") << QByteArray("949x") << QByteArray("en_US.UTF-8") << -1;
    }
    void setting() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, locale);
        QFETCH(int, codePage);
        if (variable == "-") qunsetenv("SEALBROOK_ANSI_CODEPAGE");
        else qputenv("SEALBROOK_ANSI_CODEPAGE", variable);
        qputenv("LC_ALL", locale);
        const auto result = AnsiCodePage();
        QCOMPARE(result.has_value(), codePage >= 0);
        if (result) QCOMPARE(int(*result), codePage);
    }
    void hashPasswordFollowsSetting() {
        // The same password hashes alike only where the code page gives the
        // same bytes; an unusable setting or an overlong password is 1002.
        Provider provider;
        QCOMPARE(AcquireProvider(provider), code::NONE);
        auto value = [&provider](const char* password) {
            Hash h;
            if (HashPassword(provider, password, h) != code::NONE) return QByteArray("failed");
            HashValue v;
            if (ReadHashValue(h, v) != code::NONE) return QByteArray("failed");
            return QByteArray(reinterpret_cast<const char*>(v.bytes.data()), int(v.length));
        };
        qputenv("SEALBROOK_ANSI_CODEPAGE", "949");
        const QByteArray korean949 = value("비밀번호");
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        const QByteArray korean1252 = value("비밀번호");
        QCOMPARE(korean1252, value("????"));
        QVERIFY(korean949 != korean1252);
        qputenv("SEALBROOK_ANSI_CODEPAGE", "nonsense");
        Hash h;
        QCOMPARE(HashPassword(provider, "a", h), code::PASSWORD_HASH);
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        QCOMPARE(HashPassword(provider, std::string(260, 'a'), h), code::PASSWORD_HASH);
        QVERIFY(!h.IsOpen());
    }
};

QTEST_GUILESS_MAIN(TestPasswordBytes)
#include "tst_passwordbytes.moc"
