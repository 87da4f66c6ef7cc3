// What a job leaves and exposes when its inputs are odd, when it is
// cancelled at an awkward moment, when it meets an exception, and what
// permissions its outputs get.
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "messages/Catalogue.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"

using namespace jobtest;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

namespace {

constexpr char PASSWORD[] = "correct horse";

std::vector<std::string> Paths(const QStringList& list) {
    std::vector<std::string> v;
    for (const auto& p : list) v.push_back(S(p));
    return v;
}

JobResult Encrypt(RecordingWindow& window, const QStringList& inputs, const QString& folder,
                  const engine::JobOptions& options = QuickOptions()) {
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    return engine::EncryptFiles(window, Paths(inputs), options);
}

JobResult Decrypt(RecordingWindow& window, const QStringList& inputs, const QString& folder) {
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    return engine::DecryptFiles(window, Paths(inputs), QuickOptions());
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

}  // namespace

class TestJobSafety : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Folder(const QString& name) {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // A named pipe (which would block open() for ever), a device, a /proc
    // file (size 0 yet readable) and a folder each fail at once with the
    // open failure and their path; the files around them complete.
    void inputsThatAreNotFiles() {
        const QString d = Folder("odd"), out = Folder("odd-out");
        QVERIFY(WriteFile(d + "/first", Pattern(1000)));
        QVERIFY(WriteFile(d + "/last", Pattern(700)));
        QVERIFY(::mkfifo(QFile::encodeName(d + "/pipe").constData(), 0600) == 0);
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        const QStringList inputs {d + "/first", d + "/pipe", "/dev/zero", "/proc/self/status", d, d + "/last"};
        const JobResult r = Encrypt(window, inputs, out);
        QCOMPARE(r.completed, 2);
        QCOMPARE(r.failed, 4);
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {3000, 3000, 3000, 3000}));
        QCOMPARE(window.failures[0].second.path, S(d + "/pipe"));
        QCOMPARE(window.failures[1].second.path, std::string("/dev/zero"));
        QCOMPARE(window.failures[2].second.path, std::string("/proc/self/status"));
        QCOMPARE(Entries(out), (QStringList {"first.sbk", "last.sbk"}));

        // The same for decryption.
        RecordingWindow back;
        const JobResult d2 = Decrypt(back, {d + "/pipe", out + "/first.sbk", "/dev/zero"}, Folder("odd-back"));
        QCOMPARE(d2.completed, 1);
        QCOMPARE(back.FailureCodes(), (std::vector<unsigned> {3000, 3000}));
        QCOMPARE(ReadFile(dir.filePath("odd-back/first")), Pattern(1000));
    }

    // A file that grows or shrinks while it is read fails with the read
    // failure, and its output is gone; the next file completes.
    void sizeChangesWhileRead_data() {
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<bool>("grow");
        QTest::addColumn<unsigned>("code");
        QTest::newRow("encryption, grows") << false << true << 3004u;
        QTest::newRow("encryption, shrinks") << false << false << 3004u;
        QTest::newRow("decryption, grows") << true << true << 3025u;
        QTest::newRow("decryption, shrinks") << true << false << 3025u;
    }
    void sizeChangesWhileRead() {
        QFETCH(bool, decrypt);
        QFETCH(bool, grow);
        QFETCH(unsigned, code);
        const QString d = Folder(QString("changing-%1-%2").arg(decrypt).arg(grow));
        const QString out = Folder(QString("changing-%1-%2-out").arg(decrypt).arg(grow));
        QVERIFY(WriteFile(d + "/moving", Pattern(3 << 20)));
        QVERIFY(WriteFile(d + "/steady", Pattern(2000, 7)));
        QStringList inputs {d + "/moving", d + "/steady"};
        if (decrypt) {
            RecordingWindow first;
            QCOMPARE(Encrypt(first, inputs, d).completed, 2);
            inputs = QStringList {d + "/moving.sbk", d + "/steady.sbk"};
        }
        const QString moving = inputs[0];
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        bool changed = false;
        window.onProgress = [&](RecordingWindow&, const engine::ProgressReport& report) {
            if (changed || report.row != 0) return;
            changed = true;
            QFile f(moving);
            if (grow) {
                if (f.open(QIODevice::Append)) f.write(Pattern(4096, 3));
            } else {
                f.resize(f.size() - 100000);
            }
        };
        std::uint32_t now = 0;
        engine::JobOptions options = QuickOptions();
        options.ticks = [&now] { return now += 300; };
        window.password.Assign(PASSWORD);
        window.outputFolder = S(WithSeparator(out));
        const JobResult r = decrypt ? engine::DecryptFiles(window, Paths(inputs), options)
                                    : engine::EncryptFiles(window, Paths(inputs), options);
        QVERIFY(changed);
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {code});
        QCOMPARE(window.failures[0].first, 0);
        QCOMPARE(r.completed, 1);
        QCOMPARE(Entries(out), QStringList {decrypt ? "steady" : "steady.sbk"});
    }

    // Cancel confirmed while the box of a failure is open: the next file is
    // not opened and its overwrite question not asked; the job ends as a
    // cancelled one.
    void cancelWhileErrorBoxOpen() {
        const QString d = Folder("box");
        QVERIFY(WriteFile(d + "/b", "b"));
        QVERIFY(WriteFile(d + "/b.sbk", "old"));
        QVERIFY(WriteFile(d + "/c", QByteArray()));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        window.onFailure = [](RecordingWindow& w, int) { w.cancelRequested.Set(); };
        const JobResult r = Encrypt(window, {d + "/missing", d + "/b", d + "/c"}, d);
        QVERIFY(r.cancelled);
        QCOMPARE(r.failed, 1);
        QCOMPARE(r.completed, 0);
        QVERIFY(window.questions.empty());
        QCOMPARE(Entries(d), (QStringList {"b", "b.sbk", "c"}));
        QCOMPARE(ReadFile(d + "/b.sbk"), QByteArray("old"));
    }

    // An exception out of a file (here from the overwrite question) fails
    // that row with 2000; the rest of the job passes as after a cancel,
    // with true counters, and nothing is left behind.
    void exceptionFailsTheRowAndEndsTheJob() {
        const QString d = Folder("exception");
        for (const char* n : {"a", "b", "c"}) QVERIFY(WriteFile(d + "/" + n, Pattern(5000)));
        QVERIFY(WriteFile(d + "/b.sbk", "old"));
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        window.overwriteAnswer = [](const std::string&) -> bool { throw std::bad_alloc(); };
        const JobResult r = Encrypt(window, {d + "/a", d + "/b", d + "/c"}, d);
        QVERIFY(r.cancelled);
        QVERIFY(!r.setupFailed);
        QCOMPARE(r.completed, 1);
        QCOMPARE(r.failed, 1);
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {2000});
        QCOMPARE(window.failures[0].first, 1);
        QVERIFY(QString::fromStdString(window.failureTexts[0]).startsWith("Error(2000)"));
        QCOMPARE(window.rowState[1], messages::LoadMessage(messages::msg::STATE_FAILURE));
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {1, 0, 1}));  // as after a cancel
        QCOMPARE(window.jobEnds.size(), std::size_t(1));
        QCOMPARE(Entries(d), (QStringList {"a", "a.sbk", "b", "b.sbk", "c"}));
    }

    // The decrypted file takes the container's permission bits (or fewer,
    // when it replaces a file), whatever the umask.
    void outputModes_data() {
        QTest::addColumn<int>("container");
        QTest::addColumn<int>("replaced");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("expected");
        QTest::newRow("0600, umask 022") << 0600 << -1 << 022 << 0600;
        QTest::newRow("0640, umask 022") << 0640 << -1 << 022 << 0640;
        QTest::newRow("0644, umask 077") << 0644 << -1 << 077 << 0644;
        QTest::newRow("0644 over 0600") << 0644 << 0600 << 022 << 0600;
        QTest::newRow("0644 over 6755") << 0644 << 06755 << 022 << 0644;
        QTest::newRow("0600 over 6755, umask 077") << 0600 << 06755 << 077 << 0600;
    }
    void outputModes() {
        QFETCH(int, container);
        QFETCH(int, replaced);
        QFETCH(int, umask);
        QFETCH(int, expected);
        QTemporaryDir d(dir.filePath("modes-XXXXXX"));
        QVERIFY(WriteFile(d.filePath("p"), Pattern(900)));
        RecordingWindow first;
        QCOMPARE(Encrypt(first, {d.filePath("p")}, d.path()).completed, 1);
        QVERIFY(::chmod(QFile::encodeName(d.filePath("p.sbk")).constData(), mode_t(container)) == 0);
        const QString out = d.filePath("out");
        QDir().mkpath(out);
        if (replaced >= 0) {
            QVERIFY(WriteFile(out + "/p", "old"));
            QVERIFY(::chmod(QFile::encodeName(out + "/p").constData(), mode_t(replaced)) == 0);
        }
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        const mode_t saved = ::umask(mode_t(umask));
        const JobResult r = Decrypt(window, {d.filePath("p.sbk")}, out);
        ::umask(saved);
        QCOMPARE(r.completed, 1);
        QCOMPARE(ModeOf(out + "/p"), mode_t(expected));
        QCOMPARE(ReadFile(out + "/p"), Pattern(900));
    }

    // A job first removes what a dead process left in its output folders,
    // not what a live one is writing.
    void jobSweepsStaleTemporaryFiles() {
        const QString d = Folder("sweep"), out = Folder("sweep-out");
        QVERIFY(WriteFile(d + "/a", "a"));
        QVERIFY(WriteFile(out + "/.x.sbk.partial-Dead01", "plain text of a killed job"));
        QVERIFY(WriteFile(out + "/.y.sbk.partial-Live02", "being written"));
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(out + "/.y.sbk.partial-Live02").constData(), O_WRONLY);
            (void)!::write(ready[1], fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? "1" : "0", 1);
            ::pause();
            ::_exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        RecordingWindow window;
        const JobResult r = Encrypt(window, {d + "/a"}, out);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(answer, '1');
        QCOMPARE(r.completed, 1);
        QCOMPARE(Entries(out), (QStringList {".y.sbk.partial-Live02", "a.sbk"}));
    }
};

QTEST_GUILESS_MAIN(TestJobSafety)
#include "tst_jobsafety.moc"
