#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

#include "RecordingWindow.h"
#include "engine/window/CommandLine.h"
#include "mail/MailEncryptedFiles.h"

using testsupport::RecordingErrorBoxes;

// The hand-off runs a fake `xdg-email` from a folder put first on PATH; the
// fake writes each argument it got, NUL-terminated, and an end mark per call
// into the file named by SB_MAIL_RECORD, writes its process and session ids
// into SB_MAIL_RECORD.ids, stays for SB_MAIL_STAY seconds (a mail client the
// user keeps open) and exits with SB_MAIL_EXIT.
class TestMail : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QByteArray savedPath;
    QString binDir;
    QString recordFile;

    void WriteFake(const QString& folder, bool executable) {
        QDir().mkpath(folder);
        const QString path = folder + "/xdg-email";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$SB_MAIL_RECORD\"\n"
            "printf 'END\\0' >> \"$SB_MAIL_RECORD\"\n"
            "echo $$ $(awk '{print $6}' /proc/$$/stat) > \"$SB_MAIL_RECORD.ids\"\n"
            "[ -n \"$SB_MAIL_STAY\" ] && exec sleep \"$SB_MAIL_STAY\"\n"
            "exit ${SB_MAIL_EXIT:-0}\n");
        f.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), executable ? 0755 : 0644) == 0);
    }

    // The calls recorded so far, each as its list of arguments.
    QList<QStringList> Calls() {
        QList<QStringList> calls;
        QFile f(recordFile);
        if (!f.open(QIODevice::ReadOnly)) return calls;
        QStringList current;
        for (const QByteArray& part : f.readAll().split('\0')) {
            if (part == "END") {
                calls.append(current);
                current.clear();
            } else if (!part.isEmpty()) {
                current.append(QString::fromUtf8(part));
            }
        }
        return calls;
    }

    void UsePath(const QString& path) { qputenv("PATH", QFile::encodeName(path)); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        savedPath = qgetenv("PATH");
        binDir = dir.filePath("bin");
        recordFile = dir.filePath("record");
        WriteFake(binDir, true);
        qputenv("SB_MAIL_RECORD", QFile::encodeName(recordFile));
    }
    void init() {
        QFile::remove(recordFile);
        QFile::remove(recordFile + ".ids");
        qunsetenv("SB_MAIL_STAY");
        qunsetenv("SB_MAIL_EXIT");
        UsePath(binDir + ":" + QString::fromLocal8Bit(savedPath));
    }
    void cleanupTestCase() { qputenv("PATH", savedPath); }

    void argumentsOfTheCommand() {
        const std::vector<std::string> args = mail::MailCommandArguments({"/a b.sbk", "/c"});
        QCOMPARE(args, (std::vector<std::string> {"xdg-email", "--attach", "/a b.sbk", "--attach", "/c"}));
    }

    // Relative names go over as absolute paths, so "-x.sbk" is never an option.
    void relativePathsBecomeAbsolute() {
        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const std::vector<std::string> args = mail::MailCommandArguments({"-x.sbk", "sub/a.sbk"});
        QVERIFY(QDir::setCurrent(saved));
        const std::string base = QDir(dir.path()).canonicalPath().toStdString();
        QCOMPARE(args.size(), std::size_t(5));
        QCOMPARE(args[2], base + "/-x.sbk");
        QCOMPARE(args[4], base + "/sub/a.sbk");
    }

    // A client that stays open (xdg-email running it in the foreground) does
    // not hold the caller: the hand-off returns after its short watch, in a
    // session of its own, and the client keeps running.
    void clientThatKeepsRunningDoesNotHold() {
        RecordingErrorBoxes boxes;
        qputenv("SB_MAIL_STAY", "30");
        QElapsedTimer clock;
        clock.start();
        mail::MailEncryptedFiles(std::vector<std::string> {"/o/a.sbk"});
        const qint64 took = clock.elapsed();
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
        QVERIFY(took >= mail::MAIL_START_WATCH.count() - 50);
        QVERIFY(boxes.texts.empty());
        QCOMPARE(Calls().size(), 1);
        QFile ids(recordFile + ".ids");
        QVERIFY(ids.open(QIODevice::ReadOnly));
        const QList<QByteArray> parts = ids.readAll().simplified().split(' ');
        QCOMPARE(parts.size(), 2);
        const pid_t pid = parts[0].toInt();
        QCOMPARE(parts[1].toInt(), pid);  // leads its own session
        QVERIFY(::kill(pid, 0) == 0);
        ::kill(pid, SIGTERM);
        // Reaped in the background: no zombie is left behind.
        QTRY_VERIFY(::kill(pid, 0) != 0);
    }

    // What xdg-email can tell within the watch: every failing status (1 bad
    // arguments, 2 a missing file, 3 no mail client found, 4 the client
    // failed) is 2003 once; success shows nothing.
    void exitStatusOfTheCommand_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("failure");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("2") << QByteArray("2") << true;
        QTest::newRow("3 no mail client") << QByteArray("3") << true;
        QTest::newRow("4") << QByteArray("4") << true;
    }
    void exitStatusOfTheCommand() {
        QFETCH(QByteArray, status);
        QFETCH(bool, failure);
        RecordingErrorBoxes boxes;
        qputenv("SB_MAIL_EXIT", status);
        QElapsedTimer clock;
        clock.start();
        mail::MailEncryptedFiles(std::vector<std::string> {"/o/a.sbk"});
        QVERIFY(clock.elapsed() < mail::MAIL_START_WATCH.count());
        QCOMPARE(Calls().size(), 1);
        QCOMPARE(boxes.texts.size(), std::size_t(failure ? 1 : 0));
        if (failure)
            QCOMPARE(QString::fromStdString(boxes.texts[0]),
                     QString("Error(2003): The mail client could not be started. Check that a mail program is "
                             "installed and chosen as the default for e-mail."));
    }

    // "-m" with two paths: the inputs as they are, the switch never among
    // them; no shell sees the paths.
    void commandLineFiles() {
        RecordingErrorBoxes boxes;
        const std::string odd = dir.filePath("it's $(touch pwned); a.txt").toStdString();
        const std::string dashed = dir.filePath("-rf report.doc").toStdString();
        mail::MailEncryptedFiles(engine::CommandLine({"SealbrookEx", "-m", odd, dashed}));
        const auto calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0],
                 (QStringList {"--attach", QString::fromStdString(odd), "--attach", QString::fromStdString(dashed)}));
        QVERIFY(!QFile::exists("pwned") && !QFile::exists(dir.filePath("pwned")));
        QVERIFY(boxes.texts.empty());
    }

    // "-m" mails the files named: a folder among them is left out, and
    // nothing below it is attached.
    void commandLineFolderIsLeftOut() {
        RecordingErrorBoxes boxes;
        const QString folder = dir.filePath("mail-folder");
        QVERIFY(QDir().mkpath(folder + "/inner"));
        QFile inner(folder + "/inner/a.sbk");
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.close();
        const std::string named = dir.filePath("named.sbk").toStdString();
        mail::MailEncryptedFiles(engine::CommandLine({"SealbrookEx", "-m", folder.toStdString(), named}));
        const auto calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0], (QStringList {"--attach", QString::fromStdString(named)}));
    }

    // "-x" after a job of three files: the job's container paths in order.
    void listedFiles() {
        RecordingErrorBoxes boxes;
        mail::MailEncryptedFiles(std::vector<std::string> {"/o/a.txt.sbk", "/o/b.doc.sbk", "/o/한글.sbk"});
        const auto calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0], (QStringList {"--attach", "/o/a.txt.sbk", "--attach", "/o/b.doc.sbk", "--attach",
                                         QString::fromUtf8("/o/한글.sbk")}));
        QVERIFY(boxes.texts.empty());
    }

    void emptyListStillOpensTheComposer() {
        RecordingErrorBoxes boxes;
        mail::MailEncryptedFiles(std::vector<std::string> {});
        const auto calls = Calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0], QStringList {});
        QVERIFY(boxes.texts.empty());
    }

    void missingCommandShows2002Once() {
        RecordingErrorBoxes boxes;
        UsePath(dir.filePath("nothing-here"));
        mail::MailEncryptedFiles(std::vector<std::string> {"/o/a.sbk", "/o/b.sbk"});
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(boxes.texts[0]),
                 QString("Error(2002): The mail hand-off tool xdg-email is missing. Install the xdg-utils package."));
        QCOMPARE(QString::fromStdString(boxes.lastCaption), QString("Error"));
        QVERIFY(Calls().isEmpty());
    }

    void unusableCommandShows2003() {
        RecordingErrorBoxes boxes;
        const QString broken = dir.filePath("broken");
        WriteFake(broken, false);
        UsePath(broken);
        mail::MailEncryptedFiles(std::vector<std::string> {"/o/a.sbk"});
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(boxes.texts[0]).startsWith("Error(2003)"));
        QVERIFY(Calls().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
