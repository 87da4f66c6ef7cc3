#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/crypto/TestSeam.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"

using namespace jobtest;
using engine::FormatVersion;
using engine::JobOptions;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

Q_DECLARE_METATYPE(engine::FormatVersion)

namespace {

constexpr char PASSWORD[] = "correct horse";

// Encrypts `plain` into `folder/NAME.sbk` (through a scratch file) and
// returns the container's path.
QString MakeContainer(const QString& folder, const QString& name, const QByteArray& plain,
                      FormatVersion format = FormatVersion::V5) {
    QTemporaryDir scratch;
    const QString source = scratch.filePath(name);
    WriteFile(source, plain);
    RecordingWindow window;
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    engine::EncryptFiles(window, {S(source)}, QuickOptions(format));
    return WithSeparator(folder) + name + ".sbk";
}

// The jobs behave alike in every format: tests that do not depend on the
// format run once per format.
void AddFormatRows() {
    QTest::addColumn<FormatVersion>("format");
    QTest::newRow("legacy") << FormatVersion::Legacy;
    QTest::newRow("format 5") << FormatVersion::V5;
    QTest::newRow("format 6") << FormatVersion::V6;
}

JobResult Decrypt(RecordingWindow& window, const QStringList& inputs, const QString& folderText,
                  const char* password = PASSWORD, const JobOptions& options = {}) {
    window.password.Assign(password);
    window.outputFolder = S(folderText);
    std::vector<std::string> paths;
    for (const auto& p : inputs) paths.push_back(S(p));
    return engine::DecryptFiles(window, paths, options);
}

}  // namespace

class TestDecryptFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The output is named after the container without its last extension,
    // whatever that is; a name without a dot stays whole.
    void outputNames_data() {
        QTest::addColumn<QString>("containerName");
        QTest::addColumn<QString>("plainName");
        QTest::newRow("two extensions") << "report.pdf.sbk"
                                        << "report.pdf";
        QTest::newRow("one extension") << "photo.sbk"
                                       << "photo";
        QTest::newRow("other extension") << "photo.bak"
                                         << "photo";
        QTest::newRow("no dot") << "notes"
                                << "notes";
    }
    void outputNames() {
        QFETCH(QString, containerName);
        QFETCH(QString, plainName);
        const QString in = Folder("names-in"), out = Folder("names-out-" + plainName);
        const QString made = MakeContainer(in, "scratch", "plain text");
        QVERIFY(QFile::rename(made, in + "/" + containerName));
        RecordingWindow window;
        const JobResult r = Decrypt(window, {in + "/" + containerName}, out + "/");
        QCOMPARE(r.completed, 1);
        QCOMPARE(Entries(out), QStringList {plainName});
        QCOMPARE(ReadFile(out + "/" + plainName), QByteArray("plain text"));
        QVERIFY(QFile::exists(in + "/" + containerName));  // never changed
        QFile::remove(in + "/" + containerName);
    }

    // The wrong password for every container: told once (one box with 1017,
    // no file named), before any plain byte; each row failed without a box
    // of its own; no output at all.
    void wrongPassword_data() { AddFormatRows(); }
    void wrongPassword() {
        QFETCH(FormatVersion, format);
        const QString in = Folder(QString("wrong-in-%1").arg(int(format)));
        const QString out = Folder(QString("wrong-out-%1").arg(int(format)));
        const QString a = MakeContainer(in, "a", Pattern(3000), format);
        const QString b = MakeContainer(in, "b", "", format);
        RecordingErrorBoxes boxes;
        RecordingWindow window;
        const JobResult r = Decrypt(window, {a, b}, out + "/", "wrong horse");
        QCOMPARE(boxes.texts, (std::vector<std::string> {"Error(1017): Passwords do not match\r\n"}));
        QVERIFY(window.failures.empty());
        QCOMPARE(window.Count("refused"), 2);
        QCOMPARE(r.failed, 2);
        QCOMPARE(window.Count("progress"), 0);
        QVERIFY(Entries(out).isEmpty());
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {0, 0, 2}));
    }

    // One changed byte inside the ciphertext: the digest (or padding, or
    // the tag) catches it; the output is gone and a file the user agreed to
    // replace is still there as it was.
    void damagedContainer_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<unsigned>>("codes");
        QTest::newRow("legacy, first block") << FormatVersion::Legacy << 163 << QList<unsigned> {1018};
        QTest::newRow("legacy, last block") << FormatVersion::Legacy << 163 + 2000 << QList<unsigned> {1016, 1018};
        QTest::newRow("legacy, digest block") << FormatVersion::Legacy << -5 << QList<unsigned> {1019, 1018};
        QTest::newRow("format 5, first block") << FormatVersion::V5 << 163 << QList<unsigned> {1018};
        QTest::newRow("format 5, tag") << FormatVersion::V5 << -5 << QList<unsigned> {1018};
    }
    void damagedContainer() {
        QFETCH(FormatVersion, format);
        QFETCH(int, offset);
        QFETCH(QList<unsigned>, codes);
        const QString tag = QString::number(qHash(QTest::currentDataTag()));
        const QString in = Folder("damaged-in-" + tag), out = Folder("damaged-out-" + tag);
        const QString c = MakeContainer(in, "data.bin", Pattern(2010), format);
        QByteArray bytes = ReadFile(c);
        const int at = offset >= 0 ? offset : int(bytes.size()) + offset;
        bytes[at] = char(bytes[at] ^ 0x40);
        QVERIFY(WriteFile(c, bytes));
        QVERIFY(WriteFile(out + "/data.bin", "the user's old file"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        // While the data is restored the plain bytes go to the temporary
        // file only: the final name keeps the old file at every refresh.
        int refreshes = 0;
        bool oldFileKept = true;
        window.onProgress = [&](RecordingWindow&, const engine::ProgressReport&) {
            ++refreshes;
            oldFileKept = oldFileKept && ReadFile(out + "/data.bin") == "the user's old file";
        };
        std::uint32_t now = 0;
        JobOptions options;
        options.ticks = [&now] { return now += 300; };
        const JobResult r = Decrypt(window, {c}, out + "/", PASSWORD, options);
        QVERIFY(oldFileKept);
        QVERIFY(refreshes >= 3);
        QCOMPARE(r.failed, 1);
        QVERIFY2(codes.contains(window.FailureCodes().at(0)), qPrintable(QString::number(window.FailureCodes().at(0))));
        QCOMPARE(Entries(out), QStringList {"data.bin"});
        QCOMPARE(ReadFile(out + "/data.bin"), QByteArray("the user's old file"));
        QCOMPARE(ReadFile(c), bytes);
    }

    // Not containers, or cut short: the reader's codes with the input path;
    // no output remains.
    void notContainers_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<unsigned>("code");
        QTest::newRow("text file") << QByteArray("just some text, not a container at all") << 3005u;
        QTest::newRow("three bytes") << QByteArray("SBK") << 3004u;
        QTest::newRow("version 4") << QByteArray("SBK\x04\x04\x01\x02", 7) << 3006u;
        QTest::newRow("ends in the signature") << QByteArray("SBK\x02\x04\x01\x02Sealbrook", 16) << 3020u;
    }
    void notContainers() {
        QFETCH(QByteArray, bytes);
        QFETCH(unsigned, code);
        const QString in = Folder("not-in"), out = Folder("not-out-" + QString::number(code));
        QVERIFY(WriteFile(in + "/x.sbk", bytes));
        RecordingWindow window;
        Decrypt(window, {in + "/x.sbk"}, out + "/");
        QCOMPARE(window.FailureCodes(), std::vector<unsigned> {code});
        QCOMPARE(window.failures[0].second.path, S(in + "/x.sbk"));
        QVERIFY(Entries(out).isEmpty());
        if (code == 3004) {
            // The catalogue has no text for 3004: the box shows the path alone.
            QCOMPARE(window.failureTexts[0], S(in + "/x.sbk"));
        }
    }

    void emptyFileContainer_data() { AddFormatRows(); }
    void emptyFileContainer() {
        QFETCH(FormatVersion, format);
        const QString in = Folder(QString("empty-in-%1").arg(int(format)));
        const QString out = Folder(QString("empty-out-%1").arg(int(format)));
        const QString c = MakeContainer(in, "e", "", format);
        QCOMPARE(QFileInfo(c).size(), ContainerBytes(format, 0));
        RecordingWindow window;
        const JobResult r = Decrypt(window, {c}, out + "/");
        QCOMPARE(r.completed, 1);
        // No data to refresh on: one refresh at the end, the file whole.
        QCOMPARE(window.Count("progress"), 1);
        QCOMPARE(window.progress.back().filePercent, 100u);
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(100));
        QCOMPARE(window.rowState[0], std::string("Complete"));
        QCOMPARE(Entries(out), QStringList {"e"});
        QCOMPARE(QFileInfo(out + "/e").size(), qint64(0));
    }

    // The container of a 100-byte file: one chunk, shown at 100.
    void smallContainerRefreshesAtFull_data() { AddFormatRows(); }
    void smallContainerRefreshesAtFull() {
        QFETCH(FormatVersion, format);
        const QString in = Folder(QString("small-in-%1").arg(int(format)));
        const QString out = Folder(QString("small-out-%1").arg(int(format)));
        const QString c = MakeContainer(in, "h", Pattern(100), format);
        QCOMPARE(QFileInfo(c).size(), ContainerBytes(format, 100));
        RecordingWindow window;
        Decrypt(window, {c}, out + "/");
        QCOMPARE(window.progress.size(), std::size_t(1));
        QCOMPARE(window.progress[0].filePercent, 100u);
        QCOMPARE(window.progress[0].overallPercent, std::uint64_t(100));
        QCOMPARE(window.progress[0].titleId, messages::MessageId(46));
        QCOMPARE(window.jobEnds, std::vector<messages::MessageId> {48});
    }

    void overwriteDeclined() {
        const QString in = Folder("declined-in"), out = Folder("declined-out");
        const QString a = MakeContainer(in, "a", "new"), b = MakeContainer(in, "b", "new b");
        QVERIFY(WriteFile(out + "/a", "old a"));
        RecordingWindow window;  // answers No
        const JobResult r = Decrypt(window, {a, b}, out + "/");
        QCOMPARE(r.completed, 2);
        QCOMPARE(ReadFile(out + "/a"), QByteArray("old a"));
        QCOMPARE(ReadFile(out + "/b"), QByteArray("new b"));
        QCOMPARE(window.skips.size(), std::size_t(1));
        QCOMPARE(window.skips[0].overallPercent, std::uint64_t(50));
        QCOMPARE(window.skips[0].titleId, messages::MessageId(46));
        QCOMPARE(window.skips[0].completedCount, 1);
        QCOMPARE(window.skips[0].remainingCount, 1);
        QCOMPARE(window.rowState[0], std::string("Complete"));
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(100));
    }

    // A container named "notes" restored into its own folder names itself:
    // Yes must not destroy it (3001, nothing touched); No keeps it and the
    // file counts as complete. A hard link under the output name is the
    // same file too.
    void outputIsTheInput_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("yes") << true << false;
        QTest::newRow("no") << false << false;
        QTest::newRow("yes, hard link") << true << true;
    }
    void outputIsTheInput() {
        QFETCH(bool, answer);
        QFETCH(bool, hardLink);
        const QString in = Folder(QString("self-%1-%2").arg(answer).arg(hardLink));
        QString c = MakeContainer(in, "notes", "secret notes");
        if (!hardLink) {
            QVERIFY(QFile::rename(c, in + "/notes"));
            c = in + "/notes";
        } else {
            QVERIFY(::link(QFile::encodeName(c).constData(), QFile::encodeName(in + "/notes.sbk.x").constData()) == 0);
            QVERIFY(QFile::rename(in + "/notes.sbk.x", in + "/notes"));  // "notes" = "notes.sbk", linked
        }
        const QByteArray before = ReadFile(c);
        RecordingWindow window;
        window.overwriteAnswer = [answer](const std::string&) { return answer; };
        const JobResult r = Decrypt(window, {c}, in + "/");
        QCOMPARE(window.questions, std::vector<std::string> {"notes"});
        QCOMPARE(ReadFile(c), before);
        QVERIFY(TemporaryLeftovers(in).isEmpty());
        if (answer) {
            QCOMPARE(window.failures.size(), std::size_t(1));
            QCOMPARE(window.failures[0].second, (engine::PERROR_TYPES_T {3001, S(in + "/notes")}));
        } else {
            QCOMPARE(r.completed, 1);
            QVERIFY(window.failures.empty());
        }
    }

    // Cancel during container 2 of 3: its plain output goes, container 3 is
    // not opened.
    void cancelDuringSecondOfThree_data() { AddFormatRows(); }
    void cancelDuringSecondOfThree() {
        QFETCH(FormatVersion, format);
        const QString in = Folder(QString("cancel-in-%1").arg(int(format)));
        const QString out = Folder(QString("cancel-out-%1").arg(int(format)));
        const QString a = MakeContainer(in, "a", Pattern(20000, 1), format);
        const QString b = MakeContainer(in, "b", Pattern(20000, 2), format);
        const QString c = MakeContainer(in, "c", Pattern(20000, 3), format);
        RecordingWindow window;
        window.onProgress = [&](RecordingWindow& w, const engine::ProgressReport& report) {
            if (report.fileIndex == 2 && report.filePercent >= 30) w.cancelRequested.Set();
        };
        std::uint32_t now = 0;
        JobOptions options;
        options.ticks = [&now] { return now += 300; };
        const JobResult r = Decrypt(window, {a, b, c}, out + "/", PASSWORD, options);
        QVERIFY(r.cancelled);
        QCOMPARE(r.completed, 1);
        QCOMPARE(Entries(out), QStringList {"a"});
        QCOMPARE(window.rowState[1], std::string("Processing"));
        QCOMPARE(window.events.back(), std::string("finished 48"));
        QCOMPARE(window.events[window.events.size() - 3], std::string("started 2"));
        QVERIFY(TemporaryLeftovers(out).isEmpty());
    }

    // Writes of the plain output fail as on a full disk: 3003 with the
    // output path, nothing left, the old file intact.
    void fullDisk_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<int>("size");
        for (const FormatVersion format : {FormatVersion::Legacy, FormatVersion::V5}) {
            const char* name = format == FormatVersion::V5 ? "format 5" : "legacy";
            QTest::addRow("%s, while writing", name) << format << 1000000;
            QTest::addRow("%s, at the end", name) << format << 200000;
        }
    }
    void fullDisk() {
        QFETCH(FormatVersion, format);
        QFETCH(int, size);
        const QString tag = QString("%1-%2").arg(size).arg(int(format));
        const QString in = Folder("full-in-" + tag), out = Folder("full-out-" + tag);
        const QString c = MakeContainer(in, "big", Pattern(size), format);
        QVERIFY(WriteFile(out + "/big", "old"));
        RecordingWindow window;
        window.overwriteAnswer = [](const std::string&) { return true; };
        {
            FileSizeLimit limit(100000);
            QVERIFY(limit.ok());
            Decrypt(window, {c}, out + "/");
        }
        QCOMPARE(window.failures.size(), std::size_t(1));
        QCOMPARE(window.failures[0].second, (engine::PERROR_TYPES_T {3003, S(out + "/big")}));
        QCOMPARE(window.failureTexts[0], S(out + "/big"));  // no catalogue text for 3003
        QCOMPARE(Entries(out), QStringList {"big"});
        QCOMPARE(ReadFile(out + "/big"), QByteArray("old"));
    }

    // Each legacy container opened with the right password is named to the
    // caller (the command-line tool warns about it); format 5 containers and
    // containers that stay shut are not.
    void legacyContainersNamed() {
        const QString in = Folder("named-in"), out = Folder("named-out"), wrong = Folder("named-wrong");
        const QString old1 = MakeContainer(in, "old1", "one", FormatVersion::Legacy);
        const QString fresh = MakeContainer(in, "new", "two", FormatVersion::V5);
        const QString old2 = MakeContainer(in, "old2", "", FormatVersion::Legacy);
        std::vector<std::string> named;
        JobOptions options;
        options.legacyContainerOpened = [&named](const std::string& path) { named.push_back(path); };
        RecordingWindow window;
        const JobResult r = Decrypt(window, {old1, fresh, old2}, out + "/", PASSWORD, options);
        QCOMPARE(r.completed, 3);
        QCOMPARE(named, (std::vector<std::string> {S(old1), S(old2)}));

        named.clear();
        RecordingErrorBoxes boxes;
        RecordingWindow refused;
        Decrypt(refused, {old1, fresh}, wrong + "/", "wrong horse", options);
        QCOMPARE(refused.Count("refused"), 2);
        QVERIFY(named.empty());
    }

    void setupFailure() {
        const QString in = Folder("setup-in"), out = Folder("setup-out");
        const QString c = MakeContainer(in, "a", "x");
        RecordingErrorBoxes boxes;
        RecordingWindow window;
        JobResult r;
        {
            engine::testing::ScopedStepFailure failure(engine::testing::Step::AcquireProvider);
            r = Decrypt(window, {c}, out + "/");
        }
        QVERIFY(r.setupFailed);
        QCOMPARE(boxes.texts, std::vector<std::string> {"Error(1000): Unable to initialize the cryptographic module."});
        QCOMPARE(window.events, std::vector<std::string> {"finished 48"});
        QCOMPARE(std::string(window.password.View()), std::string(PASSWORD));
        QVERIFY(Entries(out).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDecryptFiles)
#include "tst_decryptfiles.moc"
