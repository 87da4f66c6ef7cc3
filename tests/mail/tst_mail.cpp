#include <QtTest>

#include <sys/stat.h>

#include "RecordingWindow.h"
#include "engine/window/CommandLine.h"
#include "mail/MailEncryptedFiles.h"

using testsupport::RecordingErrorBoxes;

// The hand-off runs a fake `xdg-email` from a folder put first on PATH; the
// fake writes each argument it got, NUL-terminated, and an end mark per call
// into the file named by SB_MAIL_RECORD.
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
        f.write("#!/bin/sh\n"
                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> \"$SB_MAIL_RECORD\"\n"
                "printf 'END\\0' >> \"$SB_MAIL_RECORD\"\n"
                "exit 3\n");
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
        UsePath(binDir + ":" + QString::fromLocal8Bit(savedPath));
    }
    void cleanupTestCase() { qputenv("PATH", savedPath); }

    void argumentsOfTheCommand() {
        const std::vector<std::string> args = mail::MailCommandArguments({"/a b.sbk", "/c"});
        QCOMPARE(args, (std::vector<std::string> {"xdg-email", "--attach", "/a b.sbk", "--attach", "/c"}));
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
        QCOMPARE(calls[0], (QStringList {"--attach", QString::fromStdString(odd), "--attach",
                                         QString::fromStdString(dashed)}));
        QVERIFY(!QFile::exists("pwned") && !QFile::exists(dir.filePath("pwned")));
        QVERIFY(boxes.texts.empty());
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
        QCOMPARE(QString::fromStdString(boxes.texts[0]), QString("Error(2002): Mapi32.dll Failed to initialize."));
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
