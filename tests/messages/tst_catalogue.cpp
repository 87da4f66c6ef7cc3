#include <QtTest>

#include <cstdint>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"

using namespace messages;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetLocale(const char* locale) {
    qputenv("LC_ALL", locale);
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "");
}

class RecordingPresenter final : public ErrorBoxPresenter {
public:
    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        captions.push_back(caption);
        texts.push_back(text);
    }
    std::vector<std::string> captions, texts;
};

// Every number the catalogue must hold in both languages.
std::vector<MessageId> ExpectedIds() {
    std::vector<MessageId> ids;
    for (MessageId i = 1; i <= 49; ++i) ids.push_back(i);
    ids.push_back(101);
    for (MessageId i = 1000; i <= 1019; ++i)
        if (i != 1014) ids.push_back(i);
    for (MessageId i = 2000; i <= 2003; ++i) ids.push_back(i);
    for (MessageId i = 3000; i <= 3026; ++i)
        if (i != 3003 && i != 3004 && i != 3009) ids.push_back(i);
    for (MessageId i = 3040; i <= 3042; ++i) ids.push_back(i);
    ids.push_back(3060);
    for (MessageId i = 4000; i <= 4008; ++i) ids.push_back(i);
    ids.push_back(4020);
    // The question about legacy containers at the end of a decryption.
    for (MessageId i = 4010; i <= 4011; ++i) ids.push_back(i);
    ids.push_back(4030);
    return ids;
}
}  // namespace

class TestCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetLocale("en_US.UTF-8"); }

    void everyEntryInBothLanguages() {
        const auto& tables = SealbrookCatalogue();
        for (MessageId id : ExpectedIds()) {
            QVERIFY2(!tables.english->Find(id).empty(), qPrintable(QString("English %1").arg(id)));
            QVERIFY2(!tables.korean->Find(id).empty(), qPrintable(QString("Korean %1").arg(id)));
        }
        QCOMPARE(tables.english->size(), ExpectedIds().size());
        QCOMPARE(tables.korean->size(), ExpectedIds().size());
    }

    void absentEntriesAreEmpty_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<int>("id");
        for (const char* loc : {"en_US.UTF-8", "ko_KR.UTF-8"})
            for (int id : {1014, 3003, 3004, 3009, 0, 50, 65535})
                QTest::addRow("%s %d", loc, id) << QByteArray(loc) << id;
    }
    void absentEntriesAreEmpty() {
        QFETCH(QByteArray, locale);
        QFETCH(int, id);
        SetLocale(locale.constData());
        QCOMPARE(Q(LoadMessage(MessageId(id))), QString());
    }

    void languageSelection_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("caption");
        QTest::newRow("korean") << QByteArray("ko_KR.UTF-8") << QString::fromUtf8("에러");
        QTest::newRow("us") << QByteArray("en_US.UTF-8") << "Error";
        QTest::newRow("german") << QByteArray("de_DE.UTF-8") << "Error";
        QTest::newRow("british") << QByteArray("en_GB.UTF-8") << "Error";
        QTest::newRow("unset") << QByteArray("") << "Error";
    }
    void languageSelection() {
        QFETCH(QByteArray, locale);
        QFETCH(QString, caption);
        SetLocale(locale.constData());
        QCOMPARE(Q(LoadMessage(msg::ERROR_CAPTION)), caption);
    }

    void examples_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("4002") << QByteArray("en_US.UTF-8") << 0 << "42% report.doc(2/5)";
        QTest::newRow("4003") << QByteArray("en_US.UTF-8") << 1 << "01 : 02 : 03";
        QTest::newRow("29 english") << QByteArray("en_US.UTF-8") << 2
                                    << "a.txt The file already exists.\r\nDo you want to overwrite it? ";
        QTest::newRow("29 korean") << QByteArray("ko_KR.UTF-8") << 2
                                   << QString::fromUtf8(
                                          "a.txt 파일이 이미 존재합니다.\r\n기존 파일에 덮어 쓰시겠습니까?");
        QTest::newRow("44 tray tip") << QByteArray("en_US.UTF-8") << 3
                                     << "Sealbrook 2.4.1.2 171202(f)\r\nFile Encryption: 42%";
        QTest::newRow("4004 korean") << QByteArray("ko_KR.UTF-8") << 4 << QString::fromUtf8("전체 : 3");
        QTest::newRow("3019 reads 3018") << QByteArray("en_US.UTF-8") << 5
                                         << "Error(3018): Encryption failed to file(2)\r\n";
        QTest::newRow("38 leading blanks") << QByteArray("en_US.UTF-8") << 6 << "  #";
        QTest::newRow("3012 own number") << QByteArray("ko_KR.UTF-8") << 7
                                         << QString::fromUtf8("Error(3012): 출력 파일에 쓸 수 없습니다\r\n");
        QTest::newRow("4001 percent") << QByteArray("en_US.UTF-8") << 8 << "100%";
    }
    void examples() {
        QFETCH(QByteArray, locale);
        QFETCH(int, which);
        QFETCH(QString, expected);
        SetLocale(locale.constData());
        std::string r;
        switch (which) {
        case 0: r = LoadMessage(4002, std::uint64_t(42), "report.doc", 2, 5); break;
        case 1: r = LoadMessage(4003, 1, 2, 3); break;
        case 2: r = LoadMessage(29, "a.txt"); break;
        case 3: r = LoadMessage(44, "Sealbrook", "2.4.1.2", "171202", LoadMessage(45), std::uint64_t(42)); break;
        case 4: r = LoadMessage(4004, 3); break;
        case 5: r = LoadMessage(3019); break;
        case 6: r = LoadMessage(38); break;
        case 7: r = LoadMessage(3012); break;
        case 8: r = LoadMessage(4001, std::uint64_t(100)); break;
        }
        QCOMPARE(Q(r), expected);
        QVERIFY(!LastFormatHadMismatch());
    }

    // Every catalogue text is a valid format for the arguments its callers
    // pass; texts without conversions format to themselves.
    void textsWithoutArgumentsFormatToThemselves() {
        for (const char* loc : {"en_US.UTF-8", "ko_KR.UTF-8"}) {
            SetLocale(loc);
            for (MessageId id : ExpectedIds()) {
                const std::string_view raw = SealbrookCatalogue().Text(id, platform::UserLanguageId());
                if (raw.find('%') != std::string_view::npos) continue;
                QCOMPARE(Q(LoadMessage(id)), Q(std::string(raw)));
            }
        }
    }

    void errorBoxes() {
        RecordingPresenter rec;
        SetErrorBoxPresenter(&rec);
        ShowErrorMessage(1000);
        SetLocale("ko_KR.UTF-8");
        ShowErrorText(LoadMessage(3000) + "/data/a.txt");
        ShowErrorMessage(3004);
        SetErrorBoxPresenter(nullptr);
        QCOMPARE(rec.texts.size(), std::size_t(3));
        QCOMPARE(Q(rec.captions[0]), QString("Error"));
        QCOMPARE(Q(rec.texts[0]), QString("Error(1000): Unable to initialize the cryptographic module."));
        QCOMPARE(Q(rec.captions[1]), QString::fromUtf8("에러"));
        // A file error: the message on the first line, the path on the second.
        QCOMPARE(Q(rec.texts[1]), QString::fromUtf8("Error(3000): 입력 파일을 열 수 없습니다\r\n/data/a.txt"));
        QCOMPARE(Q(rec.texts[2]), QString());
    }

    void parserRejectsBrokenTables_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("no quotes") << QByteArray("1\tabc\n");
        QTest::newRow("no tab") << QByteArray("1 \"abc\"\n");
        QTest::newRow("open quote") << QByteArray("1\t\"abc\n");
        QTest::newRow("bad escape") << QByteArray("1\t\"a\\qb\"\n");
        QTest::newRow("twice") << QByteArray("1\t\"a\"\n1\t\"b\"\n");
        QTest::newRow("too big") << QByteArray("70000\t\"a\"\n");
        QTest::newRow("trailing text") << QByteArray("1\t\"a\" x\n");
    }
    void parserRejectsBrokenTables() {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 MessageTable::Parse(std::string_view(data.constData(), data.size())));
    }

    void parserKeepsBlanksAndEscapes() {
        const auto t = MessageTable::Parse("# comment\n\n7\t\"  a \\\"b\\\" \\\\ \\r\\n \"\r\n8\t\"\"\n");
        QCOMPARE(Q(std::string(t.Find(7))), QString("  a \"b\" \\ \r\n "));
        QVERIFY(t.Find(8).empty());
        QVERIFY(t.Find(9).empty());
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
