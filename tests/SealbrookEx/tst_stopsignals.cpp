// SealbrookEx as a process, ended by SIGTERM, SIGHUP and SIGQUIT in the
// middle of a decryption and at its password dialog: the job cancels as by
// a confirmed Cancel, nothing new is left in the output folder, and the exit
// status is 128 + the signal's number. The dialogs are answered by a library
// loaded into the real program (DialogAnswerer.cpp).
#include <QtTest>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr char PASSWORD[] = "stop signals 1";

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// True once the process holds a file open inside `folder`: an output
// being written (named or unnamed).
bool WritesInto(qint64 pid, const QString& folder) {
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds + u'/' + fd);
        if (target.startsWith(folder + u'/')) return true;
    }
    return false;
}

}  // namespace

class TestStopSignals : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString container;

    QString Folder(const QString& name) const {
        QDir().mkpath(dir.filePath(name));
        return QFileInfo(dir.filePath(name)).canonicalFilePath();
    }

    void Start(QProcess& program, const QStringList& args, bool typePassword, const QString& folder = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", DIALOG_ANSWERER_PATH);
        // Under the sanitizers the answerer is loaded ahead of their runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // No banner: nothing listens on port 1.
        env.insert("SEALBROOK_BANNER_FLAG_URL", "http://127.0.0.1:1/AD.txt");
        if (typePassword) env.insert("SB_ANSWER_PASSWORD", PASSWORD);
        if (!folder.isEmpty()) env.insert("SB_ANSWER_FOLDER", folder);
        if (typePassword && folder.isEmpty()) env.insert("SB_ANSWER_EXIT", "1");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(SEALBROOKEX_PATH, args);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const QString source = Folder("source");
        {
            QFile big(source + "/big");
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(256) << 20));  // sparse: costs no disk to make
        }
        QProcess encrypt;
        Start(encrypt, {"-e", source + "/big"}, true);
        QVERIFY(encrypt.waitForFinished(240000));
        QCOMPARE(encrypt.exitStatus(), QProcess::NormalExit);
        QCOMPARE(encrypt.exitCode(), 0);
        container = source + "/big.sbk";
        QVERIFY(QFile::exists(container));
        QVERIFY(QFile::remove(source + "/big"));
    }

    void midDecryption_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }
    void midDecryption() {
        QFETCH(int, signal);
        const QString out = Folder(QStringLiteral("out-%1").arg(signal));
        QFile kept(out + "/kept");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("a file that was there");
        kept.close();
        QProcess program;
        Start(program, {"-d", container}, true, out);
        QVERIFY(program.waitForStarted());
        // The output is open: the job is in the data.
        QTRY_VERIFY_WITH_TIMEOUT(WritesInto(program.processId(), out) || program.state() == QProcess::NotRunning,
                                 120000);
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signal);
        QCOMPARE(Entries(out), QStringList {"kept"});
    }

    void atThePasswordDialog_data() { midDecryption_data(); }
    void atThePasswordDialog() {
        QFETCH(int, signal);
        const QString folder = QFileInfo(container).absolutePath();
        const QStringList before = Entries(folder);
        QProcess program;
        Start(program, {"-d", container}, false);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine() || program.state() == QProcess::NotRunning, 60000);
        QCOMPARE(program.readLine(), QByteArray("password dialog\n"));
        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signal);
        QCOMPARE(Entries(folder), before);
    }
};

QTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
