#include <QtTest>

#include "SealbrookEx/SwitchTable.h"

using namespace engine;
using namespace sealbrookex;

class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString existing;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        existing = dir.filePath("a.txt");
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    void acceptance_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("accepted");
        const QString missing = dir.filePath("missing");
        QTest::newRow("program only") << QStringList {"SealbrookEx"} << false;
        QTest::newRow("switch only") << QStringList {"SealbrookEx", "-e"} << false;
        QTest::newRow("switch and file") << QStringList {"SealbrookEx", "-e", existing} << true;
        QTest::newRow("first missing, second exists") << QStringList {"SealbrookEx", "-e", missing, existing} << false;
        QTest::newRow("first exists, second missing") << QStringList {"SealbrookEx", "-e", existing, missing} << true;
        QTest::newRow("folder") << QStringList {"SealbrookEx", "-d", dir.path()} << true;
        QTest::newRow("upper-case switch") << QStringList {"SealbrookEx", "-E", existing} << true;
        QTest::newRow("no arguments at all") << QStringList {} << false;
        QTest::newRow("empty path") << QStringList {"SealbrookEx", "-e", ""} << false;
    }
    void acceptance() {
        QFETCH(QStringList, args);
        QFETCH(bool, accepted);
        std::vector<std::string> v;
        for (const auto& a : args) v.push_back(a.toStdString());
        QCOMPARE(ReadCommandLine(v).Accept(), accepted);
    }

    void switchLookup_data() {
        QTest::addColumn<QString>("modeSwitch");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("pictureKorean");
        QTest::addColumn<int>("pictureOther");
        QTest::addColumn<bool>("encryptionGroup");
        QTest::newRow("-e") << "-e" << int(JobKind::Encrypt) << 146 << 155 << true;
        QTest::newRow("-d") << "-d" << int(JobKind::Decrypt) << 147 << 154 << false;
        QTest::newRow("-m") << "-m" << int(JobKind::Mail) << 147 << 154 << false;
        QTest::newRow("-x") << "-x" << int(JobKind::EncryptThenMail) << 146 << 155 << true;
        QTest::newRow("-dfoo two characters") << "-dfoo" << int(JobKind::Decrypt) << 147 << 154 << false;
        QTest::newRow("-encrypt") << "-encrypt" << int(JobKind::Encrypt) << 146 << 155 << true;
        QTest::newRow("upper case") << "-E" << int(JobKind::None) << 0 << 0 << false;
        QTest::newRow("one character") << "-" << int(JobKind::None) << 0 << 0 << false;
        QTest::newRow("empty") << "" << int(JobKind::None) << 0 << 0 << false;
        QTest::newRow("path as switch") << "/tmp/x" << int(JobKind::None) << 0 << 0 << false;
    }
    void switchLookup() {
        QFETCH(QString, modeSwitch);
        QFETCH(int, job);
        QFETCH(int, pictureKorean);
        QFETCH(int, pictureOther);
        QFETCH(bool, encryptionGroup);
        const SwitchRow& row = LookupSwitch(modeSwitch.toStdString());
        QCOMPARE(int(row.job), job);
        QCOMPARE(row.BackgroundPicture(1042), pictureKorean);
        QCOMPARE(row.BackgroundPicture(1033), pictureOther);
        QCOMPARE(row.BackgroundPicture(1031), pictureOther);
        QCOMPARE(row.IsEncryptionGroup(), encryptionGroup);
    }

    void inputsByIndex() {
        const CommandLine cl({"prog", "-e", "/a/one", "/b/two", "/c/three"});
        QCOMPARE(cl.InputCount(), 3);
        QCOMPARE(QString::fromStdString(cl.Input(0)), QString("/a/one"));
        QCOMPARE(QString::fromStdString(cl.Input(2)), QString("/c/three"));
        QCOMPARE(QString::fromStdString(std::string(cl.Switch())), QString("-e"));
        QCOMPARE(cl.Inputs().size(), std::size_t(3));
        QCOMPARE(CommandLine({"prog"}).InputCount(), 0);
        // The program reads its arguments with the switch's row looked up.
        QVERIFY(ReadCommandLine({"prog", "-x", "/a/one"}).SwitchInfo().job == JobKind::EncryptThenMail);
        QVERIFY(ReadCommandLine({"prog"}).SwitchInfo().job == JobKind::None);
    }

    // A rejected command line ends the program at once, silently, with no
    // file touched.
    void rejectedProgramEndsSilently_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList {};
        QTest::newRow("switch only") << QStringList {"-e"};
        QTest::newRow("missing file") << QStringList {"-e", dir.filePath("nope")};
    }
    void rejectedProgramEndsSilently() {
        QFETCH(QStringList, args);
        const auto before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(SEALBROOKEX_PATH, args);
        QVERIFY(p.waitForStarted());
        QElapsedTimer t;
        t.start();
        QVERIFY(p.waitForFinished(10000));
        QVERIFY2(t.elapsed() < 5000, "SealbrookEx took too long to give up");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
