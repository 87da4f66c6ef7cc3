#include <QtTest>

#include "cli/CliOptions.h"
#include "cli/CliTexts.h"
#include "cli/TerminalWindow.h"

using namespace cli;

Q_DECLARE_METATYPE(cli::Command)
Q_DECLARE_METATYPE(cli::OverwritePolicy)

class TestCliOptions : public QObject {
    Q_OBJECT

    static std::vector<std::string> V(const QStringList& l) {
        std::vector<std::string> v;
        for (const auto& s : l) v.push_back(s.toStdString());
        return v;
    }

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("outputDir");
        QTest::addColumn<QString>("passwordFile");
        QTest::addColumn<OverwritePolicy>("overwrite");
        QTest::addColumn<bool>("mail");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("legacyFormat");
        QTest::newRow("plain") << QStringList {"encrypt", "a", "b"} << Command::Encrypt << QStringList {"a", "b"} << ""
                               << "" << OverwritePolicy::Ask << false << false << false;
        QTest::newRow("all options") << QStringList {"encrypt", "-o", "/out", "--password-file", "-", "-y",
                                                     "--mail",  "-q", "a"}
                                     << Command::Encrypt << QStringList {"a"} << "/out"
                                     << "-" << OverwritePolicy::Yes << true << true << false;
        QTest::newRow("long forms with =")
            << QStringList {"decrypt", "--output-dir=/o", "--password-file=/p", "--no", "--quiet", "x.sbk"}
            << Command::Decrypt << QStringList {"x.sbk"} << "/o"
            << "/p" << OverwritePolicy::No << false << true << false;
        QTest::newRow("options after files")
            << QStringList {"decrypt", "x.sbk", "-n"} << Command::Decrypt << QStringList {"x.sbk"} << ""
            << "" << OverwritePolicy::No << false << false << false;
        QTest::newRow("-- ends the options")
            << QStringList {"encrypt", "--", "-y", "--help"} << Command::Encrypt << QStringList {"-y", "--help"} << ""
            << "" << OverwritePolicy::Ask << false << false << false;
        QTest::newRow("help anywhere") << QStringList {"encrypt", "a", "--help"} << Command::Help << QStringList {}
                                       << ""
                                       << "" << OverwritePolicy::Ask << false << false << false;
        QTest::newRow("old container format")
            << QStringList {"encrypt", "--legacy-format", "a"} << Command::Encrypt << QStringList {"a"} << ""
            << "" << OverwritePolicy::Ask << false << false << true;
        QTest::newRow("nothing") << QStringList {} << Command::Help << QStringList {} << ""
                                 << "" << OverwritePolicy::Ask << false << false << false;
    }
    void parse() {
        QFETCH(QStringList, args);
        QFETCH(Command, command);
        QFETCH(QStringList, files);
        QFETCH(QString, outputDir);
        QFETCH(QString, passwordFile);
        QFETCH(OverwritePolicy, overwrite);
        QFETCH(bool, mail);
        QFETCH(bool, quiet);
        QFETCH(bool, legacyFormat);
        const ParseResult r = ParseArguments(V(args));
        QCOMPARE(QString::fromStdString(r.error), QString());
        QCOMPARE(r.options.command, command);
        QCOMPARE(r.options.files, V(files));
        QCOMPARE(QString::fromStdString(r.options.outputDir.value_or("")), outputDir);
        QCOMPARE(QString::fromStdString(r.options.passwordFile.value_or("")), passwordFile);
        QCOMPARE(r.options.overwrite, overwrite);
        QCOMPARE(r.options.mail, mail);
        QCOMPARE(r.options.quiet, quiet);
        QCOMPARE(r.options.legacyFormat, legacyFormat);
    }

    void errors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("no files") << QStringList {"encrypt", "-y"} << "no files given";
        QTest::newRow("unknown command") << QStringList {"shred", "a"} << "unknown command: shred";
        QTest::newRow("option first") << QStringList {"-y", "a"}
                                      << "a command is needed: encrypt, decrypt, upgrade, verify or info";
        QTest::newRow("unknown option") << QStringList {"encrypt", "--password", "pw", "a"}
                                        << "unknown option: --password";
        QTest::newRow("missing value") << QStringList {"encrypt", "a", "-o"} << "option -o needs a value";
        QTest::newRow("yes and no") << QStringList {"encrypt", "-y", "-n", "a"} << "-y and -n exclude each other";
        QTest::newRow("mail with decrypt")
            << QStringList {"decrypt", "--mail", "a"} << "--mail works only with encrypt";
        QTest::newRow("old format with decrypt")
            << QStringList {"decrypt", "--legacy-format", "a.sbk"} << "--legacy-format works only with encrypt";
        // The commands working in place have no output to name or keep, info
        // reads no password, and only info prints JSON.
        QTest::newRow("output folder with upgrade")
            << QStringList {"upgrade", "-o", "/tmp", "a.sbk"} << "--output-dir does not work with upgrade";
        QTest::newRow("yes with verify") << QStringList {"verify", "-y", "a.sbk"} << "--yes does not work with verify";
        QTest::newRow("no with upgrade") << QStringList {"upgrade", "--no", "a.sbk"}
                                         << "--no does not work with upgrade";
        QTest::newRow("password file with info")
            << QStringList {"info", "--password-file", "pw", "a.sbk"} << "--password-file does not work with info";
        QTest::newRow("json with decrypt")
            << QStringList {"decrypt", "--json", "a.sbk"} << "--json does not work with decrypt";
        QTest::newRow("mail with upgrade")
            << QStringList {"upgrade", "--mail", "a.sbk"} << "--mail works only with encrypt";
        QTest::newRow("info without files") << QStringList {"info", "--json"} << "no files given";
        QTest::newRow("verify without files") << QStringList {"verify", "-q"} << "no files given";
    }
    void errors() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QCOMPARE(QString::fromStdString(ParseArguments(V(args)).error), error);
    }

    // The commands that check and replace containers, and the version.
    void containerCommands_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("json");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QString>("passwordFile");
        QTest::newRow("upgrade") << QStringList {"upgrade", "--password-file=pw", "-q", "a.sbk", "b.sbk"}
                                 << Command::Upgrade << QStringList {"a.sbk", "b.sbk"} << false << true << "pw";
        QTest::newRow("verify") << QStringList {"verify", "a.sbk"} << Command::Verify << QStringList {"a.sbk"} << false
                                << false << "";
        QTest::newRow("info as JSON") << QStringList {"info", "a.sbk", "--json"} << Command::Info
                                      << QStringList {"a.sbk"} << true << false << "";
        QTest::newRow("version alone") << QStringList {"--version"} << Command::Version << QStringList {} << false
                                       << false << "";
        QTest::newRow("version after a command") << QStringList {"upgrade", "a.sbk", "--version"} << Command::Version
                                                 << QStringList {} << false << false << "";
        QTest::newRow("help before version")
            << QStringList {"--version", "--help"} << Command::Help << QStringList {} << false << false << "";
        QTest::newRow("version after -- is a file") << QStringList {"info", "--", "--version"} << Command::Info
                                                    << QStringList {"--version"} << false << false << "";
    }
    void containerCommands() {
        QFETCH(QStringList, args);
        QFETCH(Command, command);
        QFETCH(QStringList, files);
        QFETCH(bool, json);
        QFETCH(bool, quiet);
        QFETCH(QString, passwordFile);
        const ParseResult r = ParseArguments(V(args));
        QCOMPARE(QString::fromStdString(r.error), QString());
        QCOMPARE(r.options.command, command);
        QCOMPARE(r.options.files, V(files));
        QCOMPARE(r.options.json, json);
        QCOMPARE(r.options.quiet, quiet);
        QCOMPARE(QString::fromStdString(r.options.passwordFile.value_or("")), passwordFile);
    }

    void failureLines_data() {
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<QString>("line");
        QTest::newRow("1017") << 1017u << "Error(1017): Passwords do not match /d/a.sbk";
        QTest::newRow("3001") << 3001u << "Error(3001): Unable to open the output file /d/a.sbk";
        QTest::newRow("3003 has no text") << 3003u << "Error(3003) /d/a.sbk";
        QTest::newRow("3004 has no text") << 3004u << "Error(3004) /d/a.sbk";
    }
    void failureLines() {
        QFETCH(unsigned, code);
        QFETCH(QString, line);
        QCOMPARE(QString::fromStdString(FailureLine({code, "/d/a.sbk"})), line);
    }

    void yesAnswers() {
        QVERIFY(IsYes("y"));
        QVERIFY(IsYes(" YES "));
        QVERIFY(!IsYes(""));
        QVERIFY(!IsYes("n"));
        QVERIFY(!IsYes("yesterday"));
        qputenv("LANG", "ko_KR.UTF-8");
        QVERIFY(IsYes("예"));
        QVERIFY(IsYes("y"));
        qputenv("LANG", "en_US.UTF-8");
        QVERIFY(!IsYes("예"));
    }

    void oneLine() {
        QCOMPARE(OneLine("a\r\nb\r\n"), std::string("a b"));
        QCOMPARE(OneLine("a\nb"), std::string("a b"));
        QCOMPARE(OneLine(""), std::string());
    }

    // Both tables hold every text the tool uses.
    void bothLanguagesComplete() {
        // Ranges of numbers in use; the gaps between them are kept free.
        const std::pair<messages::MessageId, messages::MessageId> ranges[] = {
            {text::HELP, text::PASSWORD_NOT_IN_LOCALE}, {text::ALREADY_CURRENT, text::OPTION_NOT_FOR}};
        for (const auto& [first, last] : ranges) {
            for (messages::MessageId id = first; id <= last; ++id) {
                QVERIFY2(!CliCatalogue().english->Find(id).empty(), qPrintable(QString::number(id)));
                QVERIFY2(!CliCatalogue().korean->Find(id).empty(), qPrintable(QString::number(id)));
            }
        }
        for (messages::MessageId id : {text::HELP_FOLDERS, text::SKIPPED_CONTAINERS}) {
            QVERIFY2(!CliCatalogue().english->Find(id).empty(), qPrintable(QString::number(id)));
            QVERIFY2(!CliCatalogue().korean->Find(id).empty(), qPrintable(QString::number(id)));
        }
        for (messages::MessageId id = text::HELP; id <= text::LAST; ++id)
            QVERIFY2(CliCatalogue().english->Find(id).empty() == CliCatalogue().korean->Find(id).empty(),
                     qPrintable(QString::number(id)));
    }
};

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
