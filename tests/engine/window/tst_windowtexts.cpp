#include <QtTest>

#include "engine/window/SecretString.h"
#include "engine/window/WindowTexts.h"

using namespace engine;

// The texts the window operations show, from the catalogue.
class TestWindowTexts : public QObject {
    Q_OBJECT

    static QString Q(const std::string& s) { return QString::fromStdString(s); }

private Q_SLOTS:
    // A refresh of file 2 of 5, report.doc, 42 % overall, 1:05 elapsed,
    // an estimate of three minutes.
    void refreshTexts() {
        QCOMPARE(Q(PercentText(42)), QString("42%"));
        QCOMPARE(Q(TitleText(42, "report.doc", 2, 5)), QString("42% report.doc(2/5)"));
        QCOMPARE(Q(TimeText({0, 1, 5})), QString("00 : 01 : 05"));
        QCOMPARE(Q(TimeText({0, 3, 0})), QString("00 : 03 : 00"));
        QCOMPARE(Q(RunningTrayTip(45, 42)), QString("Sealbrook 2.4.1.2 171202(f)\r\nFile Encryption: 42%"));
    }

    void endAndCounterTexts() {
        QCOMPARE(Q(FinishedTrayTip(47)), QString("Sealbrook 2.4.1.2 171202(f)\r\nFile encryption complete"));
        QCOMPARE(Q(FinishedTrayTip(48)), QString("Sealbrook 2.4.1.2 171202(f)\r\nFile decryption complete"));
        QCOMPARE(Q(CompleteCountText(3)), QString("Complete : 3"));
        QCOMPARE(Q(RemainCountText(1)), QString("remain : 1"));
        QCOMPARE(Q(FailureCountText(0)), QString("Failure : 0"));
        QCOMPARE(Q(OverwriteQuestionText("a.txt.sbk")),
                 QString("a.txt.sbk The file already exists.\r\nDo you want to overwrite it? "));
    }

    // The catalogue text followed directly by the path; codes without a
    // text show the path alone.
    void fileErrorTexts() {
        QCOMPARE(Q(FileErrorText({3000, "/in/a"})), QString("Error(3000): Unable to open the input file\r\n/in/a"));
        QCOMPARE(Q(FileErrorText({3004, "/in/a"})), QString("/in/a"));
        qputenv("LANG", "ko_KR.UTF-8");
        QVERIFY(Q(FileErrorText({1017, "/c"})).startsWith("Error(1017): "));
        QVERIFY(Q(FileErrorText({1017, "/c"})) != QString("Error(1017): Passwords do not match\r\n/c"));
        qputenv("LANG", "en_US.UTF-8");
    }

    void secretString() {
        SecretString s;
        QVERIFY(s.empty());
        s.Assign("a long password that needs its own buffer");
        QCOMPARE(s.View(), std::string_view("a long password that needs its own buffer"));
        s.Assign("short");
        QCOMPARE(s.View(), std::string_view("short"));
        s.Wipe();
        QVERIFY(s.empty());
        QCOMPARE(s.size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
