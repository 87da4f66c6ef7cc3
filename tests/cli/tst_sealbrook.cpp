#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestData.h"
#include "PtySession.h"

// End-to-end runs of the sealbrook program. Runs without a terminal start
// the program in a session of its own (no controlling terminal); the runs
// that need one give it a pseudo-terminal.
namespace {

struct Result {
    int status = -1;
    QString out;
    QString err;
};

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

Result Run(const QStringList& args, const QByteArray& input = {}, const QStringList& env = {}) {
    QProcess p;
    p.setProgram(SEALBROOK_CLI_PATH);
    p.setArguments(args);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    Result r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace

class TestSealbrook : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString pwFile;

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        pwFile = dir.filePath("pw");
        QVERIFY(Write(pwFile, "s3cret pass\nsecond line is not the password\n"));
    }

    void help() {
        const Result r = Run({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("sealbrook encrypt [options] FILE..."));
        QVERIFY(r.out.contains("--password-file FILE"));
        QVERIFY(r.out.contains("130"));
        // The old format is there only on request, and its help says why.
        QVERIFY(r.out.contains("--legacy-format"));
        QVERIFY(
            r.out.simplified().contains("such containers can be opened without the password and exist only for "
                                        "exchange with old readers"));
        const Result ko = Run({"--help"}, {}, {"LANG=ko_KR.UTF-8"});
        QVERIFY(ko.out.contains(QString::fromUtf8("사용법")));
        QVERIFY(ko.out.contains("--legacy-format"));
        QVERIFY(ko.out.simplified().contains(QString::fromUtf8("비밀번호 없이도 열 수 있으며")));
    }

    // A folder stands for the files below it: with -o its tree is rebuilt
    // there, without it each output lands beside its file; excluded names
    // and existing containers are left out, the latter counted.
    void folders() {
        const QString tree = Folder("folders") + "/Tree";
        QVERIFY(QDir().mkpath(tree + "/sub/cache"));
        QVERIFY(QDir().mkpath(tree + "/.git"));
        QVERIFY(Write(tree + "/a.txt", "alpha"));
        QVERIFY(Write(tree + "/sub/b.txt", "beta"));
        QVERIFY(Write(tree + "/sub/cache/c.tmp", "cache"));
        QVERIFY(Write(tree + "/.git/config", "git"));
        QVERIFY(Write(tree + "/old.sbk", "not again"));
        const QString out = Folder("folders-out");

        const Result sealed =
            Run({"encrypt", "--password-file", pwFile, "-o", out, "--exclude", ".git", "--exclude=*.tmp", tree + "/"});
        QCOMPARE(sealed.status, 0);
        QVERIFY2(sealed.err.contains("skipped 1 existing .sbk files"), qPrintable(sealed.err));
        QCOMPARE(Entries(out), QStringList {"Tree"});
        QCOMPARE(Entries(out + "/Tree"), (QStringList {"a.txt.sbk", "sub"}));
        QCOMPARE(Entries(out + "/Tree/sub"), QStringList {"b.txt.sbk"});
        QCOMPARE(Entries(tree + "/sub"), (QStringList {"b.txt", "cache"}));

        const Result opened = Run({"decrypt", "--password-file", pwFile, "-q", out + "/Tree"});
        QCOMPARE(opened.status, 0);
        QCOMPARE(opened.err, QString());
        QCOMPARE(Read(out + "/Tree/a.txt"), QByteArray("alpha"));
        QCOMPARE(Read(out + "/Tree/sub/b.txt"), QByteArray("beta"));

        // Without -o: beside the files, also for "Tree/" given first.
        const Result beside = Run({"encrypt", "--password-file", pwFile, "-q", "--exclude", "*.tmp", tree + "/sub/"});
        QCOMPARE(beside.status, 0);
        QCOMPARE(Entries(tree + "/sub"), (QStringList {"b.txt", "b.txt.sbk", "cache"}));
        QCOMPARE(Entries(tree + "/sub/cache"), QStringList {"c.tmp"});
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no files") << QStringList {"encrypt"} << "no files given";
        QTest::newRow("unknown option") << QStringList {"encrypt", "--password", "x", "a"} << "unknown option";
        QTest::newRow("missing output folder") << QStringList {"encrypt", "-o", "/no/such/folder", "a"}
                                               << "the output folder does not exist: /no/such/folder";
        QTest::newRow("no terminal, no password file")
            << QStringList {"encrypt", "a"} << "no terminal to ask for the password";
        QTest::newRow("exclude without a pattern")
            << QStringList {"encrypt", "a", "--exclude"} << "option --exclude needs a value";
        QTest::newRow("unreadable password file")
            << QStringList {"decrypt", "--password-file", "/no/pw", "a"} << "cannot read the password file: /no/pw";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = Run(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void emptyPassword() {
        const QString d = Folder("emptypw");
        QVERIFY(Write(d + "/a", "x"));
        const Result r = Run({"encrypt", "--password-file", "-", d + "/a"}, "\n");
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("Error(3007)"));
        QCOMPARE(Entries(d), QStringList {"a"});
    }

    // Password from a file (first line only) to encrypt, from standard input
    // to decrypt into another folder: the same bytes come back.
    void roundTrip() {
        const QString d = Folder("round"), out = Folder("round-out");
        QByteArray big(1 << 20, '\0');
        for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 251);
        QVERIFY(Write(d + "/big.bin", big));
        QVERIFY(Write(d + "/note.txt", "hello"));
        Result r = Run({"encrypt", "--password-file", pwFile, d + "/big.bin", d + "/note.txt"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());  // no terminal: no progress line
        QCOMPARE(Entries(d), (QStringList {"big.bin", "big.bin.sbk", "note.txt", "note.txt.sbk"}));
        r = Run({"decrypt", "--password-file", "-", "-o", out, d + "/big.bin.sbk", d + "/note.txt.sbk"},
                "s3cret pass\n");
        QCOMPARE(r.status, 0);
        QCOMPARE(Read(out + "/big.bin"), big);
        QCOMPARE(Read(out + "/note.txt"), QByteArray("hello"));
    }

    // One line per failed file, the others still done; status 1.
    void failedFiles() {
        const QString d = Folder("failed"), out = Folder("failed-out");
        QVERIFY(Write(d + "/good", "good"));
        QVERIFY(Run({"encrypt", "--password-file", pwFile, d + "/good"}).status == 0);
        QVERIFY(Write(d + "/short.sbk", "SBK"));
        const Result r = Run({"decrypt", "--password-file", pwFile, "-o", out, d + "/short.sbk", d + "/missing.sbk",
                              d + "/good.sbk"});
        QCOMPARE(r.status, 1);
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList {"Error(3004) " + d + "/short.sbk",
                                      "Error(3000): Unable to open the input file " + d + "/missing.sbk"}));
        QCOMPARE(Entries(out), QStringList {"good"});
    }

    void wrongPasswordInKorean() {
        const QString d = Folder("wrongko"), out = Folder("wrongko-out");
        QVERIFY(Write(d + "/a", "a"));
        QVERIFY(Run({"encrypt", "--password-file", pwFile, d + "/a"}).status == 0);
        const Result r =
            Run({"decrypt", "--password-file", "-", "-o", out, d + "/a.sbk"}, "nope\n", {"LANG=ko_KR.UTF-8"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QString::fromUtf8("sealbrook: Error(1017): 비밀번호가 맞지 않습니다\n"));
        QVERIFY(Entries(out).isEmpty());
    }

    // A wrong password from a file, for several containers: one line for the
    // whole job, status 1, nothing written.
    void wrongPasswordFromFileIsOneLine() {
        const QString d = Folder("wrongmany"), out = Folder("wrongmany-out");
        for (const char* n : {"a", "b", "c"}) QVERIFY(Write(d + "/" + n, n));
        QVERIFY(Run({"encrypt", "--password-file", pwFile, d + "/a", d + "/b", d + "/c"}).status == 0);
        const Result r =
            Run({"decrypt", "--password-file", "-", "-o", out, d + "/a.sbk", d + "/b.sbk", d + "/c.sbk"}, "nope\n");
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "sealbrook: Error(1017): Passwords do not match\n");
        QVERIFY(Entries(out).isEmpty());
    }

    // On a terminal the password is asked again after a wrong one, up to
    // three tries in all: two wrong tries and a right one decrypt; three
    // wrong ones end with status 1 and nothing written.
    void passwordTriesOnTerminal_data() {
        QTest::addColumn<QByteArrayList>("tries");
        QTest::addColumn<int>("status");
        QTest::newRow("right at the third try") << QByteArrayList {"nope", "still not", "s3cret pass"} << 0;
        QTest::newRow("three wrong tries") << QByteArrayList {"nope", "still not", "never"} << 1;
    }
    void passwordTriesOnTerminal() {
        QFETCH(QByteArrayList, tries);
        QFETCH(int, status);
        const QString d = Folder("tries-" + QString::number(status)),
                      out = Folder("tries-out-" + QString::number(status));
        QVERIFY(Write(d + "/a", "first"));
        QVERIFY(Write(d + "/b", "second"));
        QVERIFY(Run({"encrypt", "--password-file", pwFile, d + "/a", d + "/b"}).status == 0);
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"decrypt", "-q", "-o", out, d + "/a.sbk", d + "/b.sbk"}));
        for (qsizetype k = 0; k < tries.size(); ++k) {
            // Each prompt comes after the line about the try before.
            QVERIFY(s.WaitForCount("Password: ", k + 1));
            QCOMPARE(s.Output().count("Passwords do not match"), k);
            s.Type(tries[k] + "\n");
        }
        QCOMPARE(s.Finish(), status);
        const QByteArray output = s.Output();
        QCOMPARE(output.count("Password: "), 3);
        QCOMPARE(output.count("Error(1017): Passwords do not match"), status == 0 ? 2 : 3);
        QVERIFY(!output.contains(QFile::encodeName(d + "/a.sbk")));  // no line names a file
        if (status == 0) {
            QCOMPARE(Read(out + "/a"), QByteArray("first"));
            QCOMPARE(Read(out + "/b"), QByteArray("second"));
        } else {
            QVERIFY(Entries(out).isEmpty());
        }
    }

    // Existing outputs: kept without a terminal (and with -n), replaced with
    // -y; kept files count as complete.
    void existingOutputs_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no terminal") << QStringList {} << false;
        QTest::newRow("-n") << QStringList {"-n"} << false;
        QTest::newRow("-y") << QStringList {"-y"} << true;
    }
    void existingOutputs() {
        QFETCH(QStringList, flags);
        QFETCH(bool, replaced);
        const QString d = Folder("existing-" + flags.join(""));
        QVERIFY(Write(d + "/a", "new"));
        QVERIFY(Write(d + "/a.sbk", "old"));
        const Result r = Run(QStringList {"encrypt", "--password-file", pwFile} + flags + QStringList {d + "/a"});
        QCOMPARE(r.status, 0);
        QCOMPARE(Read(d + "/a.sbk") == "old", !replaced);
        QCOMPARE(Entries(d), (QStringList {"a", "a.sbk"}));
    }

    // A set-up failure ends the job with its message alone: status 2. The
    // old format hashes the password in the system's code page, and a code
    // page that does not exist cannot hash it (1002). (Format 5 takes the
    // UTF-8 bytes; its set-up failure is run in-process, tst_clijob.)
    void setupFailure() {
        const QString d = Folder("setup");
        QVERIFY(Write(d + "/a", "a"));
        const Result r = Run({"encrypt", "--legacy-format", "--password-file", pwFile, d + "/a"}, {},
                             {"SEALBROOK_ANSI_CODEPAGE=none"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith("sealbrook: Error(1002)"), qPrintable(r.err));
        QCOMPARE(Entries(d), QStringList {"a"});
    }

    // New containers are format 5; --legacy-format writes the old format,
    // and decrypting prints one warning line per old container opened (not
    // for the current format, not for an old container whose password is wrong).
    void containerFormats() {
        const QString d = Folder("formats"), out = Folder("formats-out");
        for (const char* n : {"new", "old1", "old2"}) QVERIFY(Write(d + "/" + n, QByteArray(n) + " contents"));
        QCOMPARE(Run({"encrypt", "--password-file", pwFile, d + "/new"}).status, 0);
        QCOMPARE(Run({"encrypt", "--legacy-format", "--password-file", pwFile, d + "/old1", d + "/old2"}).status, 0);
        QCOMPARE(quint8(Read(d + "/new.sbk").at(3)), quint8(6));
        QCOMPARE(quint8(Read(d + "/old1.sbk").at(3)), quint8(2));
        QCOMPARE(quint8(Read(d + "/old2.sbk").at(3)), quint8(2));

        const QString warning =
            "Warning: this file uses the old format, which can be opened without the password; encrypt it again: ";
        Result r =
            Run({"decrypt", "--password-file", pwFile, "-o", out, d + "/old1.sbk", d + "/new.sbk", d + "/old2.sbk"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts),
                 (QStringList {warning + d + "/old1.sbk", warning + d + "/old2.sbk"}));
        QCOMPARE(Read(out + "/old2"), QByteArray("old2 contents"));
        QCOMPARE(Read(out + "/new"), QByteArray("new contents"));

        const QString koOut = Folder("formats-out-ko");
        r = Run({"decrypt", "--password-file", pwFile, "-o", koOut, d + "/old1.sbk"}, {}, {"LANG=ko_KR.UTF-8"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString::fromUtf8("경고: 이 파일은 비밀번호 없이도 열 수 있는 옛 형식입니다. "
                                          "다시 암호화하십시오: ") +
                            d + "/old1.sbk\n");

        const QString wrongOut = Folder("formats-out-wrong");
        r = Run({"decrypt", "--password-file", "-", "-o", wrongOut, d + "/old1.sbk"}, "not it\n");
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, "sealbrook: Error(1017): Passwords do not match\n");
    }

    // --mail hands the containers to the mail command found on PATH.
    void mail() {
        const QString d = Folder("mail"), bin = Folder("mail-bin"), record = dir.filePath("mail-record");
        QVERIFY(Write(bin + "/xdg-email",
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$SB_RECORD\"\n"));
        QVERIFY(::chmod(QFile::encodeName(bin + "/xdg-email").constData(), 0755) == 0);
        QVERIFY(Write(d + "/a", "a"));
        QVERIFY(Write(d + "/b", "b"));
        const Result r = Run({"encrypt", "--mail", "--password-file", pwFile, d + "/a", d + "/b"}, {},
                             {"PATH=" + bin + ":/usr/bin:/bin", "SB_RECORD=" + record});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(Read(record)), "--attach\n" + d + "/a.sbk\n--attach\n" + d + "/b.sbk\n");
    }

    // On a terminal: the password is asked twice without echo, the
    // progress line is drawn on standard error, and the overwrite question
    // is asked and answered there.
    void terminalSession() {
        const QString d = Folder("tty");
        QVERIFY(Write(d + "/a", QByteArray(3 << 20, 'a')));
        QVERIFY(Write(d + "/a.sbk", "old"));
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"encrypt", d + "/a"}));
        QVERIFY(s.WaitFor("Password: "));
        s.Type("typed-secret\n");
        QVERIFY(s.WaitFor("Repeat the password: "));
        s.Type("typed-secret\n");
        QVERIFY(s.WaitFor("Do you want to overwrite it? [y/N] "));
        QVERIFY(s.Output().contains("a.sbk The file already exists."));
        s.Type("y\n");
        QCOMPARE(s.Finish(), 0);
        QVERIFY(!s.Output().contains("typed-secret"));
        QVERIFY2(s.Output().contains("100% a(1/1)"), s.Output().constData());
        QVERIFY(s.Output().contains("elapsed 00 : 00 :"));
        // Header, the data and a tag for each of its 48 chunks of 64 KiB.
        QCOMPARE(QFileInfo(d + "/a.sbk").size(), qint64(163 + (3 << 20) + 16 * 48));

        PtySession decline;
        QVERIFY(decline.Start(SEALBROOK_CLI_PATH, {"encrypt", "-q", d + "/a"}));
        QVERIFY(decline.WaitFor("Password: "));
        decline.Type("x\n");
        QVERIFY(decline.WaitFor("Repeat the password: "));
        decline.Type("y\n");
        QCOMPARE(decline.Finish(), 2);
        QVERIFY(decline.Output().contains("the two passwords differ"));
    }

    // Ctrl-C during the first of two files: the temporary output goes, the
    // second file is skipped, status 130.
    void interrupt() {
        const QString d = Folder("interrupt");
        {
            QFile big(d + "/big");
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(qint64(2) << 30));  // sparse: costs no disk
        }
        QVERIFY(Write(d + "/small", "small"));
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"encrypt", "--password-file", pwFile, d + "/big", d + "/small"}));
        QVERIFY(s.WaitFor("big(1/2)"));  // the first refresh: the job is in the data
        s.Signal(SIGINT);
        QCOMPARE(s.Finish(), 130);
        QVERIFY(s.Output().contains("interrupted: the remaining files were skipped"));
        QCOMPARE(Entries(d), (QStringList {"big", "small"}));
    }

    // A decryption of a large container ended by each stop signal, as a
    // process: the job cancels, nothing new is left in the output folder
    // (not even a hidden temporary file), and the status says which signal.
    void stopSignals_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("status");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
        QTest::newRow("SIGQUIT") << int(SIGQUIT) << 131;
        QTest::newRow("SIGINT") << int(SIGINT) << 130;
    }
    void stopSignals() {
        QFETCH(int, signal);
        QFETCH(int, status);
        const QString d = Folder("signals");
        if (!QFile::exists(d + "/big.sbk")) {
            {
                QFile big(d + "/big");
                QVERIFY(big.open(QIODevice::WriteOnly));
                QVERIFY(big.resize(qint64(768) << 20));  // sparse
            }
            QCOMPARE(Run({"encrypt", "-q", "--password-file", pwFile, d + "/big"}).status, 0);
            QVERIFY(QFile::remove(d + "/big"));
        }
        const QString out = Folder(QString("signals-out-%1").arg(signal));
        QVERIFY(Write(out + "/kept", "a file that was there"));
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"decrypt", "--password-file", pwFile, "-o", out, d + "/big.sbk"}));
        QVERIFY(s.WaitFor("big.sbk(1/1)"));  // the first refresh: the job is in the data
        s.Signal(signal);
        QCOMPARE(s.Finish(), status);
        QVERIFY(s.Output().contains("interrupted: the remaining files were skipped"));
        QCOMPARE(Entries(out), QStringList {"kept"});
    }

    // SIGTERM at the password prompt: the terminal's echo comes back.
    void stopSignalAtThePrompt() {
        const QString d = Folder("prompt");
        QVERIFY(Write(d + "/a", "a"));
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"encrypt", d + "/a"}));
        QVERIFY(s.WaitFor("Password: "));
        QVERIFY(!s.EchoOn());
        s.Signal(SIGTERM);
        QCOMPARE(s.Finish(), 143);
        QVERIFY(s.EchoOn());
        QCOMPARE(Entries(d), QStringList {"a"});
    }

    // kill -9 in the middle of a file, on a disk file system and on tmpfs:
    // the unnamed temporary file goes with the process; nothing is left.
    void killedLeavesNothing_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("temporary folder") << QString();
        QTest::newRow("tmpfs") << QStringLiteral("/dev/shm");
    }
    void killedLeavesNothing() {
        QFETCH(QString, base);
        if (!base.isEmpty() && !QFileInfo(base).isWritable()) QSKIP("no tmpfs here");
        QTemporaryDir out(base.isEmpty() ? dir.filePath("killed-XXXXXX") : base + "/sealbrook-killed-XXXXXX");
        QVERIFY(out.isValid());
        const QString d = Folder("killed");
        {
            QFile big(d + "/big");
            QVERIFY(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(big.resize(qint64(2) << 30));  // sparse
        }
        PtySession s;
        QVERIFY(s.Start(SEALBROOK_CLI_PATH, {"encrypt", "--password-file", pwFile, "-o", out.path(), d + "/big"}));
        QVERIFY(s.WaitFor("big(1/1)"));
        s.Signal(SIGKILL);
        QCOMPARE(s.Finish(), -1);
        QCOMPARE(Entries(out.path()), QStringList {});
        // The next job has nothing to sweep and completes.
        QVERIFY(Write(d + "/small", "small"));
        QCOMPARE(Run({"encrypt", "-q", "--password-file", pwFile, "-o", out.path(), d + "/small"}).status, 0);
        QCOMPARE(Entries(out.path()), QStringList {"small.sbk"});
    }

    // File names are printed with their control characters escaped: a name
    // cannot erase the error line or send the terminal a command.
    void controlCharactersInNames() {
        const QString d = Folder("names");
        const QString real = d + "/" + QString::fromLatin1("evil\r\x1b[2K\x07name");
        const Result r = Run({"encrypt", "--password-file", pwFile, real});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Error(3000)"), qPrintable(r.err));
        QVERIFY2(r.err.contains(d + "/evil\\r\\x1b[2K\\x07name"), qPrintable(r.err));
        QVERIFY(!r.err.contains(QChar('\r')) && !r.err.contains(QChar(0x1b)) && !r.err.contains(QChar(7)));
    }

    // A password line over the limit is refused, never cut: two passwords
    // that differ only after the cut must not open the same container.
    void overlongPasswordLine() {
        const QString d = Folder("longpw");
        QVERIFY(Write(d + "/a", "a"));
        QVERIFY(Write(d + "/pw", QByteArray(4097, 'p') + "\n"));
        Result r = Run({"encrypt", "--password-file", d + "/pw", d + "/a"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("the password line is longer than 4096 bytes"), qPrintable(r.err));
        QCOMPARE(Entries(d), (QStringList {"a", "pw"}));
        r = Run({"encrypt", "--password-file", "-", d + "/a"}, QByteArray(10000, 'p') + "\n");
        QCOMPARE(r.status, 2);
        QCOMPARE(Entries(d), (QStringList {"a", "pw"}));
        // Exactly the limit is read whole as a password; encryption then
        // refuses it for its length in characters, not as a cut line.
        QVERIFY(Write(d + "/pw", QByteArray(4096, 'p') + "\r\n"));
        r = Run({"encrypt", "-q", "--password-file", d + "/pw", d + "/a"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("longer than 128 characters"), qPrintable(r.err));
        QVERIFY2(!r.err.contains("password line"), qPrintable(r.err));
    }

    // A password given in a legacy locale's character set is turned into
    // UTF-8: a container made under EUC-KR opens with the same password
    // typed under UTF-8.
    void passwordFromTheLocaleCharacterSet() {
        const QString locales = Folder("locales");
        QProcess def;
        def.start("localedef", {"-i", "ko_KR", "-f", "EUC-KR", locales + "/ko_KR.EUC-KR"});
        if (!def.waitForFinished(120000) || !QFileInfo(locales + "/ko_KR.EUC-KR").isDir())
            QSKIP("cannot build an EUC-KR locale here");
        const QString d = Folder("euckr");
        QVERIFY(Write(d + "/a", "plain"));
        // "비밀번호" in EUC-KR.
        QVERIFY(Write(d + "/pw-euckr", QByteArray("\xBA\xF1\xB9\xD0\xB9\xF8\xC8\xA3\n")));
        QVERIFY(Write(d + "/pw-utf8", QString::fromUtf8("비밀번호\n").toUtf8()));
        const QStringList euckr {"LOCPATH=" + locales, "LC_ALL=ko_KR.EUC-KR", "LANG=ko_KR.EUC-KR"};
        QCOMPARE(Run({"encrypt", "-q", "--password-file", d + "/pw-euckr", d + "/a"}, {}, euckr).status, 0);
        QVERIFY(QFile::remove(d + "/a"));
        const Result r =
            Run({"decrypt", "-q", "--password-file", d + "/pw-utf8", d + "/a.sbk"}, {}, {"LC_ALL=C.UTF-8"});
        QCOMPARE(r.status, 0);
        QCOMPARE(Read(d + "/a"), QByteArray("plain"));
        // Bytes that are not text in the locale's set are refused.
        QVERIFY(Write(d + "/pw-bad", QByteArray("\xFF\xFF\n")));
        QCOMPARE(Run({"decrypt", "-q", "--password-file", d + "/pw-bad", d + "/a.sbk"}, {}, euckr).status, 2);
    }
};

QTEST_GUILESS_MAIN(TestSealbrook)
#include "tst_sealbrook.moc"
