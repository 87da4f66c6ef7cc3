// How the job window fares while a selected folder of many files is listed:
// the worker walks the tree and hands the rows over in batches, and the
// window's event loop must keep turning. Not run by the tests.
//
//   bench_folderrows [--files N] [--per-folder M] [--batch B]
//
// Builds a tree of N small files (M per folder) in a temporary folder,
// opens the job window offscreen for "-e FOLDER", and lists the tree from a
// worker thread exactly as a job does before its key set-up. Reported:
// - the longest gap between two turns of the window's event loop while the
//   rows arrive (a 1 ms timer counts the turns; goal: under 100 ms),
// - the time to list the whole tree and the rows shown at the end,
// - the resident memory the list added (goal: well under 100 MB).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SealbrookEx/SwitchTable.h"
#include "engine/jobs/JobInputList.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/listctrlex/ListCtrlEx.h"

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

int Option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int files = Option(argc, argv, "--files", 10000);
    const int perFolder = Option(argc, argv, "--per-folder", 100);
    const int batch = Option(argc, argv, "--batch", static_cast<int>(engine::ROW_BATCH));
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString root = dir.filePath("Taxes");
    for (int k = 0; k < files; ++k) {
        const QString folder = root + QStringLiteral("/%1").arg(k / perFolder, 4, 10, QLatin1Char('0'));
        if (k % perFolder == 0) QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/file-%1.pdf").arg(k, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(k % 4096, 'x')) != k % 4096) return 1;
    }

    const long before = ResidentKiB();
    auto* window = new CProcessDlg(sealbrookex::ReadCommandLine({"SealbrookEx", "-e", root.toStdString()}));
    if (!window->Create()) return 1;
    window->show();
    app.processEvents();
    const long shown = ResidentKiB();

    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestGap = 0;
    QTimer turns;
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
    });

    qint64 listed = 0;
    QThread* worker = QThread::create([&] {
        engine::WalkCounts counts;
        const auto rows =
            engine::ListJobInputs(*window, {root.toStdString()}, {}, counts, static_cast<std::size_t>(batch));
        listed = static_cast<qint64>(rows.size());
        window->jobFinished.Set();
    });
    // A loop of its own: quitting the application would close the window,
    // which asks first while a job runs.
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    clock.start();
    turns.start();
    worker->start();
    loop.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    turns.stop();
    worker->wait();
    const long after = ResidentKiB();

    std::printf("files %d, %d per folder, batches of %d rows\n", files, perFolder, batch);
    std::printf("rows listed %lld, rows shown %d\n", static_cast<long long>(listed), window->fileList->GetItemCount());
    std::printf("listing took %.1f ms\n", static_cast<double>(elapsed) / 1e6);
    std::printf("longest gap between event-loop turns %.1f ms (goal < 100 ms)\n",
                static_cast<double>(longestGap) / 1e6);
    std::printf(
        "resident memory: %.1f MiB before the window, %.1f MiB with it, %.1f MiB after the rows "
        "(the list added %.1f MiB; goal well under 100 MB)\n",
        before / 1024.0, shown / 1024.0, after / 1024.0, (after - shown) / 1024.0);
    delete worker;
    delete window;
    return listed == files && longestGap < 100'000'000 ? 0 : 2;
}
