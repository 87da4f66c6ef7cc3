#include <QtTest>

#include <cstdlib>
#include <set>

#include "platform/Guid.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/SizeText.h"
#include "platform/Ticks.h"

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void languageFromLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::newRow("korean utf8") << "ko_KR.UTF-8" << 1042;
        QTest::newRow("korean bare") << "ko" << 1042;
        QTest::newRow("korean other country") << "ko_KP.EUC-KR" << 1042;
        QTest::newRow("us") << "en_US.UTF-8" << 1033;
        QTest::newRow("gb") << "en_GB.UTF-8" << 2057;
        QTest::newRow("german") << "de_DE.UTF-8@euro" << 1031;
        QTest::newRow("german swiss") << "de_CH" << 2055;
        QTest::newRow("language only row") << "fr_LU.UTF-8" << 1036;
        QTest::newRow("C") << "C" << 1033;
        QTest::newRow("POSIX") << "POSIX" << 1033;
        QTest::newRow("C.UTF-8") << "C.UTF-8" << 1033;
        QTest::newRow("unknown") << "xx_YY" << 1033;
        QTest::newRow("empty") << "" << 1033;
        // Languages whose code page is not 1252, as glibc names them.
        QTest::newRow("Albanian") << "sq_AL.UTF-8" << 1052;
        QTest::newRow("Urdu") << "ur_PK.UTF-8" << 1056;
        QTest::newRow("Farsi") << "fa_IR.UTF-8" << 1065;
        QTest::newRow("Azeri") << "az_AZ.UTF-8" << 1068;
        QTest::newRow("Macedonian") << "mk_MK.UTF-8" << 1071;
        QTest::newRow("Kyrgyz") << "ky_KG.UTF-8" << 1088;
        QTest::newRow("Uzbek") << "uz_UZ.UTF-8" << 1091;
        QTest::newRow("Uzbek Cyrillic") << "uz_UZ.UTF-8@cyrillic" << 2115;
        QTest::newRow("Tatar") << "tt_RU.UTF-8" << 1092;
        QTest::newRow("Mongolian") << "mn_MN.UTF-8" << 1104;
        QTest::newRow("Serbian (Cyrillic in glibc)") << "sr_RS.UTF-8" << 10266;
        QTest::newRow("Serbian Latin") << "sr_RS.UTF-8@latin" << 9242;
        QTest::newRow("Serbian Latin, no codeset") << "sr_RS@latin" << 9242;
    }
    void languageFromLocale() {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QCOMPARE(int(LanguageIdFromLocaleName(locale.toStdString())), id);
    }

    void languagePrecedence_data() {
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("id");
        QTest::newRow("LC_ALL wins") << "ko_KR.UTF-8"
                                     << "en_US.UTF-8"
                                     << "de_DE" << 1042;
        QTest::newRow("LC_MESSAGES next") << ""
                                          << "ko_KR.UTF-8"
                                          << "en_US" << 1042;
        QTest::newRow("LANG last") << ""
                                   << ""
                                   << "de_DE.UTF-8" << 1031;
        QTest::newRow("none") << ""
                              << ""
                              << "" << 1033;
    }
    void languagePrecedence() {
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(int, id);
        qputenv("LC_ALL", lcAll.toUtf8());
        qputenv("LC_MESSAGES", lcMessages.toUtf8());
        qputenv("LANG", lang.toUtf8());
        QCOMPARE(int(UserLanguageId()), id);
    }
    void languageAskedAtEveryUse() {
        qputenv("LC_ALL", "ko_KR.UTF-8");
        QCOMPARE(int(UserLanguageId()), 1042);
        qputenv("LC_ALL", "en_US.UTF-8");
        QCOMPARE(int(UserLanguageId()), 1033);
        qputenv("LC_ALL", "");
    }

    void fileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/data/a.txt"
                               << "a.txt";
        QTest::newRow("no folder") << "a.txt"
                                   << "a.txt";
        QTest::newRow("trailing slash") << "/data/"
                                        << "";
        QTest::newRow("root") << "/"
                              << "";
        QTest::newRow("two dots") << "/d/report.pdf.sbk"
                                  << "report.pdf.sbk";
    }
    void fileName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(QString::fromStdString(std::string(FindFileName(path.toStdString()))), name);
    }

    void removeExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("last extension only") << "/o/report.pdf.sbk"
                                             << "/o/report.pdf";
        QTest::newRow("single") << "/o/photo.sbk"
                                << "/o/photo";
        QTest::newRow("no dot") << "/o/notes"
                                << "/o/notes";
        QTest::newRow("dot in folder only") << "/o.d/notes"
                                            << "/o.d/notes";
        QTest::newRow("any extension") << "/o/a.txt"
                                       << "/o/a";
        QTest::newRow("hidden file") << "/o/.profile"
                                     << "/o/";
    }
    void removeExtension() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(RemoveExtension(path.toStdString())), result);
    }

    void removeFileSpec_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("file") << "/data/a.txt"
                              << "/data";
        QTest::newRow("top") << "/a.txt"
                             << "/";
        QTest::newRow("relative") << "a.txt"
                                  << "";
        QTest::newRow("nested") << "x/y/z"
                                << "x/y";
    }
    void removeFileSpec() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(RemoveFileSpec(path.toStdString())), result);
    }

    void trailingSeparator_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("added") << "/out"
                               << "/out/";
        QTest::newRow("kept") << "/out/"
                              << "/out/";
        QTest::newRow("empty") << ""
                               << "/";
    }
    void trailingSeparator() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(AddTrailingSeparator(path.toStdString())), result);
    }

    void pathExists() {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string file = folder + "/f";
        QFile f(QString::fromStdString(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(PathExists(folder));
        QVERIFY(PathExists(file));
        QVERIFY(!PathExists(folder + "/missing"));
        QVERIFY(!PathExists(""));
    }

    void sizeText_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0ull << "0 bytes";
        QTest::newRow("532") << 532ull << "532 bytes";
        QTest::newRow("1023") << 1023ull << "1023 bytes";
        QTest::newRow("1024") << 1024ull << "1.00 KB";
        QTest::newRow("1.30 KB truncated") << 1340ull << "1.30 KB";
        QTest::newRow("1.50 KB") << 1536ull << "1.50 KB";
        QTest::newRow("12.0 KB") << 12288ull << "12.0 KB";
        QTest::newRow("22.9 KB truncated") << 23506ull << "22.9 KB";
        QTest::newRow("123 KB") << 125952ull << "123 KB";
        QTest::newRow("999 KB") << 1023999ull << "999 KB";
        QTest::newRow("1000 KB moves up") << 1024000ull << "0.97 MB";
        QTest::newRow("1.17 MB") << 1226834ull << "1.17 MB";
        QTest::newRow("2.28 MB") << 2400016ull << "2.28 MB";
        QTest::newRow("2.23 GB") << 2400000000ull << "2.23 GB";
        QTest::newRow("1 TB") << (1ull << 40) << "1.00 TB";
        QTest::newRow("1 PB") << (1ull << 50) << "1.00 PB";
        QTest::newRow("max") << 18446744073709551615ull << "15.9 EB";
    }
    void sizeText() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatByteSize(bytes)), text);
    }

    // A Korean session reads the unit in Korean; the larger units are the
    // same everywhere.
    void sizeTextInKorean() {
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", "ko_KR.UTF-8");
        const std::string small = FormatByteSize(532);
        const std::string large = FormatByteSize(1536);
        qputenv("LC_ALL", saved);
        if (saved.isEmpty()) qunsetenv("LC_ALL");
        QCOMPARE(QString::fromStdString(small), QString::fromUtf8("532 바이트"));
        QCOMPARE(QString::fromStdString(large), QString("1.50 KB"));
    }

    void ticksAdvance() {
        const std::uint32_t a = TickCount();
        QTest::qSleep(30);
        const std::uint32_t elapsed = TickCount() - a;  // unsigned difference survives a wrap
        QVERIFY2(elapsed >= 25 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    }

    void guidText() {
        std::set<std::string> seen;
        for (int i = 0; i < 100; ++i) {
            const auto g = NewGuidText();
            QVERIFY(g.has_value());
            QCOMPARE(g->size(), std::size_t(32));
            for (char c : *g) QVERIFY((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
            QCOMPARE((*g)[12], '4');  // version 4
            seen.insert(*g);
        }
        QCOMPARE(seen.size(), std::size_t(100));
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
