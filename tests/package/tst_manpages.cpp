// The manual pages document the command line each program accepts: the
// same commands and options as its usage text, and for SealbrookEx the mode
// switches it knows. Every page also formats without a warning.
#include <QtTest>

#include "CommandLineDocs.h"
#include "SealbrookEx/SwitchTable.h"

using namespace testing;

namespace {

QString ManPage(const QString& program) {
    return QStringLiteral(SEALBROOK_SOURCE_DIR "/doc/man/") + program + QStringLiteral(".1.in");
}

}  // namespace

class TestManPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsUsageText_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("executable");
        QTest::newRow("sealbrook") << "sealbrook" << SEALBROOK_CLI;
        QTest::newRow("sealbrook-integration") << "sealbrook-integration" << SEALBROOK_INTEGRATION;
    }
    void sameAsUsageText() {
        QFETCH(QString, program);
        QFETCH(QString, executable);
        int exitCode = -1;
        const QString help = RunForHelp(executable, &exitCode);
        QCOMPARE(exitCode, 0);
        const CommandLineDoc usage = FromUsageText(program, help);
        // Both lists come out of the text: an empty one means the text
        // changed shape, not that there is nothing to compare.
        QVERIFY2(!usage.commands.isEmpty() && !usage.options.isEmpty(), qPrintable(help));

        const QString roff = ReadTextFile(ManPage(program));
        QVERIFY(!roff.isEmpty());
        const CommandLineDoc page = FromManPage(roff);
        QCOMPARE(page.commands, usage.commands);
        QCOMPARE(page.options, usage.options);
    }

    // SealbrookEx has no usage text: its switch table decides. Every switch
    // a letter can make is looked up, so a new row is noticed.
    void sealbrookExSwitches() {
        QStringList known;
        for (const char c : QByteArrayLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            const std::string modeSwitch {'-', c};
            if (sealbrookex::LookupSwitch(modeSwitch).job != engine::JobKind::None)
                known << QString::fromStdString(modeSwitch);
        }
        known.sort();
        QVERIFY(!known.isEmpty());
        const QString roff = ReadTextFile(ManPage(QStringLiteral("SealbrookEx")));
        QVERIFY(!roff.isEmpty());
        const CommandLineDoc page = FromManPage(roff);
        QCOMPARE(page.options, known);
        QVERIFY(page.commands.isEmpty());
    }

    void formatsWithoutWarnings_data() {
        QTest::addColumn<QString>("program");
        for (const char* p : {"sealbrook", "SealbrookEx", "sealbrook-integration"}) QTest::newRow(p) << p;
    }
    void formatsWithoutWarnings() {
        QFETCH(QString, program);
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        QVERIFY2(!groff.isEmpty(), "groff is missing (tools/install-deps.sh installs groff-base)");
        QProcess process;
        process.start(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), ManPage(program)});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    }
};

QTEST_MAIN(TestManPages)
#include "tst_manpages.moc"
