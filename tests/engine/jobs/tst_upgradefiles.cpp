// Upgrading legacy containers in place: made and opened by the independent
// reference in Python, damaged ones left as they were, the folder watched
// for plain text while the work runs, and the process killed half-way.
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/crypto/PasswordBytes.h"
#include "engine/format/ContainerInfo.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/StagedOutput.h"
#include "engine/jobs/UpgradeFiles.h"

using namespace jobtest;
using engine::FormatVersion;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

namespace {

constexpr char PASSWORD[] = "correct horse";
constexpr qint64 CHUNK = qint64(engine::CHUNK_SIZE);
constexpr qint64 GCM = qint64(engine::GCM_CHUNK_SIZE);
constexpr qint64 BLOCK = qint64(engine::PIPELINE_BLOCK_SIZE);
// A modification time well in the past, whole seconds and nanoseconds.
constexpr timespec OLD_TIME {1262304000, 123456789};

std::vector<std::string> Paths(const QStringList& list) {
    std::vector<std::string> v;
    for (const auto& p : list) v.push_back(S(p));
    return v;
}

JobResult Upgrade(RecordingWindow& window, const QStringList& inputs, const char* password = PASSWORD,
                  engine::JobOptions options = QuickOptions()) {
    window.password.Assign(password);
    window.outputFolder = "";
    return engine::UpgradeFiles(window, Paths(inputs), options);
}

int RunReference(const QStringList& args) {
    QProcess python;
    python.start(QStringLiteral(SEALBROOK_PYTHON3),
                 QStringList {QStringLiteral(SEALBROOK_VECTORS_DIR "/sbk_reference.py")} + args);
    if (!python.waitForFinished(300000)) return -1;
    return python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
}

// A legacy container of `plain` made by the reference (code page 1252).
bool MakeLegacy(const QString& container, const QByteArray& plain, const QString& scratch,
                const char* password = PASSWORD) {
    const QString plainPath = scratch + "/plain-for-reference";
    if (!WriteFile(plainPath, plain)) return false;
    const bool made =
        RunReference({"write", "--format", "2", "--codepage", "1252", container, password, plainPath}) == 0;
    QFile::remove(plainPath);
    return made;
}

// The plain bytes the reference reads from a current container; empty and
// `opened` false when it refuses it.
QByteArray OpenWithReference(const QString& container, const QString& scratch, bool& opened,
                             const char* password = PASSWORD) {
    const QString plainPath = scratch + "/plain-from-reference";
    QFile::remove(plainPath);
    opened = RunReference({"read", container, password, plainPath}) == 0;
    const QByteArray plain = ReadFile(plainPath);
    QFile::remove(plainPath);
    return plain;
}

struct FileState {
    mode_t mode = 0;
    timespec mtime {};
    bool ok = false;
};

FileState StateOf(const QString& path) {
    struct stat info {};
    FileState state;
    state.ok = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    state.mode = info.st_mode & 07777;
    state.mtime = info.st_mtim;
    return state;
}

bool SetState(const QString& path, mode_t mode, timespec mtime) {
    const QByteArray name = QFile::encodeName(path);
    const timespec times[2] = {mtime, mtime};
    return ::chmod(name.constData(), mode) == 0 && ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
}

FormatVersion FormatOf(const QString& path) {
    engine::ContainerInfo info;
    if (engine::ReadContainerInfo(S(path), info) != engine::code::NONE) return FormatVersion(0);
    return info.version;
}

// Bytes with a marker that no ciphertext will show, so that plain text
// anywhere on the disk can be recognised.
const QByteArray MARKER = "PLAIN-TEXT-MARKER-7f3a";

QByteArray MarkedPlain(qint64 size) {
    QByteArray plain = Pattern(size, 7);
    for (qint64 at = 0; at + MARKER.size() <= size; at += 4096) plain.replace(at, MARKER.size(), MARKER);
    return plain;
}

}  // namespace

class TestUpgradeFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    RecordingErrorBoxes boxes;

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv(engine::ANSI_CODEPAGE_VARIABLE, "1252");
    }

    void cleanup() { engine::StagedOutput::SetStaging(engine::StagedOutput::Staging::Automatic); }

    // Sizes on both sides of the legacy chunk, the new format's chunk and
    // the pipeline's block: the plain bytes come out the same, in the new
    // format, under the same name, mode and modification time.
    void upgradesAtBoundaries_data() {
        QTest::addColumn<qint64>("size");
        for (const qint64 size :
             {qint64(0), qint64(1), qint64(15), qint64(16), CHUNK - 1, CHUNK, CHUNK + 1, GCM - 1, GCM, GCM + 1, 2 * GCM,
              BLOCK - 1, BLOCK, BLOCK + 1, BLOCK + CHUNK, 2 * BLOCK + GCM + 17})
            QTest::addRow("%lld bytes", static_cast<long long>(size)) << size;
    }
    void upgradesAtBoundaries() {
        QFETCH(qint64, size);
        const QString d = Folder(QString("sizes-%1").arg(size)), scratch = Folder(QString("scratch-%1").arg(size));
        const QString container = d + "/data.bin.sbk";
        const QByteArray plain = Pattern(size, unsigned(size));
        QVERIFY(MakeLegacy(container, plain, scratch));
        QCOMPARE(FormatOf(container), FormatVersion::Legacy);
        QVERIFY(SetState(container, 0640, OLD_TIME));

        RecordingWindow window;
        const JobResult r = Upgrade(window, {container});
        QCOMPARE(r.completed, 1);
        QCOMPARE(r.failed, 0);
        QCOMPARE(FormatOf(container), engine::NEW_CONTAINER_FORMAT);
        QCOMPARE(QFileInfo(container).size(), ContainerBytes(engine::NEW_CONTAINER_FORMAT, std::uint64_t(size)));
        bool opened = false;
        QCOMPARE(OpenWithReference(container, scratch, opened), plain);
        QVERIFY(opened);
        const FileState after = StateOf(container);
        QCOMPARE(after.mode, mode_t(0640));
        QCOMPARE(after.mtime.tv_sec, OLD_TIME.tv_sec);
        QCOMPARE(after.mtime.tv_nsec, OLD_TIME.tv_nsec);
        QCOMPARE(Entries(d), QStringList {"data.bin.sbk"});
    }

    // A damaged legacy container, or the wrong password, fails with the
    // code its decryption gives and stays byte for byte as it was.
    void damagedLegacyStaysAsItWas_data() {
        QTest::addColumn<qint64>("plainSize");
        QTest::addColumn<qint64>("offset");  // negative: from the end
        QTest::addColumn<qint64>("cut");     // bytes cut from the end
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<unsigned>("code");
        const qint64 data = qint64(engine::CIPHERTEXT_OFFSET);
        QTest::newRow("wrong password") << qint64(3000) << qint64(-1) << qint64(0) << QByteArray("wrong") << 1017u;
        QTest::newRow("first block") << qint64(3000) << data + 5 << qint64(0) << QByteArray(PASSWORD) << 1018u;
        QTest::newRow("block of a second pipeline block")
            << qint64(BLOCK + 3000) << data + BLOCK + 40 << qint64(0) << QByteArray(PASSWORD) << 1018u;
        // CBC: a byte of one cipher block flips the same byte of the next
        // plain block, so these damages hit exactly the byte named.
        QTest::newRow("padding") << qint64(3000) << qint64(-32 - 16 - 1) << qint64(0) << QByteArray(PASSWORD) << 1016u;
        QTest::newRow("digest value") << qint64(3000) << qint64(-32) << qint64(0) << QByteArray(PASSWORD) << 1018u;
        QTest::newRow("digest padding") << qint64(3000) << qint64(-17) << qint64(0) << QByteArray(PASSWORD) << 1019u;
        // The last plain block is then one of data, whose last byte (174) is
        // no padding.
        QTest::newRow("truncated by a block")
            << qint64(3000) << qint64(0) << qint64(16) << QByteArray(PASSWORD) << 1016u;
        QTest::newRow("truncated into the header")
            << qint64(0) << qint64(0) << qint64(195 - 120) << QByteArray(PASSWORD) << 3024u;
    }
    void damagedLegacyStaysAsItWas() {
        QFETCH(qint64, plainSize);
        QFETCH(qint64, offset);
        QFETCH(qint64, cut);
        QFETCH(QByteArray, password);
        QFETCH(unsigned, code);
        const QString d = Folder(QString("damaged-%1").arg(QTest::currentDataTag())), scratch = Folder("scratch");
        const QString container = d + "/c.sbk";
        QVERIFY(MakeLegacy(container, Pattern(plainSize, 3), scratch));
        QByteArray bytes = ReadFile(container);
        if (offset != 0 && password == PASSWORD) {
            const qint64 at = offset < 0 ? bytes.size() + offset : offset;
            bytes[at] = char(bytes[at] ^ 0x41);
        }
        bytes.chop(cut);
        QVERIFY(WriteFile(container, bytes));
        QVERIFY(SetState(container, 0600, OLD_TIME));

        // The decryption's code for the same file, as the row states it.
        RecordingWindow decrypting;
        decrypting.password.Assign(password.constData());
        decrypting.outputFolder = S(WithSeparator(scratch));
        engine::DecryptFiles(decrypting, {S(container)});
        if (password == PASSWORD) {
            QCOMPARE(decrypting.failures.size(), std::size_t(1));
            QCOMPARE(decrypting.failures[0].second.code, engine::ErrorCode(code));
        } else {
            // A password that opens none: the row fails quietly after one box.
            QCOMPARE(decrypting.failures.size(), std::size_t(0));
            QCOMPARE(decrypting.Count("refused"), 1);
        }

        RecordingWindow window;
        const JobResult r = Upgrade(window, {container}, password.constData());
        QCOMPARE(r.failed, 1);
        if (password == PASSWORD) {
            QCOMPARE(window.failures.size(), std::size_t(1));
            QCOMPARE(window.failures[0].second.code, engine::ErrorCode(code));
        } else {
            QCOMPARE(window.failures.size(), std::size_t(0));
            QCOMPARE(window.Count("refused"), 1);
        }
        QCOMPARE(ReadFile(container), bytes);
        QCOMPARE(StateOf(container).mtime.tv_sec, OLD_TIME.tv_sec);
        QCOMPARE(Entries(d), QStringList {"c.sbk"});
    }

    // Containers in a current format are left as they are and named; a job
    // of mixed formats upgrades exactly the legacy ones.
    void currentFormatsLeftAsTheyAre() {
        const QString d = Folder("mixed"), scratch = Folder("scratch");
        QVERIFY(MakeLegacy(d + "/old.sbk", Pattern(700, 1), scratch));
        QVERIFY(QFile::copy(SEALBROOK_VECTORS_DIR "/v5_1000.sbk", d + "/five.sbk"));
        QVERIFY(QFile::copy(SEALBROOK_VECTORS_DIR "/v6_65537.sbk", d + "/six.sbk"));
        const QByteArray five = ReadFile(d + "/five.sbk"), six = ReadFile(d + "/six.sbk");
        std::vector<std::string> named;
        engine::JobOptions options = QuickOptions();
        options.containerAlreadyCurrent = [&named](const std::string& path) { named.push_back(path); };
        RecordingWindow window;
        // The vectors' password differs from this one: a current container is
        // not opened at all.
        const JobResult r = Upgrade(window, {d + "/five.sbk", d + "/old.sbk", d + "/six.sbk"}, PASSWORD, options);
        QCOMPARE(r.completed, 3);
        QCOMPARE(r.failed, 0);
        QCOMPARE(named, (std::vector<std::string> {S(d + "/five.sbk"), S(d + "/six.sbk")}));
        QCOMPARE(ReadFile(d + "/five.sbk"), five);
        QCOMPARE(ReadFile(d + "/six.sbk"), six);
        QCOMPARE(FormatOf(d + "/old.sbk"), engine::NEW_CONTAINER_FORMAT);
        bool opened = false;
        QCOMPARE(OpenWithReference(d + "/old.sbk", scratch, opened), Pattern(700, 1));
    }

    // A mistyped password costs one box for the job, not one per legacy
    // container; containers in a current format play no part in the check.
    void wrongPasswordOneBox() {
        const QString d = Folder("wrong"), scratch = Folder("scratch");
        QVERIFY(MakeLegacy(d + "/a.sbk", Pattern(700, 1), scratch));
        QVERIFY(MakeLegacy(d + "/b.sbk", Pattern(900, 2), scratch));
        QVERIFY(QFile::copy(SEALBROOK_VECTORS_DIR "/v6_65537.sbk", d + "/six.sbk"));
        const QByteArray a = ReadFile(d + "/a.sbk"), b = ReadFile(d + "/b.sbk");
        const std::size_t before = boxes.texts.size();
        RecordingWindow window;
        const JobResult r = Upgrade(window, {d + "/six.sbk", d + "/a.sbk", d + "/b.sbk"}, "wrong");
        QCOMPARE(boxes.texts.size(), before + 1);
        QCOMPARE(QString::fromStdString(boxes.texts.back()), QString("Error(1017): Passwords do not match\r\n"));
        QVERIFY(window.failures.empty());
        QCOMPARE(window.Count("refused"), 2);
        QCOMPARE(r.failed, 2);
        QCOMPARE(r.completed, 1);  // the current one, left as it is
        QCOMPARE(ReadFile(d + "/a.sbk"), a);
        QCOMPARE(ReadFile(d + "/b.sbk"), b);
    }

    // A link is followed: its target is upgraded and the link stays a link.
    void linkKeptTargetUpgraded() {
        const QString d = Folder("link"), scratch = Folder("scratch");
        QVERIFY(MakeLegacy(d + "/target.sbk", Pattern(2000, 4), scratch));
        QVERIFY(QFile::link(d + "/target.sbk", d + "/link.sbk"));
        RecordingWindow window;
        QCOMPARE(Upgrade(window, {d + "/link.sbk"}).completed, 1);
        QVERIFY(QFileInfo(d + "/link.sbk").isSymLink());
        QCOMPARE(FormatOf(d + "/target.sbk"), engine::NEW_CONTAINER_FORMAT);
        bool opened = false;
        QCOMPARE(OpenWithReference(d + "/target.sbk", scratch, opened), Pattern(2000, 4));
    }

    // While a large container is upgraded, no file in its folder ever holds
    // plain text: watched with the usual unnamed output and with the named
    // fallback, whose temporary file can be read while it is written.
    void noPlainTextInTheFolder_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed output") << false;
        QTest::newRow("named output") << true;
    }
    void noPlainTextInTheFolder() {
        QFETCH(bool, named);
        if (named) engine::StagedOutput::SetStaging(engine::StagedOutput::Staging::NamedOnly);
        const QString d = Folder(named ? "watch-named" : "watch"), scratch = Folder("scratch");
        const QByteArray plain = MarkedPlain(24 * 1024 * 1024 + 333);
        QVERIFY(MakeLegacy(d + "/big.sbk", plain, scratch));
        QVERIFY(!ReadFile(d + "/big.sbk").contains(MARKER));

        std::atomic<bool> done {false};
        int looks = 0, temporarySeen = 0;
        QStringList plainSeen;
        // The container itself changes only by a rename, and is read whole
        // at the end; every other file is read each time it is seen.
        std::thread watcher([&] {
            while (!done.load()) {
                for (const QString& name : Entries(d)) {
                    if (name == "big.sbk") continue;
                    if (name.contains(".partial-")) ++temporarySeen;
                    if (ReadFile(d + "/" + name).contains(MARKER)) plainSeen << name;
                }
                ++looks;
            }
        });
        RecordingWindow window;
        const JobResult r = Upgrade(window, {d + "/big.sbk"});
        done = true;
        watcher.join();
        QCOMPARE(r.completed, 1);
        QVERIFY(looks > 1);
        if (named) QVERIFY(temporarySeen > 0);
        QCOMPARE(plainSeen, QStringList());
        QVERIFY(!ReadFile(d + "/big.sbk").contains(MARKER));
        bool opened = false;
        QVERIFY(OpenWithReference(d + "/big.sbk", scratch, opened) == plain);
    }

    // Killed half-way, the process leaves the old container intact, and
    // nothing else where unnamed files are supported; the named fallback's
    // leftover is swept by the next job, which upgrades the container.
    void killedHalfWayLeavesTheOldContainer_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("unnamed output") << false;
        QTest::newRow("named output") << true;
    }
    void killedHalfWayLeavesTheOldContainer() {
        QFETCH(bool, named);
        const QString d = Folder(named ? "kill-named" : "kill"), scratch = Folder("scratch");
        const QByteArray plain = Pattern(32 * 1024 * 1024, 9);
        QVERIFY(MakeLegacy(d + "/big.sbk", plain, scratch));
        const QByteArray before = ReadFile(d + "/big.sbk");
        QVERIFY(SetState(d + "/big.sbk", 0644, OLD_TIME));

        int progressed[2];
        QVERIFY(::pipe(progressed) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (named) engine::StagedOutput::SetStaging(engine::StagedOutput::Staging::NamedOnly);
            RecordingWindow window;
            bool told = false;
            // Told once the job is well into the data; then it keeps going.
            window.onProgress = [&](RecordingWindow&, const engine::ProgressReport& report) {
                if (!told && report.overallPercent >= 10) {
                    told = true;
                    (void)!::write(progressed[1], "1", 1);
                    ::usleep(200000);
                }
            };
            Upgrade(window, {d + "/big.sbk"});
            ::_exit(0);
        }
        ::close(progressed[1]);
        char c = 0;
        const bool reached = ::read(progressed[0], &c, 1) == 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(progressed[0]);
        QVERIFY(reached);
        QVERIFY(WIFSIGNALED(status));

        QCOMPARE(ReadFile(d + "/big.sbk"), before);
        QCOMPARE(StateOf(d + "/big.sbk").mtime.tv_sec, OLD_TIME.tv_sec);
        if (named) {
            QCOMPARE(TemporaryLeftovers(d).size(), qsizetype(1));
        } else {
            QCOMPARE(Entries(d), QStringList {"big.sbk"});
        }
        RecordingWindow window;
        QCOMPARE(Upgrade(window, {d + "/big.sbk"}).completed, 1);
        QCOMPARE(Entries(d), QStringList {"big.sbk"});
        bool opened = false;
        QVERIFY(OpenWithReference(d + "/big.sbk", scratch, opened) == plain);
    }
};

QTEST_GUILESS_MAIN(TestUpgradeFiles)
#include "tst_upgradefiles.moc"
