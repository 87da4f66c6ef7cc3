// The job window while a job lists the files of selected folders: the rows
// made of the named inputs give way to the files found, batch by batch,
// numbered and addressed by their index, with counters to match.
#include <QtTest>

#include "JobWindowFixture.h"
#include "SealbrookEx/SwitchTable.h"
#include "engine/jobs/JobInputList.h"
#include "messages/Catalogue.h"
#include "platform/SizeText.h"

using namespace testsupport;

class TestFolderRows : public QObject {
    Q_OBJECT
    QTemporaryDir files;
    QPointer<CProcessDlg> window;
    RecordingErrorBox errors;

    bool Write(const QString& rel, int size) {
        QDir().mkpath(QFileInfo(files.filePath(rel)).path());
        QFile f(files.filePath(rel));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'x')) == size;
    }

    CProcessDlg* Open(const QStringList& inputs) {
        std::vector<std::string> args {"SealbrookEx", "-e"};
        for (const QString& i : inputs) args.push_back(QFile::encodeName(files.filePath(i)).toStdString());
        window = new CProcessDlg(sealbrookex::ReadCommandLine(args));
        if (!window->Create()) return nullptr;
        return window;
    }

    void RunWorker(CProcessDlg* w, const std::function<void()>& body) {
        StartScriptedWorker(w, body);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 30000);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(files.isValid());
        messages::SetErrorBoxPresenter(&errors);
    }
    void cleanup() {
        if (window) delete window.data();
        messages::SetErrorBoxPresenter(nullptr);
    }

    void folderRowsReplaceTheNamedOnes() {
        QVERIFY(Write("first.txt", 10));
        QVERIFY(Write("Tree/b/two.bin", 2048));
        QVERIFY(Write("Tree/a.txt", 1));
        QVERIFY(Write("Tree/b/one.txt", 0));
        QVERIFY(Write("Tree/old.sbk", 5));
        CProcessDlg* w = Open({"first.txt", "Tree"});
        QVERIFY(w != nullptr);
        QCOMPARE(w->fileList->GetItemCount(), 2);
        // A bar moved on the named row must not show on the row that
        // takes its place.
        w->SetRowProgress(1, 70);

        std::vector<engine::JobInput> rows;
        RunWorker(w, [&] {
            engine::WalkCounts counts;
            rows = engine::ListJobInputs(
                *w, {files.filePath("first.txt").toStdString(), files.filePath("Tree").toStdString()}, {}, counts, 2);
            w->ReportFileStarted(3);
        });
        QCOMPARE(rows.size(), std::size_t(4));
        const QStringList names {"first.txt", "Tree/a.txt", "Tree/b/one.txt", "Tree/b/two.bin"};
        QCOMPARE(w->fileList->GetItemCount(), 4);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(CellText(w, k, 0), QString::number(k + 1));
            QCOMPARE(CellText(w, k, 1), names[k]);
            QCOMPARE(w->fileList->GetItemData(k), qintptr(k));
            QCOMPARE(w->fileList->GetCellInfo(k, 4).progress, 0u);
        }
        QCOMPARE(CellText(w, 1, 2), QString::fromStdString(platform::FormatByteSize(1)));
        QCOMPARE(CellText(w, 3, 2), QString::fromStdString(platform::FormatByteSize(2048)));
        QCOMPARE(CellText(w, 3, 5), QString::fromStdString(messages::LoadMessage(messages::msg::STATE_PROCESSING)));
        QCOMPARE(CellText(w, 2, 5), QString::fromStdString(messages::LoadMessage(messages::msg::STATE_WAIT)));
        QCOMPARE(w->totalLabel->text(), QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_TOTAL, 4)));
        QCOMPARE(w->remainLabel->text(), QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_REMAIN, 4)));
        auto* skipped = w->findChild<jobwindow::StaticText*>(QStringLiteral("skippedLabel"));
        QVERIFY(skipped != nullptr);
        QCOMPARE(skipped->text(),
                 QString::fromStdString(messages::LoadMessage(messages::msg::COUNT_SKIPPED_CONTAINERS, 1)));
    }

    // Without a folder the window keeps the rows it made, and no count of
    // skipped containers shows.
    void namedFilesKeepTheirRows() {
        QVERIFY(Write("one.txt", 3));
        CProcessDlg* w = Open({"one.txt"});
        QVERIFY(w != nullptr);
        w->SetRowProgress(0, 40);
        RunWorker(w, [&] {
            engine::WalkCounts counts;
            engine::ListJobInputs(*w, {files.filePath("one.txt").toStdString()}, {}, counts);
        });
        QCOMPARE(w->fileList->GetItemCount(), 1);
        QCOMPARE(BarOf(w, 0), 40u);
        QVERIFY(w->findChild<jobwindow::StaticText*>(QStringLiteral("skippedLabel")) == nullptr);
    }
};

QTEST_MAIN(TestFolderRows)
#include "tst_folderrows.moc"
