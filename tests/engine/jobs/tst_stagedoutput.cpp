#include <QtTest>

#include <sys/stat.h>

#include <climits>

#include "JobFixture.h"
#include "engine/jobs/StagedOutput.h"

using namespace jobtest;
using engine::BufferedFile;
using engine::StagedOutput;

class TestStagedOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void names_data() {
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("temporary");
        QTest::newRow("in a folder") << "/out/a.txt.sbk" << "/out/" << "/out/.a.txt.sbk.partial-AbC123";
        QTest::newRow("bare name") << "a.sbk" << "." << ".a.sbk.partial-AbC123";
        QTest::newRow("root") << "/a" << "/" << "/.a.partial-AbC123";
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
        QVERIFY(staged.Commit(out));
        QCOMPARE(ReadFile(folder + "/f"), QByteArray("new bytes"));
        QCOMPARE(Entries(folder), QStringList {"f"});
    }

    // A replaced file's permission bits stay; a new file gets the usual
    // ones (0666 less the umask).
    void permissionsOfAReplacedFile() {
        const QString folder = dir.filePath("modes");
        QDir().mkpath(folder);
        QVERIFY(WriteFile(folder + "/private", "old"));
        QVERIFY(::chmod(QFile::encodeName(folder + "/private").constData(), 0600) == 0);
        BufferedFile out;
        StagedOutput staged;
        QVERIFY(staged.Create(S(folder + "/private"), out));
        QVERIFY(staged.Commit(out));
        struct stat replaced {};
        QVERIFY(::stat(QFile::encodeName(folder + "/private").constData(), &replaced) == 0);
        QCOMPARE(replaced.st_mode & 07777, mode_t(0600));

        const mode_t mask = ::umask(022);
        BufferedFile out2;
        StagedOutput fresh;
        QVERIFY(fresh.Create(S(folder + "/new"), out2));
        QVERIFY(fresh.Commit(out2));
        ::umask(mask);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(folder + "/new").constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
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
