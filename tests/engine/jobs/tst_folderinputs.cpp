// Folders among a job's inputs: the rows they stand for, where the outputs
// land, and a tree taken through encryption and decryption.
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/FolderWalk.h"
#include "engine/jobs/JobInputList.h"

using namespace jobtest;
using engine::JobInput;
using engine::JobOptions;
using engine::JobResult;
using engine::WalkCounts;
using engine::WalkPurpose;
using engine::WalkRules;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

namespace {

constexpr char PASSWORD[] = "folder password";
constexpr char NEWLINE_NAME[] = "new\nline.txt";
const QString KOREAN_NAME = QString::fromUtf8("한글.txt");

bool MakeFolder(const QString& path, mode_t mode = 0755) {
    return ::mkdir(QFile::encodeName(path).constData(), mode) == 0 &&
           ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool SetMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

unsigned ModeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return static_cast<unsigned>(info.st_mode) & 07777;
}

// The tree every test starts from:
//   Tree/a.b  a.txt  a/x.txt  a/deep/y.bin  empty/  fifo  link-dir -> a
//   link-file -> a.txt  "new\nline.txt"  old.sbk  한글.txt
bool MakeTree(const QString& root) {
    const QString t = root + "/Tree";
    bool ok =
        MakeFolder(t) && MakeFolder(t + "/a", 0750) && MakeFolder(t + "/a/deep", 0700) && MakeFolder(t + "/empty");
    ok = ok && WriteFile(t + "/a.b", "dot b") && WriteFile(t + "/a.txt", Pattern(3000)) &&
         WriteFile(t + "/a/x.txt", "x") && WriteFile(t + "/a/deep/y.bin", Pattern(70000)) &&
         WriteFile(t + "/" + QString::fromUtf8(NEWLINE_NAME), "newline") && WriteFile(t + "/old.sbk", "a container") &&
         WriteFile(t + "/" + KOREAN_NAME, "hangul");
    ok = ok && ::mkfifo(QFile::encodeName(t + "/fifo").constData(), 0600) == 0 &&
         ::symlink("a", QFile::encodeName(t + "/link-dir").constData()) == 0 &&
         ::symlink("a.txt", QFile::encodeName(t + "/link-file").constData()) == 0;
    return ok;
}

struct Row {
    std::string name;
    unsigned failure;
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> Walk(const std::vector<std::string>& inputs, const WalkRules& rules, WalkCounts& counts) {
    std::vector<Row> rows;
    engine::ExpandInputs(
        inputs, rules,
        [&](JobInput&& input) {
        rows.push_back({std::string(input.ShownName()), input.failure});
        },
        counts);
    return rows;
}

const std::vector<Row> ENCRYPTION_ROWS {
    {"Tree/a.b", 0},          {"Tree/a.txt", 0},         {"Tree/a/deep/y.bin", 0},
    {"Tree/a/x.txt", 0},      {"Tree/fifo", 3000},       {"Tree/link-dir", 3000},
    {"Tree/link-file", 3000}, {"Tree/new\nline.txt", 0}, {"Tree/한글.txt", 0},
};

// The regular files of the tree that an encryption takes.
const QStringList PLAIN_FILES {"a.b", "a.txt", "a/deep/y.bin", "a/x.txt", QString::fromUtf8(NEWLINE_NAME), KOREAN_NAME};

std::string Printable(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& r : rows) text += r.name + " " + std::to_string(r.failure) + " | ";
    return text;
}

}  // namespace

class TestFolderInputs : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString root;

private Q_SLOTS:
    void init() {
        root = dir.path() + "/" + QString::number(QRandomGenerator::global()->generate());
        QVERIFY(MakeFolder(root, 0755));
        QVERIFY(MakeTree(root));
    }

    // Every regular file in byte order of its path, links and special files
    // as failing rows, containers left out and counted; for a decryption,
    // only the containers.
    void walkRowsAndOrder() {
        WalkCounts counts;
        const std::vector<Row> rows = Walk({S(root + "/Tree")}, {}, counts);
        QCOMPARE(Printable(rows), Printable(ENCRYPTION_ROWS));
        QCOMPARE(counts.skippedContainers, 1);
        std::vector<std::string> names;
        for (const Row& r : rows) names.push_back(r.name);
        QVERIFY(std::is_sorted(names.begin(), names.end()));

        WalkCounts decryptCounts;
        const std::vector<Row> containers = Walk({S(root + "/Tree/")}, {WalkPurpose::Decryption, {}}, decryptCounts);
        QCOMPARE(Printable(containers), Printable(std::vector<Row> {{"Tree/old.sbk", 0}}));
        QCOMPARE(decryptCounts.skippedContainers, 0);
    }

    // Named inputs keep their place around a folder's rows; a link to a
    // folder named as an input is not walked; "." is walked under its name.
    void namedInputsAroundFolders() {
        QVERIFY(WriteFile(root + "/first.txt", "1"));
        QVERIFY(::symlink("Tree/a", QFile::encodeName(root + "/named-link").constData()) == 0);
        WalkCounts counts;
        const std::vector<Row> rows =
            Walk({S(root + "/first.txt"), S(root + "/Tree/a"), S(root + "/named-link")}, {}, counts);
        QCOMPARE(
            Printable(rows),
            Printable(std::vector<Row> {{"first.txt", 0}, {"a/deep/y.bin", 0}, {"a/x.txt", 0}, {"named-link", 0}}));

        const QString saved = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root + "/Tree/a"));
        std::vector<JobInput> found;
        engine::WalkFolder(
            ".", {}, [&](JobInput&& input) { found.push_back(std::move(input)); }, counts);
        QDir::setCurrent(saved);
        QCOMPARE(found.size(), std::size_t(2));
        QCOMPARE(std::string(found[0].ShownName()), std::string("a/deep/y.bin"));
        QCOMPARE(std::string(found[0].TreeFolder()), std::string("a/deep/"));
        QCOMPARE(QString::fromStdString(std::string(found[0].Root())), root + "/Tree/");
    }

    void excludes_data() {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("expected");
        const QStringList all {"Tree/a.b",      "Tree/a.txt",     "Tree/a/deep/y.bin",  "Tree/a/x.txt", "Tree/fifo",
                               "Tree/link-dir", "Tree/link-file", "Tree/new\nline.txt", "Tree/한글.txt"};
        QTest::newRow("none") << QStringList {} << all;
        QTest::newRow("a folder by name skips its tree")
            << QStringList {"deep"}
            << QStringList {"Tree/a.b",      "Tree/a.txt",     "Tree/a/x.txt",       "Tree/fifo",
                            "Tree/link-dir", "Tree/link-file", "Tree/new\nline.txt", "Tree/한글.txt"};
        QTest::newRow("a name glob at any depth")
            << QStringList {"*.txt"}
            << QStringList {"Tree/a.b", "Tree/a/deep/y.bin", "Tree/fifo", "Tree/link-dir", "Tree/link-file"};
        QTest::newRow("a path glob below the folder")
            << QStringList {"a/*"}
            << QStringList {"Tree/a.b",       "Tree/a.txt",         "Tree/fifo",    "Tree/link-dir",
                            "Tree/link-file", "Tree/new\nline.txt", "Tree/한글.txt"};
        QTest::newRow("repeated") << QStringList {"link-*", "fifo", "a"}
                                  << QStringList {"Tree/a.b", "Tree/a.txt", "Tree/new\nline.txt", "Tree/한글.txt"};
        QTest::newRow("the folder's own name is not part of the path") << QStringList {"Tree/*"} << all;
    }
    void excludes() {
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, expected);
        WalkRules rules;
        for (const QString& p : patterns) rules.excludes.push_back(S(p));
        WalkCounts counts;
        QStringList names;
        for (const Row& r : Walk({S(root + "/Tree")}, rules, counts)) names << QString::fromStdString(r.name);
        QCOMPARE(names, expected);
    }

    // The window's rows are replaced by the expanded rows, handed over in
    // batches; without a folder the window keeps its rows.
    void rowsReachTheWindowInBatches() {
        RecordingWindow window;
        WalkCounts counts;
        const std::vector<JobInput> inputs = engine::ListJobInputs(window, {S(root + "/Tree")}, {}, counts, 4);
        QCOMPARE(window.rowReplacements, 1);
        QCOMPARE(window.rowBatches, (std::vector<std::size_t> {4, 4, 1}));
        QCOMPARE(window.rows.size(), inputs.size());
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            QCOMPARE(window.rows[k].name, ENCRYPTION_ROWS[k].name);
            QCOMPARE(window.rows[k].size.has_value(), ENCRYPTION_ROWS[k].failure == 0);
        }
        QCOMPARE(window.rows[2].size.value_or(0), std::uint64_t(70000));
        QCOMPARE(window.skippedContainers, 1);

        RecordingWindow plain;
        WalkCounts none;
        QCOMPARE(engine::ListJobInputs(plain, {S(root + "/Tree/a.txt")}, {}, none).size(), std::size_t(1));
        QCOMPARE(plain.rowReplacements, 0);
        QCOMPARE(plain.skippedContainers, -1);
    }

    void outputsPlaced_data() {
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("default output folder: beside each file") << false;
        QTest::newRow("another output folder: the tree rebuilt") << true;
    }
    void outputsPlaced() {
        QFETCH(bool, rebuild);
        const QString out = root + "/out";
        QVERIFY(MakeFolder(out));
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        WalkCounts counts;
        const std::vector<JobInput> inputs = engine::ListJobInputs(window, {S(root + "/Tree")}, {}, counts);
        window.password.Assign(PASSWORD);
        window.outputFolder = S((rebuild ? out : root) + "/");
        JobOptions options = QuickOptions();
        options.rebuildFolderTrees = rebuild;
        const JobResult result = engine::EncryptFiles(window, inputs, options);
        QCOMPARE(result.fileCount, 9);
        QCOMPARE(result.completed, 6);
        QCOMPARE(result.failed, 3);
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {3000, 3000, 3000}));
        QCOMPARE(QString::fromStdString(window.failures[0].second.path), root + "/Tree/fifo");
        const QString base = rebuild ? out + "/Tree/" : root + "/Tree/";
        for (const QString& file : PLAIN_FILES) QVERIFY2(QFileInfo::exists(base + file + ".sbk"), qPrintable(file));
        // Nothing read through a link, nothing elsewhere.
        QVERIFY(!QFileInfo::exists(base + "link-file.sbk"));
        QVERIFY(!QFileInfo::exists(base + "old.sbk.sbk"));
        if (rebuild) {
            QCOMPARE(Entries(root + "/Tree/a"), (QStringList {"deep", "x.txt"}));
            QCOMPARE(Entries(out + "/Tree"),
                     (QStringList {"a", "a.b.sbk", "a.txt.sbk", QString::fromUtf8(NEWLINE_NAME) + ".sbk",
                                   KOREAN_NAME + ".sbk"}));
            QCOMPARE(ModeOf(out + "/Tree/a"), 0750u);
            QCOMPARE(ModeOf(out + "/Tree/a/deep"), 0700u);
        } else {
            QVERIFY(Entries(out).isEmpty());
        }
    }

    // Encrypted into one folder and decrypted into another, the tree comes
    // back byte for byte, with the modes of its files and folders.
    void roundTripRestoresTheTree() {
        const QString t = root + "/Tree";
        // Links and special files are refused rows, and an empty folder has
        // no rows: not part of this tree.
        for (const char* name : {"/fifo", "/link-dir", "/link-file", "/old.sbk"}) QVERIFY(QFile::remove(t + name));
        QVERIFY(QDir(t).rmdir("empty"));
        QVERIFY(SetMode(t + "/a.txt", 0640));
        QVERIFY(SetMode(t + "/a/x.txt", 0604));
        QVERIFY(MakeFolder(t + "/locked", 0755));
        QVERIFY(WriteFile(t + "/locked/inside", "kept"));
        QVERIFY(SetMode(t + "/locked", 0555));
        const QString sealed = root + "/sealed";
        const QString restored = root + "/restored";
        QVERIFY(MakeFolder(sealed));
        QVERIFY(MakeFolder(restored));
        RecordingErrorBoxes boxes;
        JobOptions options = QuickOptions();
        options.rebuildFolderTrees = true;
        {
            RecordingWindow window;
            WalkCounts counts;
            const auto inputs = engine::ListJobInputs(window, {S(t)}, {}, counts);
            window.password.Assign(PASSWORD);
            window.outputFolder = S(sealed + "/");
            const JobResult r = engine::EncryptFiles(window, inputs, options);
            QCOMPARE(r.completed, 7);
            QCOMPARE(r.failed, 0);
        }
        {
            RecordingWindow window;
            WalkCounts counts;
            const auto inputs =
                engine::ListJobInputs(window, {S(sealed + "/Tree")}, {WalkPurpose::Decryption, {}}, counts);
            window.password.Assign(PASSWORD);
            window.outputFolder = S(restored + "/");
            const JobResult r = engine::DecryptFiles(window, inputs, options);
            QCOMPARE(r.completed, 7);
            QCOMPARE(r.failed, 0);
        }
        QDirIterator it(t, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        int compared = 0;
        while (it.hasNext()) {
            const QString source = it.next();
            const QString copy = restored + "/Tree" + source.mid(t.size());
            QVERIFY2(QFileInfo::exists(copy), qPrintable(copy));
            QCOMPARE(ModeOf(copy), ModeOf(source));
            if (QFileInfo(source).isFile()) QCOMPARE(ReadFile(copy), ReadFile(source));
            ++compared;
        }
        QCOMPARE(compared, 10);  // 7 files, 3 folders below Tree
        QCOMPARE(ModeOf(restored + "/Tree"), ModeOf(t));
        QVERIFY(SetMode(t + "/locked", 0755));
        QVERIFY(SetMode(sealed + "/Tree/locked", 0755));
        QVERIFY(SetMode(restored + "/Tree/locked", 0755));
    }

    // An output folder that cannot be made fails the files below it, with
    // the output's code and the folder, and only those.
    void uncreatableFolderFailsOnlyItsFiles() {
        const QString out = root + "/out";
        QVERIFY(MakeFolder(out));
        QVERIFY(MakeFolder(out + "/Tree"));
        QVERIFY(WriteFile(out + "/Tree/a", "a file where the folder goes"));
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        WalkCounts counts;
        const auto inputs = engine::ListJobInputs(window, {S(root + "/Tree")}, {}, counts);
        window.password.Assign(PASSWORD);
        window.outputFolder = S(out + "/");
        JobOptions options = QuickOptions();
        options.rebuildFolderTrees = true;
        const JobResult r = engine::EncryptFiles(window, inputs, options);
        QCOMPARE(r.completed, 4);
        QCOMPARE(r.failed, 5);
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {3001, 3001, 3000, 3000, 3000}));
        QCOMPARE(QString::fromStdString(window.failures[0].second.path), out + "/Tree/a");
        QCOMPARE(window.failures[0].first, 2);
        QCOMPARE(window.failures[1].first, 3);
        QVERIFY(QFileInfo::exists(out + "/Tree/a.txt.sbk"));
    }

    // A file listed as a regular file and swapped for a link before its turn
    // is refused, not read through.
    void linkSwappedInAfterListingIsRefused() {
        RecordingWindow window;
        RecordingErrorBoxes boxes;
        WalkCounts counts;
        const auto inputs = engine::ListJobInputs(window, {S(root + "/Tree/a")}, {}, counts);
        QVERIFY(QFile::remove(root + "/Tree/a/x.txt"));
        QVERIFY(::symlink("../a.txt", QFile::encodeName(root + "/Tree/a/x.txt").constData()) == 0);
        window.password.Assign(PASSWORD);
        window.outputFolder = S(root + "/");
        const JobResult r = engine::EncryptFiles(window, inputs, QuickOptions());
        QCOMPARE(r.completed, 1);
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {3000}));
        QVERIFY(!QFileInfo::exists(root + "/Tree/a/x.txt.sbk"));
    }

    // A sub-folder its user cannot read fails its own row, with its path;
    // the rest of the tree is encrypted. Run as an ordinary user in a child
    // (root reads every folder).
    void unreadableSubFolderFailsOnlyItsRow() {
        constexpr uid_t NOBODY = 65534;
        const QByteArray tree = QFile::encodeName(root + "/Tree");
        if (::geteuid() == 0) {
            QVERIFY(SetMode(dir.path(), 0755));
            QVERIFY(::chown(QFile::encodeName(root).constData(), NOBODY, NOBODY) == 0);
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), NOBODY, NOBODY) == 0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) ::_exit(3);
            if (::chmod((tree + "/a").constData(), 0300) != 0) ::_exit(4);
            RecordingWindow window;
            RecordingErrorBoxes boxes;
            WalkCounts counts;
            const auto inputs = engine::ListJobInputs(window, {tree.toStdString()}, {}, counts);
            window.password.Assign(PASSWORD);
            window.outputFolder = "/nonexistent/";
            const JobResult r = engine::EncryptFiles(window, inputs, QuickOptions());
            const bool rows = inputs.size() == 8 && inputs[2].path == tree.toStdString() + "/a" &&
                              inputs[2].failure == engine::code::FOLDER_READ;
            const bool counted = r.completed == 4 && r.failed == 4;
            const bool failures = window.FailureCodes() == std::vector<unsigned> {3060, 3000, 3000, 3000} &&
                                  window.failures[0].first == 2;
            ::_exit(rows ? (counted ? (failures ? 0 : 7) : 6) : 5);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(::chmod((tree + "/a").constData(), 0755) == 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(QFileInfo::exists(root + "/Tree/a.txt.sbk"));
        QVERIFY(QFileInfo::exists(root + "/Tree/" + KOREAN_NAME + ".sbk"));
        QVERIFY(!QFileInfo::exists(root + "/Tree/a/x.txt.sbk"));
    }
};

QTEST_GUILESS_MAIN(TestFolderInputs)
#include "tst_folderinputs.moc"
