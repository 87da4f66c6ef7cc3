/*
 * Runs the file-encryption job end to end against real files in one temporary directory. Each test
 * writes inputs and runs engine::EncryptFiles through a RecordingWindow that answers the prompts
 * and records every callback. It then checks the files left behind, the job's counts, the recorded
 * events and, by decrypting with DecryptFiles, that the containers give back the original bytes.
 * Tests that do not depend on the format get one data row per container format. Failures come from
 * a scoped file size limit and from ScopedStepFailure, which makes one named crypto step fail
 * while it is in scope.
 */
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/StagedOutput.h"

using namespace jobtest;
using engine::FormatVersion;
using engine::JobOptions;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

// Without this declaration FormatVersion could not be used as a QTest data column or fetched with
// QFETCH.
Q_DECLARE_METATYPE(engine::FormatVersion)

namespace {

// Both Encrypt and Restore set this one password, so a round trip only opens if the container
// holds what the job derived from it.
constexpr char PASSWORD[] = "correct horse";

// Keeps the list's order; the job numbers its rows in this order, so the second input is row 1 in
// the window's records.
std::vector<std::string> Paths(const QStringList& list) {
    std::vector<std::string> v;
    for (const auto& p : list) v.push_back(S(p));
    return v;
}

// The jobs behave alike in every format: tests that do not depend on the
// format run once per format.
void AddFormatRows() {
    // The column is named "format" because every test whose _data calls this fetches it with
    // QFETCH(FormatVersion, format).
    QTest::addColumn<FormatVersion>("format");
    QTest::newRow("legacy") << FormatVersion::Legacy;
    QTest::newRow("format 5") << FormatVersion::V5;
    QTest::newRow("format 6") << FormatVersion::V6;
}

// The job reads the password and the output folder text from the window, so both are set before
// each call. The folder text is passed exactly as given, so callers include the trailing separator
// themselves.
JobResult Encrypt(RecordingWindow& window, const QStringList& inputs, const QString& folderText,
                  const JobOptions& options = QuickOptions()) {
    // Set fresh on each call because a finished job leaves the window's password empty, as
    // twoFilesRoundTrip checks.
    window.password.Assign(PASSWORD);
    window.outputFolder = S(folderText);
    return engine::EncryptFiles(window, Paths(inputs), options);
}

// Decrypts a container into `folder` and returns the plain bytes (empty and
// a failed QVERIFY-visible result when it does not open).
QByteArray Restore(const QString& container, const QString& folder, bool* ok = nullptr) {
    // A new window for each restore keeps its prompts and records apart from the encryption's
    // window.
    RecordingWindow window;
    window.password.Assign(PASSWORD);
    // WithSeparator makes the decrypted file land inside folder; the folder text is otherwise
    // joined to the file name as it stands.
    window.outputFolder = S(WithSeparator(folder));
    // Answers yes to every overwrite question, so a restore never stops on a file that already
    // exists.
    window.overwriteAnswer = [](const std::string&) { return true; };
    const JobResult r = engine::DecryptFiles(window, {S(container)});
    // ok is true only for exactly one completed file and no failure. The bytes below are read
    // whatever the result, so callers that care pass ok and check it.
    if (ok != nullptr) *ok = r.completed == 1 && r.failed == 0;
    QString name = QFileInfo(container).fileName();
    // For example, "a.txt.sbk" becomes "a.txt"; the container name must end in that four-character
    // suffix.
    name.chop(4);  // ".sbk"
    return ReadFile(WithSeparator(folder) + name);
}

}  // namespace

// All tests share the one temporary directory, so each picks its own subfolder, usually suffixed
// with the format number or the cost, to keep data rows apart.
class TestEncryptFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

private Q_SLOTS:
    // Stops the whole run early when the temporary directory could not be created.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Two files into their own folder: NAME.sbk beside them, originals kept,
    // a round trip gives the same bytes; the container has the size its format gives.
    void twoFilesRoundTrip_data() { AddFormatRows(); }
    void twoFilesRoundTrip() {
        QFETCH(FormatVersion, format);
        const QString data = Folder(QString("roundtrip-%1").arg(int(format)));
        const QByteArray a = Pattern(1000, 1), b = Pattern(700001, 2);  // b spans several stream buffers
        QVERIFY(WriteFile(data + "/a.txt", a));
        QVERIFY(WriteFile(data + "/b.doc", b));
        RecordingWindow window;
        JobOptions options = QuickOptions();
        options.writeFormat = format;
        // The folder text ends in "/", so each container is written beside its input as NAME.sbk.
        const JobResult r = Encrypt(window, {data + "/a.txt", data + "/b.doc"}, data + "/", options);
        QCOMPARE(r.completed, 2);
        QCOMPARE(r.failed, 0);
        QVERIFY(!r.setupFailed && !r.cancelled);
        // The exact listing shows that the originals are kept and that no staging file is left in
        // the folder.
        QCOMPARE(Entries(data), (QStringList {"a.txt", "a.txt.sbk", "b.doc", "b.doc.sbk"}));
        // Sizes are compared with ContainerBytes for the row's format, so any change to one
        // format's layout shows up here.
        QCOMPARE(QFileInfo(data + "/a.txt.sbk").size(), ContainerBytes(format, 1000));
        QCOMPARE(QFileInfo(data + "/b.doc.sbk").size(), ContainerBytes(format, 700001));
        QCOMPARE(ReadFile(data + "/a.txt"), a);
        QCOMPARE(window.rowState[0], std::string("Complete"));
        QCOMPARE(window.rowState[1], std::string("Complete"));
        // The three counters read as completed, remaining and failed, as the sequence in
        // unreadableInputs shows.
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {2, 0, 0}));
        // One end message per job, whatever the number of files.
        QCOMPARE(window.jobEnds, std::vector<messages::MessageId> {47});
        QVERIFY(window.password.empty());
        // The job's containers share salt and check value, not IV.
        const QByteArray ca = ReadFile(data + "/a.txt.sbk"), cb = ReadFile(data + "/b.doc.sbk");
        QCOMPARE(ca.mid(83, 80), cb.mid(83, 80));
        QVERIFY(ca.mid(67, 16) != cb.mid(67, 16));
        // Byte 3 of a container equals the numeric value of the format enum, so those values are
        // fixed by the file format.
        QCOMPARE(quint8(ca[3]), quint8(format));

        // A separate folder keeps the decrypted a.txt and b.doc from meeting the originals and
        // raising overwrite questions.
        const QString back = Folder(QString("roundtrip-back-%1").arg(int(format)));
        bool ok = false;
        QCOMPARE(Restore(data + "/a.txt.sbk", back, &ok), a);
        QVERIFY(ok);
        QCOMPARE(Restore(data + "/b.doc.sbk", back, &ok), b);
        QVERIFY(ok);
    }

    // Without a format named, new containers are format 6 with the job's
    // scrypt cost.
    void formatSixByDefault() {
        const QString data = Folder("default-format");
        QVERIFY(WriteFile(data + "/a", "abc"));
        RecordingWindow window;
        // QuickOptions() with no format set, so the header below is the default one.
        QCOMPARE(Encrypt(window, {data + "/a"}, data + "/").completed, 1);
        const QByteArray c = ReadFile(data + "/a.sbk");
        // The first seven bytes must match this fixed sequence exactly.
        QCOMPARE(c.left(7), QByteArray("SBK\x06\x01\x0a\x10", 7));
        // Checked on a plain JobOptions too, so the default does not depend on what QuickOptions
        // sets.
        QCOMPARE(JobOptions().writeFormat, FormatVersion::V6);
        // The program's jobs take the real cost.
        QCOMPARE(int(JobOptions().kdfCost), 18);
    }

    // The options' scrypt cost is what each new container stores, and the
    // containers open. A cost readers would refuse ends the set-up with 1002
    // and touches no file; legacy containers take no cost.
    void kdfCostFromOptions_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("cost");
        QTest::addColumn<bool>("accepted");
        const FormatVersion legacy = FormatVersion::Legacy, v5 = FormatVersion::V5;
        // The bounds rows follow engine::KDF_COST_MIN and KDF_COST_MAX, so the test tracks any
        // change to the accepted range.
        QTest::newRow("lowest") << v5 << int(engine::KDF_COST_MIN) << true;
        QTest::newRow("11") << v5 << 11 << true;
        QTest::newRow("below the lowest") << v5 << int(engine::KDF_COST_MIN) - 1 << false;
        QTest::newRow("above the highest") << v5 << int(engine::KDF_COST_MAX) + 1 << false;
        QTest::newRow("zero") << v5 << 0 << false;
        // Legacy containers store no cost, so even 0 is accepted there.
        QTest::newRow("legacy, zero") << legacy << 0 << true;
    }
    void kdfCostFromOptions() {
        QFETCH(FormatVersion, format);
        QFETCH(int, cost);
        QFETCH(bool, accepted);
        const QString data = Folder(QString("cost-%1-%2").arg(int(format)).arg(cost));
        QVERIFY(WriteFile(data + "/a", "abc"));
        QVERIFY(WriteFile(data + "/b", Pattern(3000)));
        RecordingErrorBoxes boxes;
        RecordingWindow window;
        JobOptions options = QuickOptions(format);
        options.kdfCost = std::uint8_t(cost);
        const JobResult r = Encrypt(window, {data + "/a", data + "/b"}, data + "/", options);
        // A refused cost fails in set-up, before any file is opened: exactly one error box appears
        // and the listing holds only the two inputs.
        if (!accepted) {
            QVERIFY(r.setupFailed);
            QCOMPARE(boxes.texts.size(), std::size_t(1));
            QVERIFY(QString::fromStdString(boxes.texts[0]).startsWith("Error(1002)"));
            QCOMPARE(Entries(data), (QStringList {"a", "b"}));
            return;
        }
        QCOMPARE(r.completed, 2);
        QVERIFY(boxes.texts.empty());
        for (const char* name : {"a", "b"}) {
            const QByteArray c = ReadFile(data + "/" + name + ".sbk");
            // Only format 5 rows read the stored cost at KDF_COST_OFFSET; legacy containers have
            // no such byte.
            if (format == FormatVersion::V5) QCOMPARE(int(quint8(c.at(engine::KDF_COST_OFFSET))), cost);
            bool ok = false;
            // Both containers of a row restore into one folder named by the cost; their names
            // differ, so they do not collide.
            QCOMPARE(Restore(data + "/" + name + ".sbk", Folder(QString("cost-back-%1").arg(cost)), &ok),
                     ReadFile(data + "/" + name));
            QVERIFY(ok);
        }
    }

    // The folder text is used as it stands: without a separator the file
    // name is appended to it directly.
    void folderWithoutSeparator() {
        const QString data = Folder("nosep");
        QVERIFY(WriteFile(data + "/a.txt", "abc"));
        RecordingWindow window;
        // With "…/out" as the folder text, the container name is "out" + "a.txt.sbk", giving
        // data/outa.txt.sbk.
        const JobResult r = Encrypt(window, {data + "/a.txt"}, data + "/out");
        QCOMPARE(r.completed, 1);
        QVERIFY(QFile::exists(data + "/outa.txt.sbk"));
    }

    // An empty file has no data to refresh on; it completes whole: one
    // refresh at its end with its bar and the job at 100 %.
    void emptyFileGives195BytesAndCountsWhole_data() { AddFormatRows(); }
    void emptyFileGives195BytesAndCountsWhole() {
        QFETCH(FormatVersion, format);
        const QString data = Folder(QString("empty-%1").arg(int(format)));
        QVERIFY(WriteFile(data + "/e", ""));
        RecordingWindow window;
        const JobResult r = Encrypt(window, {data + "/e"}, data + "/", QuickOptions(format));
        QCOMPARE(r.completed, 1);
        // The expected size comes from ContainerBytes(format, 0), so the row's format decides it.
        QCOMPARE(QFileInfo(data + "/e.sbk").size(), ContainerBytes(format, 0));
        // Exactly one progress event, although no data was read.
        QCOMPARE(window.Count("progress"), 1);
        QCOMPARE(window.progress.back().filePercent, 100u);
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(100));
        QCOMPARE(window.rowState[0], std::string("Complete"));
        // ok is not passed here; the empty restored file is compared with an empty array.
        QCOMPARE(Restore(data + "/e.sbk", Folder(QString("empty-back-%1").arg(int(format)))), QByteArray());
    }

    void tenByteFileRefreshesOnce_data() { AddFormatRows(); }
    void tenByteFileRefreshesOnce() {
        QFETCH(FormatVersion, format);
        const QString data = Folder(QString("ten-%1").arg(int(format)));
        QVERIFY(WriteFile(data + "/t", "0123456789"));
        RecordingWindow window;
        Encrypt(window, {data + "/t"}, data + "/", QuickOptions(format));
        QCOMPARE(window.progress.size(), std::size_t(1));
        QCOMPARE(window.progress[0].filePercent, 100u);
        QCOMPARE(window.progress[0].overallPercent, std::uint64_t(100));
        QCOMPARE(window.progress[0].titleId, messages::MessageId(45));
        // Rows count from 0. The single refresh, "progress 0 100 100" (row, file percent, overall
        // percent), falls between started and completed, and the counters follow.
        QCOMPARE(window.events, (std::vector<std::string> {"started 0", "progress 0 100 100", "completed 0",
                                                           "counters 1 0 0", "finished 47"}));
    }

    // Four files, the second one missing: the last refreshes show 25, 50
    // (file 3) and 75; the failure adds nothing.
    void overallPercentWithAFailure_data() { AddFormatRows(); }
    void overallPercentWithAFailure() {
        QFETCH(FormatVersion, format);
        const QString data = Folder(QString("four-%1").arg(int(format)));
        // File 2 is never written, so opening it fails.
        for (const char* n : {"1", "3", "4"}) QVERIFY(WriteFile(data + "/" + n, Pattern(3000)));
        RecordingWindow window;
        const JobResult r =
            Encrypt(window, {data + "/1", data + "/2", data + "/3", data + "/4"}, data + "/", QuickOptions(format));
        QCOMPARE(r.completed, 3);
        QCOMPARE(r.failed, 1);
        std::vector<std::uint64_t> lastOverall;
        // Keeps the last overall value seen on each successful row. The values fit 100 × (files
        // completed before + this file's share) / 4: row 2 gives 100 × (1 + 1) / 4 = 50.
        for (int row : {0, 2, 3}) {
            std::uint64_t last = 0;
            for (const auto& p : window.progress)
                if (p.row == row) last = p.overallPercent;
            lastOverall.push_back(last);
        }
        QCOMPARE(lastOverall, (std::vector<std::uint64_t> {25, 50, 75}));
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {3000});
        QCOMPARE(window.failures[0].second.path, S(data + "/2"));
        // The message and the input path are joined by "\r\n".
        QCOMPARE(window.failureTexts[0], "Error(3000): Unable to open the input file\r\n" + S(data + "/2"));
        QCOMPARE(window.rowState[1], std::string("Failure"));
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {3, 0, 1}));
    }

    // An input that cannot be read (missing, or a folder) fails with 3000;
    // the next file is still done.
    void unreadableInputs() {
        const QString data = Folder("unreadable");
        QVERIFY(WriteFile(data + "/ok", "fine"));
        // A folder passed as an input fails to open with the same 3000 as a missing file.
        QDir().mkpath(data + "/folder");
        RecordingWindow window;
        const JobResult r = Encrypt(window, {data + "/missing", data + "/folder", data + "/ok"}, data + "/");
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {3000, 3000}));
        QCOMPARE(r.completed, 1);
        QVERIFY(QFile::exists(data + "/ok.sbk"));
        QVERIFY(!QFile::exists(data + "/missing.sbk"));
        QVERIFY(!QFile::exists(data + "/folder.sbk"));
        // One counters refresh per file: both failures raise failed while remaining drops, then
        // the last file raises completed.
        QCOMPARE(window.counters, (std::vector<RecordingWindow::Counters> {{0, 2, 1}, {0, 1, 2}, {1, 0, 2}}));
    }

    void missingOutputFolder() {
        const QString data = Folder("nofolder");
        QVERIFY(WriteFile(data + "/a", "x"));
        RecordingWindow window;
        const JobResult r = Encrypt(window, {data + "/a"}, data + "/gone/");
        QCOMPARE(r.failed, 1);
        // 3001 reports the output path it could not create, unlike 3000, which reports the input
        // path.
        QCOMPARE(window.failures[0].second, (engine::PERROR_TYPES_T {3001, S(data + "/gone/a.sbk")}));
        // No container and no staging file is left in data.
        QCOMPARE(Entries(data), QStringList {"a"});
    }

    // Keeping the existing container: untouched, 100 % and "Complete",
    // counted complete, no counter refresh of its own.
    void overwriteDeclined() {
        const QString data = Folder("declined");
        QVERIFY(WriteFile(data + "/a.txt", "new"));
        QVERIFY(WriteFile(data + "/a.txt.sbk", "old container"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return false; };
        const JobResult r = Encrypt(window, {data + "/a.txt"}, data + "/");
        // The question carries the container's file name only, not its full path.
        QCOMPARE(window.questions, std::vector<std::string> {"a.txt.sbk"});
        QCOMPARE(ReadFile(data + "/a.txt.sbk"), QByteArray("old container"));
        QCOMPARE(r.completed, 1);
        QCOMPARE(window.rowProgress[0], 100u);
        QCOMPARE(window.rowState[0], std::string("Complete"));
        QCOMPARE(window.skips.size(), std::size_t(1));
        // The skip is reported with the job's overall progress at 100.
        QCOMPARE(window.skips[0].overallPercent, std::uint64_t(100));
        // A declined overwrite produces no counters event at all.
        QCOMPARE(window.Count("counters"), 0);
        // No staging file is left although nothing was written.
        QVERIFY(TemporaryLeftovers(data).isEmpty());
    }

    void overwriteAccepted() {
        const QString data = Folder("accepted");
        QVERIFY(WriteFile(data + "/a.txt", "new contents"));
        QVERIFY(WriteFile(data + "/a.txt.sbk", "old container"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        const JobResult r = Encrypt(window, {data + "/a.txt"}, data + "/");
        QCOMPARE(r.completed, 1);
        // 12 is the length of "new contents"; the default format here is 6.
        QCOMPARE(QFileInfo(data + "/a.txt.sbk").size(), qint64(engine::Format6ContainerSize(12)));
        QCOMPARE(Restore(data + "/a.txt.sbk", Folder("accepted-back")), QByteArray("new contents"));
        QCOMPARE(Entries(data), (QStringList {"a.txt", "a.txt.sbk"}));
    }

    // Same file name from two folders: the second meets the first one's
    // container and asks.
    void sameNameInputs() {
        const QString one = Folder("same/one"), two = Folder("same/two"), out = Folder("same/out");
        QVERIFY(WriteFile(one + "/a.txt", "first"));
        QVERIFY(WriteFile(two + "/a.txt", "second"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        const JobResult r = Encrypt(window, {one + "/a.txt", two + "/a.txt"}, out + "/");
        QCOMPARE(r.completed, 2);
        // Only the second input asks: the first writes into the empty out folder without a
        // question.
        QCOMPARE(window.questions, std::vector<std::string> {"a.txt.sbk"});
        // The restored bytes are "second", so the accepted overwrite replaced the first container.
        QCOMPARE(Restore(out + "/a.txt.sbk", Folder("same/back")), QByteArray("second"));
    }

    // Writes that fail as on a full disk: in the middle of the data (3016)
    // or when the last buffer is written at the end (3017). No temporary
    // file remains and the container the user agreed to replace is intact.
    void fullDisk_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("size");
        QTest::addColumn<unsigned>("code");
        for (const FormatVersion format : {FormatVersion::Legacy, FormatVersion::V5}) {
            const char* name = format == FormatVersion::V5 ? "format 5" : "legacy";
            // 1000000 bytes fails with 3016 under the 100000-byte limit below; 200000 bytes fails
            // only at the end, with 3017.
            QTest::addRow("%s, while writing the data", name) << format << 1000000 << 3016u;
            QTest::addRow("%s, at the end", name) << format << 200000 << 3017u;
        }
    }
    void fullDisk() {
        QFETCH(FormatVersion, format);
        QFETCH(int, size);
        QFETCH(unsigned, code);
        const QString data = Folder(QString("full-%1-%2").arg(size).arg(int(format)));
        QVERIFY(WriteFile(data + "/big", Pattern(size)));
        QVERIFY(WriteFile(data + "/big.sbk", "precious old container"));
        QVERIFY(WriteFile(data + "/small", "tiny"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        JobResult r;
        {
            // The limit holds only inside this block, so the checks below and the later tests run
            // without it.
            FileSizeLimit limit(100000);
            QVERIFY(limit.ok());
            r = Encrypt(window, {data + "/big", data + "/small"}, data + "/", QuickOptions(format));
        }
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {code});
        // The failure names the container path, not the input.
        QCOMPARE(window.failures[0].second.path, S(data + "/big.sbk"));
        QCOMPARE(r.completed, 1);  // the next file is still done
        // The user agreed to replace big.sbk, yet after the failure it still holds its old bytes.
        QCOMPARE(ReadFile(data + "/big.sbk"), QByteArray("precious old container"));
        QVERIFY(TemporaryLeftovers(data).isEmpty());
        QVERIFY(QFile::exists(data + "/small.sbk"));
    }

    // A confirmed cancel during file 2 of 4: its temporary file goes, files 3
    // and 4 are not opened, the job ends normally.
    void cancelDuringSecondOfFour_data() { AddFormatRows(); }
    void cancelDuringSecondOfFour() {
        QFETCH(FormatVersion, format);
        // The named temporary file, so that it can be seen while written.
        engine::StagedOutput::SetStaging(engine::StagedOutput::Staging::NamedOnly);
        const auto restore =
            qScopeGuard([] { engine::StagedOutput::SetStaging(engine::StagedOutput::Staging::Automatic); });
        const QString data = Folder(QString("cancel-%1").arg(int(format)));
        // 20000 bytes each, so file 2 gets several refreshes and passes 50 %.
        for (const char* n : {"1", "2", "3", "4"}) QVERIFY(WriteFile(data + "/" + n, Pattern(20000)));
        // An existing 2.sbk shows that the cancelled replacement leaves it as it was.
        QVERIFY(WriteFile(data + "/2.sbk", "old 2"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        QStringList seenWhileRunning;
        window.onProgress = [&](RecordingWindow& w, const engine::ProgressReport& report) {
            // fileIndex 2 is the second input, while event rows count from 0: rowState[1] is that
            // same file.
            if (report.fileIndex == 2 && report.filePercent >= 50) {
                seenWhileRunning = TemporaryLeftovers(data);
                // The cancel is set from inside the progress callback, while file 2's temporary
                // file is still on disk.
                w.cancelRequested.Set();
            }
        };
        std::uint32_t now = 0;
        JobOptions options = QuickOptions(format);
        // The clock starts at 0 and moves 300 per read (300, 600, …), so the refresh at 50 % of
        // file 2 is sure to come.
        options.ticks = [&now] { return now += 300; };  // every chunk is refreshed
        const JobResult r = Encrypt(window, {data + "/1", data + "/2", data + "/3", data + "/4"}, data + "/", options);
        QVERIFY(r.cancelled);
        QVERIFY(!r.setupFailed);
        QCOMPARE(r.completed, 1);
        QCOMPARE(r.failed, 0);
        // Exactly one staging file was seen while file 2 was being written, a dot-prefixed name
        // built from the container's name.
        QCOMPARE(seenWhileRunning.size(), 1);
        QVERIFY(seenWhileRunning[0].startsWith(".2.sbk.partial-"));
        // After the cancel the staging file is gone and files 3 and 4 have no containers.
        QCOMPARE(Entries(data), (QStringList {"1", "1.sbk", "2", "2.sbk", "3", "4"}));
        QCOMPARE(ReadFile(data + "/2.sbk"), QByteArray("old 2"));
        // The row of the cancelled file stays "Processing"; the later ones
        // are only started and counted.
        QCOMPARE(window.rowState[1], std::string("Processing"));
        QCOMPARE(window.questions, std::vector<std::string> {"2.sbk"});
        // The last six events: rows 2 and 3 are only started, and remaining drops 2, 1, 0 while
        // completed stays 1.
        const auto tail = std::vector<std::string>(window.events.end() - 6, window.events.end());
        QCOMPARE(tail, (std::vector<std::string> {"counters 1 2 0", "started 2", "counters 1 1 0", "started 3",
                                                  "counters 1 0 0", "finished 47"}));
        QCOMPARE(window.jobEnds, std::vector<messages::MessageId> {47});
    }

    // A failing set-up ends the job with the message alone, touches no
    // file and leaves the password as it was.
    void setupFailure_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("step");
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<bool>("passwordEmptied");
        using engine::testing::Step;
        const FormatVersion legacy = FormatVersion::Legacy, v5 = FormatVersion::V5;
        // Each row maps an injected step to its error code. Only the legacy hash value step comes
        // late enough that the password is already emptied.
        QTest::newRow("legacy, provider") << legacy << int(Step::AcquireProvider) << 1000u << false;
        QTest::newRow("legacy, password hash") << legacy << int(Step::CreatePasswordHash) << 1001u << false;
        QTest::newRow("legacy, password bytes") << legacy << int(Step::HashPasswordBytes) << 1002u << false;
        QTest::newRow("legacy, salt") << legacy << int(Step::GenerateSalt) << 1003u << false;
        QTest::newRow("legacy, hash value") << legacy << int(Step::HashValueRead) << 1007u << true;
        QTest::newRow("format 5, provider") << v5 << int(Step::AcquireProvider) << 1000u << false;
        QTest::newRow("format 5, salt") << v5 << int(Step::GenerateSalt) << 1003u << false;
        QTest::newRow("format 5, key derivation") << v5 << int(Step::HashPasswordBytes) << 1002u << false;
    }
    void setupFailure() {
        QFETCH(FormatVersion, format);
        QFETCH(int, step);
        QFETCH(unsigned, code);
        QFETCH(bool, passwordEmptied);
        const QString data = Folder(QString("setup-%1-%2").arg(step).arg(int(format)));
        QVERIFY(WriteFile(data + "/a", "x"));
        RecordingErrorBoxes boxes;
        RecordingWindow window;
        // The sentinel tells a hand-off called with an empty list apart from no call at all.
        std::vector<std::string> mailed {"sentinel"};
        JobOptions options = QuickOptions(format);
        options.mailHandOff = [&](std::vector<std::string> list) { mailed = std::move(list); };
        JobResult r;
        {
            // The injected failure ends with this block, before the checks run.
            engine::testing::ScopedStepFailure failure(static_cast<engine::testing::Step>(step));
            r = Encrypt(window, {data + "/a"}, data + "/", options);
        }
        QVERIFY(r.setupFailed);
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        QVERIFY(QString::fromStdString(boxes.texts[0]).startsWith(QString("Error(%1)").arg(code)));
        // Only the job's end event: no row is started and no counters are sent.
        QCOMPARE(window.events, std::vector<std::string> {"finished 47"});
        QCOMPARE(Entries(data), QStringList {"a"});
        QCOMPARE(window.password.empty(), passwordEmptied);
        // The sentinel is gone, so the hand-off was called with an empty list.
        QVERIFY(mailed.empty());  // the hand-off still runs, with nothing
    }

    // A failing step of one file: its code and path, no output left, the
    // next file done.
    void fileStepFailure_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("step");
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<bool>("outputPath");
        using engine::testing::Step;
        for (const FormatVersion format : {FormatVersion::Legacy, FormatVersion::V5}) {
            const char* name = format == FormatVersion::V5 ? "format 5" : "legacy";
            QTest::addRow("%s, key", name) << format << int(Step::DeriveKey) << 1008u << false;
            QTest::addRow("%s, iv", name) << format << int(Step::GenerateIv) << 1010u << false;
            QTest::addRow("%s, data digest", name) << format << int(Step::CreateDataDigest) << 1001u << false;
            QTest::addRow("%s, hash chunk", name) << format << int(Step::HashChunk) << 1013u << false;
            QTest::addRow("%s, encrypt chunk", name) << format << int(Step::EncryptChunk) << 3018u << false;
        }
        // Legacy: the SHA-1 digest is encrypted as a message of its own.
        QTest::newRow("legacy, encrypt digest") << FormatVersion::Legacy << int(Step::EncryptDigest) << 3019u << true;
        // Format 5: the MAC's value (the counterpart of reading the digest).
        QTest::newRow("format 5, MAC value") << FormatVersion::V5 << int(Step::HashValueRead) << 1007u << false;
    }
    void fileStepFailure() {
        QFETCH(FormatVersion, format);
        QFETCH(int, step);
        QFETCH(unsigned, code);
        QFETCH(bool, outputPath);
        const QString data = Folder(QString("step-%1-%2").arg(step).arg(int(format)));
        QVERIFY(WriteFile(data + "/a", Pattern(5000)));
        RecordingWindow window;
        JobResult r;
        {
            // The failure is injected for the one file only while the job runs.
            engine::testing::ScopedStepFailure failure(static_cast<engine::testing::Step>(step));
            r = Encrypt(window, {data + "/a"}, data + "/", QuickOptions(format));
        }
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {code});
        QCOMPARE(window.failures[0].second.path, S(outputPath ? data + "/a.sbk" : data + "/a"));
        QCOMPARE(window.rowState[0], std::string("Failure"));
        // After each failing step the folder holds just the input.
        QCOMPARE(Entries(data), QStringList {"a"});
        QCOMPARE(r.failed, 1);
    }

    // "-x": the containers that exist at the end, in the job's order.
    void mailListInOrder() {
        const QString data = Folder("mail");
        // Each file's content is its own name.
        for (const char* n : {"a", "b", "c"}) QVERIFY(WriteFile(data + "/" + n, n));
        // The default RecordingWindow declines the overwrite, so this b.sbk is kept as it is.
        QVERIFY(WriteFile(data + "/b.sbk", "kept"));
        std::vector<std::string> mailed;
        int calls = 0;
        JobOptions options = QuickOptions();
        options.mailHandOff = [&](std::vector<std::string> list) {
            mailed = std::move(list);
            ++calls;
        };
        RecordingWindow window;  // keeps b.sbk
        Encrypt(window, {data + "/a", data + "/b", data + "/missing", data + "/c"}, data + "/", options);
        // The hand-off runs exactly once, at the end of the job.
        QCOMPARE(calls, 1);
        // The kept b.sbk counts as existing, the missing input adds nothing, and the order follows
        // the inputs.
        QCOMPARE(mailed, (std::vector<std::string> {S(data + "/a.sbk"), S(data + "/b.sbk"), S(data + "/c.sbk")}));
        QCOMPARE(window.events.back(), std::string("finished 47"));
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestEncryptFiles)
#include "tst_encryptfiles.moc"
