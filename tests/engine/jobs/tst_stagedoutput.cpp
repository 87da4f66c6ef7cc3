#include <QtTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "JobFixture.h"
#include "engine/jobs/StagedOutput.h"

using namespace jobtest;
using engine::BufferedFile;
using engine::StagedOutput;

class TestStagedOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    static mode_t ModeOf(const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
        return st.st_mode & 07777;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init() { StagedOutput::SetStaging(StagedOutput::Staging::NamedOnly); }
    void cleanup() { StagedOutput::SetStaging(StagedOutput::Staging::Automatic); }

    void names_data() {
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("temporary");
        QTest::newRow("in a folder") << "/out/a.txt.sbk"
                                     << "/out/"
                                     << "/out/.a.txt.sbk.partial-AbC123";
        QTest::newRow("bare name") << "a.sbk"
                                   << "."
                                   << ".a.sbk.partial-AbC123";
        QTest::newRow("root") << "/a"
                              << "/"
                              << "/.a.partial-AbC123";
    }
    void names() {
        QFETCH(QString, finalPath);
        QFETCH(QString, folder);
        QFETCH(QString, temporary);
        QCOMPARE(QString::fromStdString(engine::FolderOf(finalPath.toStdString())), folder);
        QCOMPARE(QString::fromStdString(engine::TemporaryNameFor(finalPath.toStdString(), "AbC123")), temporary);
    }

    void longNameStaysWithinTheLimit() {
        const std::string name(NAME_MAX, 'n');
        const std::string t = engine::TemporaryNameFor("/o/" + name, "AbC123");
        QCOMPARE(t.size() - 3, std::size_t(NAME_MAX));
        QVERIFY(t.ends_with(".partial-AbC123"));
    }

    // Committed: the final name holds the new bytes, replacing an old file;
    // nothing else is left.
    void commitReplaces() {
        const QString folder = dir.filePath("commit");
        QDir().mkpath(folder);
        QVERIFY(WriteFile(folder + "/f", "old"));
        BufferedFile out;
        StagedOutput staged;
        QVERIFY(staged.Create(S(folder + "/f"), out));
        QVERIFY(QString::fromStdString(staged.TemporaryPath()).contains("/.f.partial-"));
        QVERIFY(out.Write("new bytes", 9) == 0);
        QCOMPARE(ReadFile(folder + "/f"), QByteArray("old"));  // untouched until the commit
        QVERIFY(staged.Commit(out, 0644));
        QCOMPARE(ReadFile(folder + "/f"), QByteArray("new bytes"));
        QCOMPARE(Entries(folder), QStringList {"f"});
    }

    // The mode table: the output gets the source's rwx bits, or the bits both
    // the source and a replaced file have; never set-id bits; the umask
    // plays no part; the temporary file is private while it is written.
    void modes_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("replaced");  // -1: nothing replaced
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("expected");
        for (int mask : {022, 077}) {
            const QString m = QString::number(mask, 8);
            QTest::addRow("0600 new, umask %s", qPrintable(m)) << 0600 << -1 << mask << 0600;
            QTest::addRow("0640 new, umask %s", qPrintable(m)) << 0640 << -1 << mask << 0640;
            QTest::addRow("0644 new, umask %s", qPrintable(m)) << 0644 << -1 << mask << 0644;
            QTest::addRow("0644 over 0600, umask %s", qPrintable(m)) << 0644 << 0600 << mask << 0600;
            QTest::addRow("0600 over 0644, umask %s", qPrintable(m)) << 0600 << 0644 << mask << 0600;
            QTest::addRow("0640 over 6755, umask %s", qPrintable(m)) << 0640 << 06755 << mask << 0640;
            QTest::addRow("0644 over 6755, umask %s", qPrintable(m)) << 0644 << 06755 << mask << 0644;
            QTest::addRow("6755 new, umask %s", qPrintable(m)) << 06755 << -1 << mask << 0755;
        }
    }
    void modes() {
        QFETCH(int, source);
        QFETCH(int, replaced);
        QFETCH(int, umask);
        QFETCH(int, expected);
        for (auto staging : {StagedOutput::Staging::NamedOnly, StagedOutput::Staging::Automatic}) {
            StagedOutput::SetStaging(staging);
            QTemporaryDir folder(dir.filePath("modes-XXXXXX"));
            const QString target = folder.filePath("out");
            if (replaced >= 0) {
                QVERIFY(WriteFile(target, "old"));
                QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(replaced)) == 0);
            }
            const mode_t saved = ::umask(mode_t(umask));
            BufferedFile out;
            StagedOutput staged;
            const bool created = staged.Create(S(target), out);
            ::umask(saved);
            QVERIFY(created);
            struct stat during {};
            QVERIFY(::fstat(out.Descriptor(), &during) == 0);
            QCOMPARE(during.st_mode & 07777, mode_t(0600));
            QVERIFY(out.Write("secret", 6) == 0);
            QVERIFY(staged.Commit(out, unsigned(source) | S_IFREG));
            QCOMPARE(ModeOf(target), mode_t(expected));
            QCOMPARE(ReadFile(target), QByteArray("secret"));
            QCOMPARE(Entries(folder.path()), QStringList {"out"});
        }
    }

    // Unnamed where the file system allows it: nothing at all in the folder
    // until the commit.
    void unnamedUntilCommit() {
        StagedOutput::SetStaging(StagedOutput::Staging::Automatic);
        const QString folder = dir.filePath("unnamed");
        QDir().mkpath(folder);
        BufferedFile out;
        StagedOutput staged;
        QVERIFY(staged.Create(S(folder + "/u"), out));
        if (!staged.Unnamed()) QSKIP("no O_TMPFILE on the test folder's file system");
        QVERIFY(staged.TemporaryPath().empty());
        QVERIFY(out.Write("data", 4) == 0);
        QVERIFY(Entries(folder).isEmpty());
        QVERIFY(staged.Commit(out, 0600));
        QCOMPARE(Entries(folder), QStringList {"u"});
        QCOMPARE(ReadFile(folder + "/u"), QByteArray("data"));
    }

    // A folder that cannot be synced (one that may be written but not read)
    // does not fail a file already in place. Run in a child, as an ordinary
    // user when the tests run as root (root reads every folder).
    void unreadableFolderStillCommits() {
        for (auto staging : {StagedOutput::Staging::NamedOnly, StagedOutput::Staging::Automatic}) {
            QTemporaryDir folder(dir.filePath("writeonly-XXXXXX"));
            const QByteArray path = QFile::encodeName(folder.path());
            constexpr uid_t NOBODY = 65534;
            if (::geteuid() == 0) {
                QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
                QVERIFY(::chown(path.constData(), NOBODY, NOBODY) == 0);
            }
            const std::string target = S(folder.filePath("w"));
            const pid_t child = ::fork();
            if (child == 0) {
                if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) ::_exit(3);
                StagedOutput::SetStaging(staging);
                if (::chmod(path.constData(), 0300) != 0) ::_exit(4);
                BufferedFile out;
                StagedOutput staged;
                const bool ok = staged.Create(target, out) && out.Write("w", 1) == 0 && staged.Commit(out, 0600);
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(::chmod(path.constData(), 0700) == 0);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
            QCOMPARE(Entries(folder.path()), QStringList {"w"});
            QCOMPARE(ReadFile(folder.filePath("w")), QByteArray("w"));
        }
    }

    void temporaryNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("ours") << ".a.txt.partial-AbC123" << true;
        QTest::newRow("short name") << ".a.partial-000000" << true;
        QTest::newRow("not hidden") << "a.partial-AbC123" << false;
        QTest::newRow("tag too short") << ".a.partial-AbC12" << false;
        QTest::newRow("tag not alphanumeric") << ".a.partial-AbC-23" << false;
        QTest::newRow("no name") << ".partial-AbC123" << false;
        QTest::newRow("something else") << ".a.partial-AbC123.bak" << false;
    }
    void temporaryNames() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(engine::IsTemporaryName(S(name)), ours);
    }

    // The sweep removes a temporary file no process holds, and leaves one a
    // live process (here a child) holds locked, other people's names and
    // names that are not ours.
    void sweepRemovesOnlyStaleFiles() {
        const QString folder = dir.filePath("sweep");
        QDir().mkpath(folder);
        QVERIFY(WriteFile(folder + "/.a.partial-Stale1", "left by a dead process"));
        QVERIFY(WriteFile(folder + "/.b.partial-Live22", "being written"));
        QVERIFY(WriteFile(folder + "/.c.partial-Stale1.keep", "not ours"));
        QVERIFY(WriteFile(folder + "/plain", "a user's file"));
        QVERIFY(QFile::link(folder + "/plain", folder + "/.d.partial-Link33"));
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(folder + "/.b.partial-Live22").constData(), O_WRONLY);
            const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
            (void)!::write(ready[1], locked ? "1" : "0", 1);
            ::pause();
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        QCOMPARE(answer, '1');
        const int removed = engine::SweepStalePartials(S(folder));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(removed, 1);
        QCOMPARE(Entries(folder),
                 (QStringList {".b.partial-Live22", ".c.partial-Stale1.keep", ".d.partial-Link33", "plain"}));
        // Its holder dead, the second one goes at the next sweep.
        QCOMPARE(engine::SweepStalePartials(S(folder)), 1);
        QCOMPARE(ReadFile(folder + "/plain"), QByteArray("a user's file"));
    }

    void discardLeavesNothing() {
        const QString folder = dir.filePath("discard");
        QDir().mkpath(folder);
        {
            BufferedFile out;
            StagedOutput staged;
            QVERIFY(staged.Create(S(folder + "/g"), out));
            QVERIFY(out.Write("partial", 7) == 0);
            QCOMPARE(TemporaryLeftovers(folder).size(), 1);
            out.Close();
        }  // the destructor removes it
        QVERIFY(Entries(folder).isEmpty());
    }

    // A link planted at a temporary name is never followed: creation is
    // exclusive. (A planted name is simply not chosen; the random tag makes
    // a clash unlikely, and a clash is retried.)
    void createFailsWithoutFolder() {
        BufferedFile out;
        StagedOutput staged;
        QVERIFY(!staged.Create(S(dir.filePath("no/such/folder/x")), out));
        QVERIFY(!out.IsOpen());
        QVERIFY(!staged.Create(S(dir.path() + "/"), out));  // no name at all
    }

    void sameFileAndFolderChecks() {
        const QString folder = dir.filePath("same");
        QDir().mkpath(folder + "/sub");
        QVERIFY(WriteFile(folder + "/a", "a"));
        QVERIFY(WriteFile(folder + "/b", "a"));
        QVERIFY(QFile::link(folder + "/a", folder + "/link"));
        QVERIFY(engine::IsSameFile(S(folder + "/a"), S(folder + "/link")));
        QVERIFY(engine::IsSameFile(S(folder + "/a"), S(folder + "/../same/a")));
        QVERIFY(!engine::IsSameFile(S(folder + "/a"), S(folder + "/b")));
        QVERIFY(!engine::IsSameFile(S(folder + "/a"), S(folder + "/missing")));
        QVERIFY(engine::IsFolder(S(folder + "/sub")));
        QVERIFY(!engine::IsFolder(S(folder + "/a")));
        QVERIFY(QFile::link(folder + "/nowhere", folder + "/dangling"));
        QVERIFY(engine::SomethingExistsAt(S(folder + "/dangling")));
        QVERIFY(!engine::SomethingExistsAt(S(folder + "/missing")));
    }
};

QTEST_GUILESS_MAIN(TestStagedOutput)
#include "tst_stagedoutput.moc"
