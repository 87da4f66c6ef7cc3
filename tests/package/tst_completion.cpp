// Shell completion for sealbrook offers what its usage text lists, and for
// decrypt only containers and folders. bash runs the completion function
// for real; the zsh function is read for the options it declares.
#include <QtTest>

#include "CommandLineDocs.h"

using namespace testing;

namespace {

const QString kBashCompletion = QStringLiteral(SEALBROOK_SOURCE_DIR "/resources/completion/sealbrook.bash");
const QString kZshCompletion = QStringLiteral(SEALBROOK_SOURCE_DIR "/resources/completion/_sealbrook");
// Options that make sense for encrypt only.
const QStringList kEncryptOnly = {QStringLiteral("--legacy-format"), QStringLiteral("--mail")};
// Options of the program as a whole, and of info only.
const QStringList kNoCommand = {QStringLiteral("--version")};
const QStringList kInfoOnly = {QStringLiteral("--json")};
// What encrypt and decrypt offer and the commands working in place do not
// (outputs, and the walk of folders).
const QStringList kOutputOptions = {QStringLiteral("-o"),       QStringLiteral("--output-dir"), QStringLiteral("-y"),
                                    QStringLiteral("--yes"),    QStringLiteral("-n"),           QStringLiteral("--no"),
                                    QStringLiteral("--exclude")};

QStringList Without(QStringList list, const QStringList& removed) {
    for (const QString& r : removed) list.removeAll(r);
    return list;
}

}  // namespace

class TestCompletion : public QObject {
    Q_OBJECT
    CommandLineDoc usage;
    QTemporaryDir folder;
    QString bash;

    // The words on the line, the last one being completed, as bash splits
    // them; returns the offers, sorted.
    QStringList Complete(const QStringList& words) {
        // compopt only works while readline completes; the offers are the same.
        const QString script = QStringLiteral(
            "compopt() { :; }\n"
            "source \"$1\"\n"
            "shift\n"
            "COMP_WORDS=(\"$@\")\n"
            "COMP_CWORD=$(($# - 1))\n"
            "_sealbrook\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        QProcess process;
        process.setWorkingDirectory(folder.path());
        process.start(bash,
                      QStringList {QStringLiteral("-c"), script, QStringLiteral("bash"), kBashCompletion} + words);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) return {QStringLiteral("<bash failed>")};
        QStringList offers =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        offers.sort();
        return offers;
    }

private Q_SLOTS:
    void initTestCase() {
        int exitCode = -1;
        usage = FromUsageText(QStringLiteral("sealbrook"), RunForHelp(QStringLiteral(SEALBROOK_CLI), &exitCode));
        QCOMPARE(exitCode, 0);
        QVERIFY(!usage.commands.isEmpty() && !usage.options.isEmpty());
        bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
        QVERIFY(!bash.isEmpty());
        QVERIFY(folder.isValid());
        for (const char* name : {"a.sbk", "C.SBK", "plain.txt", "sp ace.sbk", "-dash.sbk"}) {
            QFile f(folder.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    }

    void commandsAndOptions() {
        QCOMPARE(Complete({"sealbrook", ""}), usage.commands);
        const QStringList encrypt = Without(Without(usage.options, kNoCommand), kInfoOnly);
        QCOMPARE(Complete({"sealbrook", "encrypt", "-"}), encrypt);
        QCOMPARE(Complete({"sealbrook", "decrypt", "-"}), Without(encrypt, kEncryptOnly));
        const QStringList inPlace = Without(Without(encrypt, kEncryptOnly), kOutputOptions);
        QCOMPARE(Complete({"sealbrook", "upgrade", "-"}), inPlace);
        QCOMPARE(Complete({"sealbrook", "verify", "-"}), inPlace);
        QCOMPARE(Complete({"sealbrook", "info", "-"}), QStringList({"--help", "--json", "-h"}));
        QCOMPARE(Complete({"sealbrook", "-"}), QStringList({"--help", "--version", "-h"}));
        QCOMPARE(Complete({"sealbrook", "decrypt", "--pass"}), QStringList({"--password-file"}));
    }

    void files_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offers");
        const QStringList everything = {"-dash.sbk", "C.SBK", "a.sbk", "plain.txt", "sp ace.sbk", "sub"};
        QTest::newRow("encrypt: any file") << QStringList {"sealbrook", "encrypt", ""} << everything;
        QTest::newRow("decrypt: containers and folders")
            << QStringList {"sealbrook", "decrypt", "-q", ""}
            << QStringList {"-dash.sbk", "C.SBK", "a.sbk", "sp ace.sbk", "sub"};
        for (const char* command : {"upgrade", "verify", "info"})
            QTest::addRow("%s: containers and folders", command)
                << QStringList {"sealbrook", command, ""}
                << QStringList {"-dash.sbk", "C.SBK", "a.sbk", "sp ace.sbk", "sub"};
        QTest::newRow("decrypt: after --, a name with a dash")
            << QStringList {"sealbrook", "decrypt", "--", "-"} << QStringList {"-dash.sbk"};
        QTest::newRow("output folder") << QStringList {"sealbrook", "encrypt", "-o", ""} << QStringList {"sub"};
        QTest::newRow("output folder after =")
            << QStringList {"sealbrook", "decrypt", "--output-dir", "=", ""} << QStringList {"sub"};
        QTest::newRow("output folder after =, begun")
            << QStringList {"sealbrook", "decrypt", "--output-dir", "=", "s"} << QStringList {"sub"};
        QTest::newRow("password file: any file")
            << QStringList {"sealbrook", "decrypt", "--password-file", ""} << everything;
    }
    void files() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offers);
        QCOMPARE(Complete(words), offers);
    }

    void zshDeclaresTheSameOptions() {
        const QString text = ReadTextFile(kZshCompletion);
        QVERIFY(!text.isEmpty());
        QStringList declared;
        // '{-o,--output-dir=}'[...]', '--mail[...]' and, repeatable, '*--exclude=[...]'
        for (const auto& m : QRegularExpression(QStringLiteral("\\{([^}]*)\\}'\\[")).globalMatch(text))
            for (QString o : m.captured(1).split(QLatin1Char(','))) declared << o.remove(QLatin1Char('='));
        for (const auto& m : QRegularExpression(QStringLiteral("'\\*?(--?[A-Za-z][\\w-]*)=?\\[")).globalMatch(text))
            declared << m.captured(1);
        declared.removeDuplicates();
        declared.sort();
        QCOMPARE(declared, usage.options);
        for (const QString& command : usage.commands)
            QVERIFY2(text.contains(command + QStringLiteral("\\:")), qPrintable(command));
    }

    void zshParses() {
        const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
        if (zsh.isEmpty()) QSKIP("zsh is not installed: the function's syntax is not checked");
        QProcess process;
        process.start(zsh, {QStringLiteral("-n"), kZshCompletion});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
