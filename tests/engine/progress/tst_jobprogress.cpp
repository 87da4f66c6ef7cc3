#include <QtTest>

#include <atomic>
#include <thread>

#include "RecordingWindow.h"
#include "engine/progress/JobProgress.h"

using engine::JobProgress;
using engine::ProgressKind;
using engine::TimeParts;
using testsupport::RecordingWindow;

namespace {

// A clock the test moves by hand.
struct FakeClock {
    std::uint32_t now = 5000;
    engine::TickSource Source() {
        return [this] { return now; };
    }
};

// Feeds one file's data through the progress record in chunks of 512, as the
// jobs do, advancing the clock by `msPerChunk` before each refresh check.
// `size` is the input's size; a container's data is its size less 195.
// Returns whether a cancel was reported.
bool RunFile(JobProgress& progress, FakeClock& clock, int row, const char* path, std::uint64_t size,
             std::uint32_t msPerChunk = 0, bool container = false) {
    progress.StartFile();
    progress.StartFileData();
    std::uint64_t remaining = container ? size - 195 : size;
    while (remaining > 0) {
        const std::uint64_t n = std::min<std::uint64_t>(remaining, 512);
        progress.AddChunkBytes(n);
        remaining -= n;
        clock.now += msPerChunk;
        if (progress.AfterChunk(row, path, size, remaining)) return true;
    }
    progress.FinishFile();
    progress.CountCompleted();
    progress.RefreshCounters();
    return false;
}

}  // namespace

class TestJobProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneSmallFileRefreshesOnceAtFull() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        RunFile(progress, clock, 0, "/in/a.txt", 10);
        QCOMPARE(window.progress.size(), std::size_t(1));
        const auto& r = window.progress[0];
        QCOMPARE(r.filePercent, 100u);
        QCOMPARE(r.overallPercent, std::uint64_t(100));
        QCOMPARE(r.fileName, std::string("a.txt"));
        QCOMPARE(r.fileIndex, 1);
        QCOMPARE(r.fileCount, 1);
        QCOMPARE(r.titleId, messages::MessageId(45));
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {1, 0, 0}));
    }

    // The last refresh of each file shows the overall share so far; a failed
    // file adds nothing to it.
    void overallPercentOverFourFiles_data() {
        QTest::addColumn<int>("failingFile");
        QTest::addColumn<QList<int>>("lastOverall");
        QTest::newRow("all complete") << -1 << QList<int> {25, 50, 75, 100};
        QTest::newRow("second fails") << 1 << QList<int> {25, 50, 75};
    }
    void overallPercentOverFourFiles() {
        QFETCH(int, failingFile);
        QFETCH(QList<int>, lastOverall);
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 4, clock.Source());
        QList<int> seen;
        for (int f = 0; f < 4; ++f) {
            const std::size_t before = window.progress.size();
            if (f == failingFile) {
                // Fails before its data: no refresh, no share.
                progress.StartFile();
                progress.CountFailed();
                progress.RefreshCounters();
                continue;
            }
            RunFile(progress, clock, f, "/in/x", 5000, 100);
            QVERIFY(window.progress.size() > before);
            seen.append(int(window.progress.back().overallPercent));
        }
        QCOMPARE(seen, lastOverall);
        if (failingFile >= 0) QCOMPARE(window.counters.back(), (RecordingWindow::Counters {3, 0, 1}));
    }

    // A file that fails halfway has had refreshes but adds no share either.
    void failedFileAfterDataAddsNothing() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 2, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(512);
        QVERIFY(!progress.AfterChunk(0, "/a", 1024, 512));
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(25));
        progress.CountFailed();
        progress.RefreshCounters();
        QCOMPARE(progress.overallBase(), 0.0);
        RunFile(progress, clock, 1, "/b", 10);
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(50));
    }

    void declinedOverwriteAddsItsShare() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Decryption, 4, clock.Source());
        RunFile(progress, clock, 0, "/in/a.sbk", 307, 0, true);
        progress.StartFile();
        progress.DeclineOverwrite(1, "/in/report.doc.sbk");
        QCOMPARE(window.skips.size(), std::size_t(1));
        const auto& s = window.skips[0];
        QCOMPARE(s.row, 1);
        QCOMPARE(s.overallPercent, std::uint64_t(50));
        QCOMPARE(s.fileName, std::string("report.doc.sbk"));
        QCOMPARE(s.fileIndex, 2);
        QCOMPARE(s.fileCount, 4);
        QCOMPARE(s.titleId, messages::MessageId(46));
        QCOMPARE(s.completedCount, 2);
        QCOMPARE(s.remainingCount, 2);
        QCOMPARE(progress.completedCount(), 2);
        QCOMPARE(progress.overallBase(), 50.0);
        // The next file builds on it.
        RunFile(progress, clock, 2, "/in/c.sbk", 307, 0, true);
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(75));
    }

    void emptyFileAddsNothing() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 2, clock.Source());
        RunFile(progress, clock, 0, "/in/empty", 0);
        QCOMPARE(window.progress.size(), std::size_t(0));
        QCOMPARE(progress.overallBase(), 0.0);
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {1, 1, 0}));
        RunFile(progress, clock, 1, "/in/b", 10);
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(50));
    }

    // 307-byte container of a 100-byte file: 112 cipher bytes, one chunk,
    // and it shows 100.
    void smallContainerShowsFull() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Decryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(112);
        QVERIFY(!progress.AfterChunk(0, "/in/a.sbk", 307, 0));
        QCOMPARE(window.progress.size(), std::size_t(1));
        QCOMPARE(window.progress[0].filePercent, 100u);
        QCOMPARE(window.progress[0].overallPercent, std::uint64_t(100));
    }

    void decryptionPercentFormula_data() {
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<qulonglong>("remaining");
        QTest::addColumn<uint>("percent");
        // (S - R - 100) * 100 / (S - 100)
        QTest::newRow("first chunk of a large container") << 100195ull << 99520ull << 0u;
        QTest::newRow("halfway") << 1100ull << 600ull << 40u;
        QTest::newRow("last") << 1100ull << 0ull << 100u;
    }
    void decryptionPercentFormula() {
        QFETCH(qulonglong, size);
        QFETCH(qulonglong, remaining);
        QFETCH(uint, percent);
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Decryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(512);
        clock.now += 1000;  // force the refresh
        QVERIFY(!progress.AfterChunk(0, "/c", size, remaining));
        QCOMPARE(window.progress.back().filePercent, percent);
    }

    // The refresh rule: more than 250 ms since the last one, or a new
    // percentage above the last shown, or the last chunk.
    void refreshRule_data() {
        QTest::addColumn<std::uint32_t>("elapsedMs");
        QTest::addColumn<qulonglong>("remaining");
        QTest::addColumn<bool>("refreshed");
        // File of 100,000 bytes: 512 bytes done is 0 %, never above the last shown.
        QTest::newRow("250 ms exactly, same percent") << 250u << 99488ull << false;
        QTest::newRow("251 ms") << 251u << 99488ull << true;
        QTest::newRow("new percent at once") << 0u << 98000ull << true;
        QTest::newRow("last chunk at once") << 0u << 0ull << true;
    }
    void refreshRule() {
        QFETCH(std::uint32_t, elapsedMs);
        QFETCH(qulonglong, remaining);
        QFETCH(bool, refreshed);
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(512);
        clock.now += elapsedMs;
        QVERIFY(!progress.AfterChunk(0, "/a", 100000, remaining));
        QCOMPARE(window.progress.size(), std::size_t(refreshed ? 1 : 0));
    }

    // The clock wraps at 2^32; the differences still come out right.
    void tickWrapAround() {
        RecordingWindow window;
        FakeClock clock;
        clock.now = 0xFFFFFF00u;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(512);
        clock.now += 200;  // wraps; 200 ms: no refresh yet
        QVERIFY(!progress.AfterChunk(0, "/a", 100000, 99488));
        QCOMPARE(window.progress.size(), std::size_t(0));
        clock.now += 3725000;
        progress.AddChunkBytes(512);
        QVERIFY(!progress.AfterChunk(0, "/a", 100000, 98976));
        QCOMPARE(window.progress.size(), std::size_t(1));
        QCOMPARE(window.progress[0].elapsed, (TimeParts {1, 2, 5}));
    }

    // lastShownPercent is kept from one file to the next: a new file below
    // the old value is refreshed only by time and by its last chunk.
    void lastShownPercentCarriesOver() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 2, clock.Source());
        RunFile(progress, clock, 0, "/a", 10);  // shows 100
        const std::size_t before = window.progress.size();
        progress.StartFile();
        progress.StartFileData();
        std::uint64_t remaining = 10240;
        while (remaining > 0) {
            progress.AddChunkBytes(512);
            remaining -= 512;
            clock.now += 100;  // 20 chunks of 5 % each, 100 ms apart
            progress.AfterChunk(1, "/b", 10240, remaining);
        }
        // Without the carried value the first chunk (5 %) would refresh at
        // once. With it, the first refresh waits for the time rule: the
        // third chunk, 300 ms in, at 15 %. From then on every chunk shows a
        // new percentage.
        QVERIFY(window.progress.size() > before);
        QCOMPARE(window.progress[before].filePercent, 15u);
        QCOMPARE(window.progress.size() - before, std::size_t(18));
        QCOMPARE(window.progress.back().filePercent, 100u);
    }

    // A row's estimate: when its file is expected to be done, counted from
    // the start of the work: file start + time in the file / share done.
    void estimateAndElapsed_data() {
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<qulonglong>("done");
        QTest::addColumn<std::uint32_t>("ms");
        QTest::addColumn<int>("estimateSeconds");
        QTest::addColumn<int>("elapsedSeconds");
        QTest::newRow("half done after 10 s") << 1000ull << 500ull << 10000u << 20 << 10;
        QTest::newRow("a quarter after 45 s") << 4000ull << 1000ull << 45999u << 184 << 45;
        QTest::newRow("at once") << 1000ull << 500ull << 999u << 2 << 0;
        QTest::newRow("one third after 65 s") << 3000ull << 1000ull << 65000u << 195 << 65;
        // Beyond 4 GiB: a 32-bit byte count would have wrapped.
        QTest::newRow("5 of 6 GiB after 100 s") << (6ull << 30) << (5ull << 30) << 100000u << 120 << 100;
        QTest::newRow("all of it after 7 s") << 1000ull << 1000ull << 7000u << 7 << 7;
    }
    void estimateAndElapsed() {
        QFETCH(qulonglong, size);
        QFETCH(qulonglong, done);
        QFETCH(std::uint32_t, ms);
        QFETCH(int, estimateSeconds);
        QFETCH(int, elapsedSeconds);
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(done);
        clock.now += ms;
        QVERIFY(!progress.AfterChunk(0, "/a", size, size - done));
        QCOMPARE(progress.bytesDone(), std::uint64_t(done));
        const auto& r = window.progress.back();
        const TimeParts e = r.estimate;
        QCOMPARE(e.hours * 3600 + e.minutes * 60 + e.seconds, estimateSeconds);
        QVERIFY(e.minutes < 60 && e.seconds < 60);
        QCOMPARE(r.elapsed.hours * 3600 + r.elapsed.minutes * 60 + r.elapsed.seconds, elapsedSeconds);
    }

    // Many small files, one second each: the rows read 1, 2, 3 ... 10 s,
    // each second counted once (no doubling from row to row).
    void estimatesDoNotCompound() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 10, clock.Source());
        progress.StartWork();
        QList<int> finishes;
        for (int f = 0; f < 10; ++f) {
            RunFile(progress, clock, f, "/in/x", 100, 1000);
            const TimeParts e = window.progress.back().estimate;
            finishes.append(e.hours * 3600 + e.minutes * 60 + e.seconds);
        }
        QCOMPARE(finishes, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }

    // The key set-up before StartWork and the time the job waits for the
    // user are left out of the estimate; the elapsed time keeps them.
    void keySetUpAndWaitsAreNotCounted() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        clock.now += 1500;
        progress.StartWork();
        progress.StartFile();
        progress.StartFileData();
        progress.AddChunkBytes(500);
        clock.now += 2000;
        QVERIFY(!progress.AfterChunk(0, "/a", 1000, 500));
        QCOMPARE(window.progress.back().estimate, (TimeParts {0, 0, 4}));
        // The overwrite question of another file, or an error box: a minute.
        progress.PauseWork();
        clock.now += 60000;
        progress.ResumeWork();
        progress.AddChunkBytes(500);
        clock.now += 2000;
        QVERIFY(!progress.AfterChunk(0, "/a", 1000, 0));
        QCOMPARE(window.progress.back().estimate, (TimeParts {0, 0, 4}));
        QCOMPARE(window.progress.back().elapsed, (TimeParts {0, 1, 5}));
    }

    // A job whose files all complete ends at exactly 100 %, however many
    // there are; an empty file counts whole and its bar shows 100 %.
    void overallEndsAtHundred_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<qulonglong>("size");
        QTest::newRow("2000 small files") << 2000 << 10ull;
        QTest::newRow("3 files") << 3 << 700ull;
        QTest::newRow("7 files") << 7 << 700ull;
        QTest::newRow("one empty file") << 1 << 0ull;
        QTest::newRow("3 empty files") << 3 << 0ull;
    }
    void overallEndsAtHundred() {
        QFETCH(int, files);
        QFETCH(qulonglong, size);
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, files, clock.Source());
        progress.StartWork();
        for (int f = 0; f < files; ++f) {
            progress.StartFile();
            progress.StartFileData();
            std::uint64_t remaining = size;
            while (remaining > 0) {
                const std::uint64_t n = std::min<std::uint64_t>(remaining, 512);
                progress.AddChunkBytes(n);
                remaining -= n;
                clock.now += 3;
                QVERIFY(!progress.AfterChunk(f, "/in/x", size, remaining));
            }
            progress.CountCompleted();
            progress.CompleteFile(f, "/in/x");
            QCOMPARE(window.progress.back().row, f);
            QCOMPARE(window.progress.back().filePercent, 100u);
        }
        QCOMPARE(window.progress.back().overallPercent, std::uint64_t(100));
        // A declined overwrite after complete files stays at 100 too.
        if (files == 3) {
            JobProgress again(window, ProgressKind::Encryption, 3, clock.Source());
            for (int f = 0; f < 3; ++f) {
                again.StartFile();
                again.DeclineOverwrite(f, "/in/x");
            }
            QCOMPARE(window.skips.back().overallPercent, std::uint64_t(100));
        }
    }

    // The cancel is noticed only at a refresh.
    void cancelNoticedOnlyAtRefresh() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        progress.StartFile();
        progress.StartFileData();
        QVERIFY(window.cancelRequested.Set());
        progress.AddChunkBytes(512);
        QVERIFY(!progress.AfterChunk(0, "/a", 100000, 99488));  // no refresh: not seen
        QCOMPARE(window.progress.size(), std::size_t(0));
        clock.now += 251;
        progress.AddChunkBytes(512);
        QVERIFY(progress.AfterChunk(0, "/a", 100000, 98976));
        QCOMPARE(window.progress.size(), std::size_t(1));
    }

    // The worker holds at its progress point while the Cancel question is
    // open and finds the cancel that was set before the question closed.
    void pauseHoldsUntilAnswered() {
        RecordingWindow window;
        FakeClock clock;
        JobProgress progress(window, ProgressKind::Encryption, 1, clock.Source());
        std::atomic<bool> reported {false};
        window.onProgress = [&](RecordingWindow& w, const engine::ProgressReport&) {
            w.pauseRequested.Set();  // the user pressed Cancel during this refresh
            reported = true;
        };
        std::atomic<int> result {-1};
        std::thread worker([&] {
            progress.StartFile();
            progress.StartFileData();
            progress.AddChunkBytes(10);
            result = progress.AfterChunk(0, "/a", 10, 0) ? 1 : 0;
        });
        while (!reported) std::this_thread::yield();
        // The answer: Yes. The cancel goes in first, then the pause ends.
        window.cancelRequested.Set();
        window.pauseRequested.Clear();
        worker.join();
        QCOMPARE(result.load(), 1);
    }

    void pauseFlagAndSetOnceFlag() {
        engine::PauseFlag pause;
        pause.WaitWhileSet();  // clear: returns at once
        pause.Set();
        QVERIFY(pause.IsSet());
        std::thread t([&] { pause.Clear(); });
        pause.WaitWhileSet();
        t.join();
        QVERIFY(!pause.IsSet());

        engine::SetOnceFlag flag;
        QVERIFY(!flag.IsSet());
        QVERIFY(flag.Set());
        QVERIFY(!flag.Set());
        QVERIFY(flag.IsSet());
    }
};

QTEST_GUILESS_MAIN(TestJobProgress)
#include "tst_jobprogress.moc"
