#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <map>

#include "ContainerIo.h"
#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/SideLane.h"
#include "engine/progress/JobProgress.h"

// The jobs hand long files through a two-thread pipeline, a block of chunks
// at a time. Whatever the block and stream buffer boundaries, they must give
// the bytes a chunk loop gives (checked against an independent reference and
// against the format's own chunk-by-chunk reader and writer) and show the
// user exactly what a chunk loop shows: the same refreshes, a cancel taken
// at the same refresh, a failure at the same chunk with the same code, and no
// output after any of them.
using namespace jobtest;
using engine::FormatVersion;
using engine::JobOptions;
using engine::JobResult;
using engine::PIPELINE_BLOCK_SIZE;
using engine::ProgressReport;
using engine::STREAM_BUFFER_SIZE;
using engine::testing::Step;
using testsupport::RecordingWindow;

Q_DECLARE_METATYPE(engine::FormatVersion)

namespace {

constexpr char PASSWORD[] = "correct horse battery staple";
constexpr qint64 CHUNK = engine::CHUNK_SIZE;
constexpr qint64 BLOCK = qint64(PIPELINE_BLOCK_SIZE);
constexpr qint64 STREAM = qint64(STREAM_BUFFER_SIZE);
// A file of three blocks and a bit: the ring of three block buffers comes
// round, and the last chunk is a short one.
constexpr qint64 LONG_FILE = 3 * BLOCK + 777;

const char* FormatName(FormatVersion f) { return f == FormatVersion::V5 ? "format 5" : "legacy"; }

void AddFormatRows() {
    QTest::addColumn<FormatVersion>("format");
    QTest::newRow("legacy") << FormatVersion::Legacy;
    QTest::newRow("format 5") << FormatVersion::V5;
}

std::vector<std::string> Paths(const QStringList& list) {
    std::vector<std::string> v;
    for (const auto& p : list) v.push_back(S(p));
    return v;
}

JobResult Encrypt(RecordingWindow& window, const QStringList& inputs, const QString& folder, FormatVersion format,
                  engine::TickSource ticks = engine::SystemTicks()) {
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    window.overwriteAnswer = [](const std::string&) { return true; };
    JobOptions options = QuickOptions(format);
    options.ticks = std::move(ticks);
    return engine::EncryptFiles(window, Paths(inputs), options);
}

JobResult Decrypt(RecordingWindow& window, const QStringList& inputs, const QString& folder,
                  engine::TickSource ticks = engine::SystemTicks()) {
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    window.overwriteAnswer = [](const std::string&) { return true; };
    JobOptions options;
    options.ticks = std::move(ticks);
    return engine::DecryptFiles(window, Paths(inputs), options);
}

// A clock that moves by `step` milliseconds at every reading.
engine::TickSource SteppingClock(std::uint32_t step) {
    auto now = std::make_shared<std::uint32_t>(1000);
    return [now, step] { return *now += step; };
}

// What a chunk loop shows for one file (the job's only one): JobProgress fed
// chunk by chunk, reading the same clock as often as the job reads it.
std::vector<ProgressReport> ChunkLoopRefreshes(engine::ProgressKind kind, const QString& input, std::uint64_t fileSize,
                                               std::uint64_t dataBytes, std::uint32_t clockStep,
                                               int cancelAtRefresh = 0) {
    RecordingWindow window;
    int refreshes = 0;
    window.onProgress = [&](RecordingWindow& w, const ProgressReport&) {
        if (++refreshes == cancelAtRefresh) w.cancelRequested.Set();
    };
    engine::JobProgress progress(window, kind, 1, SteppingClock(clockStep));
    // As the jobs do once the key is set up.
    progress.StartWork();
    progress.StartFile();
    progress.StartFileData();
    std::uint64_t remaining = dataBytes;
    while (remaining > 0) {
        const std::uint64_t n = std::min<std::uint64_t>(remaining, CHUNK);
        progress.AddChunkBytes(n);
        remaining -= n;
        if (progress.AfterChunk(0, S(input), fileSize, remaining)) break;
    }
    return window.progress;
}

QString Describe(const ProgressReport& r) {
    return QString("%1:%2 %3%/%4% %5:%6:%7 eta %8:%9:%10")
        .arg(r.fileIndex)
        .arg(QString::fromStdString(r.fileName))
        .arg(r.filePercent)
        .arg(r.overallPercent)
        .arg(r.elapsed.hours)
        .arg(r.elapsed.minutes)
        .arg(r.elapsed.seconds)
        .arg(r.estimate.hours)
        .arg(r.estimate.minutes)
        .arg(r.estimate.seconds);
}

QStringList Describe(const std::vector<ProgressReport>& reports) {
    QStringList list;
    for (const auto& r : reports) list << Describe(r);
    return list;
}

// The chunk of the data whose write fills the stream buffer that is the
// first to cross `limit` bytes of output (a file-size limit makes that
// buffer's write fail). `dataOffset`: where the data starts in the output.
qint64 ChunkOfFailingFlush(qint64 limit, qint64 dataOffset) {
    const qint64 flushEnd = (limit / STREAM + 1) * STREAM;  // the first buffer that does not fit whole
    return (flushEnd - 1 - dataOffset) / CHUNK;
}

}  // namespace

class TestJobPipeline : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::map<std::pair<int, unsigned>, QString> containers_;

    // A container of Pattern(LONG_FILE, seed), made once per format and seed
    // and copied to `folder/name.sbk`; its plain file beside it as `name`.
    QString LongContainer(FormatVersion format, unsigned seed, const QString& folder, const QString& name) {
        QString& made = containers_[{int(format), seed}];
        if (made.isEmpty()) {
            const QString source = Folder(QString("made-%1-%2").arg(int(format)).arg(seed));
            const QString plain = source + "/f";
            if (!WriteFile(plain, Pattern(LONG_FILE, seed))) return {};
            RecordingWindow maker;
            if (Encrypt(maker, {plain}, source, format).completed != 1) return {};
            made = plain + ".sbk";
        }
        const QString target = folder + "/" + name + ".sbk";
        QFile::remove(target);
        if (!QFile::copy(made, target)) return {};
        WriteFile(folder + "/" + name, Pattern(LONG_FILE, seed));
        return target;
    }

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

    // Runs the independent reference over a list of containers; its output.
    static int RunReference(const QString& listFile, QByteArray& output) {
        QProcess python;
        python.start(QStringLiteral(SEALBROOK_PYTHON3),
                     {QStringLiteral(SEALBROOK_VECTORS_DIR "/verify_container.py"), "--list", listFile});
        if (!python.waitForFinished(300000)) return -1;
        output = python.readAllStandardOutput() + python.readAllStandardError();
        return python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    }

    // The sizes that put the last chunk, a block end or a stream buffer end
    // (the container's data starts 163 bytes into its buffer) on either side
    // of each other.
    static QList<qint64> BoundarySizes() {
        return {0,
                1,
                15,
                16,
                CHUNK - 1,
                CHUNK,
                CHUNK + 1,
                2 * CHUNK,
                2 * CHUNK + 1,
                BLOCK - CHUNK - 1,
                BLOCK - CHUNK,
                BLOCK - 17,  // ciphertext of one block less 16
                BLOCK - 16,  // ciphertext of exactly one block
                BLOCK - 1,
                BLOCK,
                BLOCK + 1,
                BLOCK + CHUNK,
                BLOCK + CHUNK + 1,
                STREAM - 163,
                STREAM - 164,
                2 * BLOCK - 1,
                2 * BLOCK,
                2 * BLOCK + CHUNK - 16,
                3 * BLOCK,
                3 * BLOCK + 1,
                LONG_FILE,
                4 * BLOCK + 17};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanup() { engine::testing::ClearStepFailures(); }

    // The side lane runs one task at a time, and what it wrote is there once
    // Wait has returned; a lane left with a task waits for it when it goes.
    void sideLaneHandsOver() {
        struct Fill final : engine::SideLane::Task {
            std::vector<std::uint32_t>* data = nullptr;
            std::uint32_t value = 0;
            std::atomic<int> runs {0};
            void RunOnLane() noexcept override {
                for (auto& x : *data) x = value;
                ++runs;
            }
        };
        std::vector<std::uint32_t> a(1 << 16), b(1 << 16);
        Fill fill;
        {
            engine::SideLane lane;
            QVERIFY(lane.HasThread());
            lane.Wait();  // nothing started: returns at once
            for (std::uint32_t round = 1; round <= 200; ++round) {
                fill.data = round % 2 ? &a : &b;
                fill.value = round;
                lane.Start(fill);
                lane.Wait();
                const std::vector<std::uint32_t>& done = round % 2 ? a : b;
                QVERIFY(std::all_of(done.begin(), done.end(), [&](std::uint32_t x) { return x == round; }));
            }
            fill.data = &a;
            fill.value = 7;
            lane.Start(fill);  // the destructor waits for it
        }
        QCOMPARE(fill.runs.load(), 201);
        QVERIFY(std::all_of(a.begin(), a.end(), [](std::uint32_t x) { return x == 7; }));
    }

    // Containers written by the jobs at every boundary size are, field by
    // field, what the independent reference (Python: hashlib, hmac,
    // cryptography) rebuilds from the password, the plain file and the
    // random fields; the format's chunk-by-chunk reader opens them; and the
    // decryption job restores them, and the chunk-by-chunk writer's
    // containers, to the same bytes.
    void sameBytesAsTheReferences_data() { AddFormatRows(); }
    void sameBytesAsTheReferences() {
        QFETCH(FormatVersion, format);
        const QString tag = QString::number(int(format));
        const QString plainDir = Folder("bytes-plain-" + tag), jobDir = Folder("bytes-job-" + tag);
        const QString serialDir = Folder("bytes-serial-" + tag), back = Folder("bytes-back-" + tag);
        QStringList inputs, serialContainers;
        const QList<qint64> sizes = BoundarySizes();
        for (int i = 0; i < sizes.size(); ++i) {
            const QString name = QString("f%1-%2").arg(i, 2, 10, QChar('0')).arg(sizes[i]);
            QVERIFY(WriteFile(plainDir + "/" + name, Pattern(sizes[i], unsigned(i + 1))));
            inputs << plainDir + "/" + name;
        }

        RecordingWindow encrypting;
        JobResult r = Encrypt(encrypting, inputs, jobDir, format);
        QCOMPARE(r.completed, int(sizes.size()));

        // The independent reference, once over every container.
        QFile list(dir.filePath("list-" + tag));
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& in : inputs) {
            const QString container = jobDir + "/" + QFileInfo(in).fileName() + ".sbk";
            list.write((QStringList {container, PASSWORD, in, "1252"}.join('\t') + "\n").toUtf8());
        }
        list.close();
        QByteArray output;
        QVERIFY2(RunReference(list.fileName(), output) == 0, output.constData());
        QCOMPARE(output.count("OK "), sizes.size());

        // The chunk-by-chunk reader opens the job's containers; the
        // chunk-by-chunk writer makes containers of the same files.
        engine::EncryptionKeys keys(format, engine::KDF_COST_MIN);
        QCOMPARE(keys.Begin(PASSWORD), engine::code::NONE);
        QCOMPARE(keys.Finish(), engine::code::NONE);
        for (const QString& in : inputs) {
            const QString name = QFileInfo(in).fileName();
            testio::Bytes plain;
            QCOMPARE(testio::DecryptBytes(S(jobDir + "/" + name + ".sbk"), PASSWORD, plain), engine::code::NONE);
            QVERIFY2(plain == testio::ReadAll(S(in)), qPrintable(name));
            QCOMPARE(testio::EncryptFile(keys, S(in), S(serialDir + "/" + name + ".sbk")), engine::code::NONE);
            serialContainers << serialDir + "/" + name + ".sbk";
        }

        // The decryption job restores both kinds.
        for (const QString& containerDir : {jobDir, serialDir}) {
            QStringList containers;
            for (const QString& in : inputs) containers << containerDir + "/" + QFileInfo(in).fileName() + ".sbk";
            RecordingWindow decrypting;
            r = Decrypt(decrypting, containers, back);
            QCOMPARE(r.completed, int(sizes.size()));
            for (const QString& in : inputs) {
                const QString name = QFileInfo(in).fileName();
                QVERIFY2(ReadFile(back + "/" + name) == ReadFile(in), qPrintable(containerDir + ": " + name));
            }
            QVERIFY(TemporaryLeftovers(back).isEmpty());
        }
    }

    // The known-answer containers, made outside our code, through the
    // decryption job.
    void knownAnswersThroughTheJob_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("password");
        QTest::newRow("legacy, empty") << "legacy_empty.sbk"
                                       << "plain_empty.bin" << PASSWORD;
        QTest::newRow("legacy, 1000 bytes") << "legacy_1000.sbk"
                                            << "plain_1000.bin" << PASSWORD;
        QTest::newRow("format 5, empty") << "v5_empty.sbk"
                                         << "plain_empty.bin" << PASSWORD;
        QTest::newRow("format 5, 1000 bytes") << "v5_1000.sbk"
                                              << "plain_1000.bin" << PASSWORD;
        QTest::newRow("format 5, Korean password") << "v5_ko_1000.sbk"
                                                   << "plain_1000.bin" << QString::fromUtf8("비밀번호 password");
    }
    void knownAnswersThroughTheJob() {
        QFETCH(QString, container);
        QFETCH(QString, plain);
        QFETCH(QString, password);
        const QString in = Folder("vectors-in"), out = Folder("vectors-out-" + container);
        QVERIFY(QFile::copy(QStringLiteral(SEALBROOK_VECTORS_DIR "/") + container, in + "/" + container));
        RecordingWindow window;
        window.password.Assign(password.toStdString());
        window.outputFolder = S(out + "/");
        const JobResult r = engine::DecryptFiles(window, {S(in + "/" + container)});
        QCOMPARE(r.completed, 1);
        QCOMPARE(ReadFile(out + "/" + QFileInfo(container).completeBaseName()),
                 ReadFile(QStringLiteral(SEALBROOK_VECTORS_DIR "/") + plain));
    }

    // With a clock that makes the 250 ms rule, the percentage rule and the
    // last chunk all count, the jobs refresh at exactly the chunks a chunk
    // loop refreshes at, with the same figures (percentages, elapsed time,
    // estimate).
    void refreshesAsAChunkLoop_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<uint>("clockStep");
        for (const FormatVersion f : {FormatVersion::Legacy, FormatVersion::V5}) {
            QTest::addRow("%s, long file, 37 ms a reading", FormatName(f)) << f << LONG_FILE << 37u;
            QTest::addRow("%s, long file, 3 ms a reading", FormatName(f)) << f << LONG_FILE << 3u;
            QTest::addRow("%s, two blocks, 1 ms a reading", FormatName(f)) << f << 2 * BLOCK << 1u;
        }
    }
    void refreshesAsAChunkLoop() {
        QFETCH(FormatVersion, format);
        QFETCH(qint64, size);
        QFETCH(uint, clockStep);
        const QString tag = QString("%1-%2-%3").arg(int(format)).arg(size).arg(clockStep);
        const QString data = Folder("refresh-" + tag), back = Folder("refresh-back-" + tag);
        QVERIFY(WriteFile(data + "/f", Pattern(size, 3)));

        RecordingWindow encrypting;
        QCOMPARE(Encrypt(encrypting, {data + "/f"}, data, format, SteppingClock(clockStep)).completed, 1);
        const auto expectedEncrypt =
            ChunkLoopRefreshes(engine::ProgressKind::Encryption, data + "/f", quint64(size), quint64(size), clockStep);
        QVERIFY(expectedEncrypt.size() >= 50);  // the comparison means something
        QCOMPARE(Describe(encrypting.progress), Describe(expectedEncrypt));

        const qint64 containerSize = QFileInfo(data + "/f.sbk").size();
        RecordingWindow decrypting;
        QCOMPARE(Decrypt(decrypting, {data + "/f.sbk"}, back, SteppingClock(clockStep)).completed, 1);
        const auto expectedDecrypt =
            ChunkLoopRefreshes(engine::ProgressKind::Decryption, data + "/f.sbk", quint64(containerSize),
                               quint64(containerSize - engine::CONTAINER_OVERHEAD), clockStep);
        QCOMPARE(Describe(decrypting.progress), Describe(expectedDecrypt));
        QCOMPARE(ReadFile(back + "/f"), ReadFile(data + "/f"));
    }

    // A cancel confirmed at the k-th refresh (every chunk refreshes) is
    // noticed there: no refresh after it, no output, the next file skipped.
    void cancelAtTheSameRefresh_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<int>("refresh");
        const int chunks = int((LONG_FILE + CHUNK - 1) / CHUNK);
        const int perBlock = int(engine::PIPELINE_BLOCK_CHUNKS);
        for (const FormatVersion f : {FormatVersion::Legacy, FormatVersion::V5}) {
            for (const bool decrypt : {false, true}) {
                const char* job = decrypt ? "decrypt" : "encrypt";
                for (const int k : {1, perBlock - 1, perBlock, perBlock + 1, 2 * perBlock + 5, chunks - 1, chunks})
                    QTest::addRow("%s, %s, refresh %d", FormatName(f), job, k) << f << decrypt << k;
            }
        }
    }
    void cancelAtTheSameRefresh() {
        QFETCH(FormatVersion, format);
        QFETCH(bool, decrypt);
        QFETCH(int, refresh);
        const QString tag = QString("%1-%2-%3").arg(int(format)).arg(decrypt).arg(refresh);
        const QString data = Folder("cancel-" + tag), out = Folder("cancel-out-" + tag);
        QVERIFY(WriteFile(data + "/a", Pattern(LONG_FILE, 5)));
        QVERIFY(WriteFile(data + "/b", "second"));
        if (decrypt) {
            QVERIFY(!LongContainer(format, 5, data, "a").isEmpty());
            QVERIFY(!LongContainer(format, 6, data, "b").isEmpty());
        }
        const QString first = decrypt ? data + "/a.sbk" : data + "/a";
        const QString second = decrypt ? data + "/b.sbk" : data + "/b";
        const qint64 firstSize = QFileInfo(first).size();

        RecordingWindow window;
        int refreshes = 0;
        window.onProgress = [&](RecordingWindow& w, const ProgressReport&) {
            if (++refreshes == refresh) w.cancelRequested.Set();
        };
        const JobResult r = decrypt ? Decrypt(window, {first, second}, out, SteppingClock(300))
                                    : Encrypt(window, {first, second}, out, format, SteppingClock(300));
        QVERIFY(r.cancelled);
        QCOMPARE(r.completed, 0);
        QCOMPARE(r.failed, 0);
        QCOMPARE(int(window.progress.size()), refresh);
        const auto expected =
            ChunkLoopRefreshes(decrypt ? engine::ProgressKind::Decryption : engine::ProgressKind::Encryption, first,
                               quint64(firstSize),
                               quint64(decrypt ? firstSize - engine::CONTAINER_OVERHEAD : firstSize), 300, refresh);
        // The loop shows every chunk of both files' worth: compare the first
        // file's refreshes (the loop reports one file of one).
        QCOMPARE(int(expected.size()), refresh);
        QCOMPARE(window.progress.back().filePercent, expected.back().filePercent);
        QCOMPARE(window.rowState[0], std::string("Processing"));
        QVERIFY(Entries(out).isEmpty());  // no output, no temporary file
        const auto tail = std::vector<std::string>(window.events.end() - 4, window.events.end());
        QCOMPARE(tail, (std::vector<std::string> {"counters 0 1 0", "started 1", "counters 0 0 0",
                                                  decrypt ? "finished 48" : "finished 47"}));
    }

    // A step that fails at chunk k (through the crypto seam) fails the file
    // there: k refreshes before it (every chunk refreshes), its code and
    // path, no output.
    void failureAtTheSameChunk_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<unsigned>("code");
        const int chunks = int((LONG_FILE + CHUNK - 1) / CHUNK);
        const int perBlock = int(engine::PIPELINE_BLOCK_CHUNKS);
        const QList<int> at = {0, perBlock - 1, perBlock, 2 * perBlock + 3, chunks - 2, chunks - 1};
        for (const FormatVersion f : {FormatVersion::Legacy, FormatVersion::V5}) {
            for (const int k : at) {
                QTest::addRow("%s, encrypt, digest at %d", FormatName(f), k)
                    << f << false << int(Step::HashChunk) << k << 1013u;
                QTest::addRow("%s, encrypt, cipher at %d", FormatName(f), k)
                    << f << false << int(Step::EncryptChunk) << k << 3018u;
                QTest::addRow("%s, decrypt, digest at %d", FormatName(f), k)
                    << f << true << int(Step::HashChunk) << k << 1013u;
                QTest::addRow("%s, decrypt, cipher at %d", FormatName(f), k)
                    << f << true << int(Step::DecryptChunk) << k << 1016u;
            }
        }
    }
    void failureAtTheSameChunk() {
        QFETCH(FormatVersion, format);
        QFETCH(bool, decrypt);
        QFETCH(int, step);
        QFETCH(int, chunk);
        QFETCH(unsigned, code);
        const QString tag = QString("%1-%2-%3-%4").arg(int(format)).arg(decrypt).arg(step).arg(chunk);
        const QString data = Folder("fail-" + tag), out = Folder("fail-out-" + tag);
        QVERIFY(WriteFile(data + "/a", Pattern(LONG_FILE, 7)));
        if (decrypt) {
            QVERIFY(!LongContainer(format, 7, data, "a").isEmpty());
            QVERIFY(WriteFile(out + "/a", "the user's old file"));
        } else {
            QVERIFY(WriteFile(out + "/a.sbk", "the user's old container"));
        }
        const QString input = decrypt ? data + "/a.sbk" : data + "/a";
        // Format 5 MACs the header once before the data.
        const unsigned before = format == FormatVersion::V5 && Step(step) == Step::HashChunk ? 1 : 0;
        RecordingWindow window;
        JobResult r;
        {
            engine::testing::ScopedStepFailure failure(Step(step), before + unsigned(chunk));
            r = decrypt ? Decrypt(window, {input}, out, SteppingClock(300))
                        : Encrypt(window, {input}, out, format, SteppingClock(300));
        }
        QCOMPARE(r.failed, 1);
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {code});
        QCOMPARE(window.failures[0].second.path, S(input));
        QCOMPARE(int(window.progress.size()), chunk);
        QCOMPARE(Entries(out), QStringList {decrypt ? "a" : "a.sbk"});
        QCOMPARE(ReadFile(out + (decrypt ? "/a" : "/a.sbk")),
                 QByteArray(decrypt ? "the user's old file" : "the user's old container"));
    }

    // Output writes that fail as on a full disk fail the chunk whose write
    // filled the stream buffer that could not be written: the refreshes
    // before it are those of a chunk loop.
    void writeFailureAtTheSameChunk_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<qint64>("limit");
        for (const FormatVersion f : {FormatVersion::Legacy, FormatVersion::V5}) {
            for (const bool decrypt : {false, true}) {
                for (const qint64 limit : {qint64(100000), 2 * STREAM, 3 * STREAM + 5000}) {
                    QTest::addRow("%s, %s, limit %lld", FormatName(f), decrypt ? "decrypt" : "encrypt",
                                  static_cast<long long>(limit))
                        << f << decrypt << limit;
                }
            }
        }
    }
    void writeFailureAtTheSameChunk() {
        QFETCH(FormatVersion, format);
        QFETCH(bool, decrypt);
        QFETCH(qint64, limit);
        const QString tag = QString("%1-%2-%3").arg(int(format)).arg(decrypt).arg(limit);
        const QString data = Folder("full-" + tag), out = Folder("full-out-" + tag);
        QVERIFY(WriteFile(data + "/a", Pattern(4 * BLOCK + 100, 9)));
        if (decrypt) {
            RecordingWindow maker;
            QCOMPARE(Encrypt(maker, {data + "/a"}, data, format).completed, 1);
        }
        const QString input = decrypt ? data + "/a.sbk" : data + "/a";
        RecordingWindow window;
        JobResult r;
        {
            FileSizeLimit fileSizeLimit {static_cast<rlim_t>(limit)};
            QVERIFY(fileSizeLimit.ok());
            r = decrypt ? Decrypt(window, {input}, out, SteppingClock(300))
                        : Encrypt(window, {input}, out, format, SteppingClock(300));
        }
        QCOMPARE(r.failed, 1);
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {decrypt ? 3003u : 3016u});
        QCOMPARE(window.failures[0].second.path, S(decrypt ? out + "/a" : out + "/a.sbk"));
        const qint64 dataOffset = decrypt ? 0 : qint64(engine::CIPHERTEXT_OFFSET);
        QCOMPARE(qint64(window.progress.size()), ChunkOfFailingFlush(limit, dataOffset));
        QVERIFY(Entries(out).isEmpty());
    }

    // An input that shrinks while it is read: the read code with the input
    // path, after some refreshes, and no output.
    void inputShrinksWhileRead_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<bool>("decrypt");
        for (const FormatVersion f : {FormatVersion::Legacy, FormatVersion::V5}) {
            QTest::addRow("%s, encrypt", FormatName(f)) << f << false;
            QTest::addRow("%s, decrypt", FormatName(f)) << f << true;
        }
    }
    void inputShrinksWhileRead() {
        QFETCH(FormatVersion, format);
        QFETCH(bool, decrypt);
        const QString tag = QString("%1-%2").arg(int(format)).arg(decrypt);
        const QString data = Folder("shrink-" + tag), out = Folder("shrink-out-" + tag);
        QVERIFY(WriteFile(data + "/a", Pattern(8 * BLOCK, 11)));
        if (decrypt) {
            RecordingWindow maker;
            QCOMPARE(Encrypt(maker, {data + "/a"}, data, format).completed, 1);
        }
        const QString input = decrypt ? data + "/a.sbk" : data + "/a";
        RecordingWindow window;
        window.onProgress = [&](RecordingWindow&, const ProgressReport& report) {
            if (report.filePercent >= 1) QVERIFY(::truncate(QFile::encodeName(input).constData(), 1000) == 0);
        };
        const JobResult r = decrypt ? Decrypt(window, {input}, out, SteppingClock(300))
                                    : Encrypt(window, {input}, out, format, SteppingClock(300));
        QCOMPARE(r.failed, 1);
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {decrypt ? 3025u : 3004u});
        QCOMPARE(window.failures[0].second.path, S(input));
        QVERIFY(window.progress.size() > 1);
        QVERIFY(window.progress.back().filePercent < 100);
        QVERIFY(Entries(out).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJobPipeline)
#include "tst_jobpipeline.moc"
