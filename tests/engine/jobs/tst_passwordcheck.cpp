// The decryption job checks the password against every container's header
// before the first file: a password that opens none of them is told once
// and asked again, never reported file by file; one that opens some runs
// the job as before; a right one costs no derivation more.
#include <QtTest>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/window/SecretString.h"
#include "engine/jobs/EncryptFiles.h"
#include "messages/Catalogue.h"

using namespace jobtest;
using engine::FormatVersion;
using engine::JobOptions;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

namespace {

constexpr char PASSWORD[] = "correct horse";
constexpr char OTHER_PASSWORD[] = "battery staple";
constexpr char WRONG_PASSWORD[] = "wrong horse";
const std::string WRONG_PASSWORD_BOX = "Error(1017): Passwords do not match\r\n";

// One encryption job over `names` (plain files made for it): its containers
// share one salt. Returns the containers' paths.
QStringList EncryptJob(const QString& folder, const QStringList& names, FormatVersion format,
                       const char* password = PASSWORD) {
    QTemporaryDir scratch;
    std::vector<std::string> sources;
    QStringList containers;
    for (int k = 0; k < names.size(); ++k) {
        const QString source = scratch.filePath(names[k]);
        WriteFile(source, Pattern(100 + k * 37, unsigned(k + 1)));
        sources.push_back(S(source));
        containers << WithSeparator(folder) + names[k] + ".sbk";
    }
    RecordingWindow window;
    window.password.Assign(password);
    window.outputFolder = S(WithSeparator(folder));
    const JobResult r = engine::EncryptFiles(window, sources, QuickOptions(format));
    if (r.completed != names.size()) return {};
    return containers;
}

// The containers of each case, all made with PASSWORD.
QStringList MakeFixture(const QString& folder, const QString& fixture) {
    if (fixture == "one salt") return EncryptJob(folder, {"a", "b", "c", "d"}, FormatVersion::V6);
    if (fixture == "ten jobs") {
        QStringList all;
        for (int k = 0; k < 10; ++k)
            all << EncryptJob(folder, {QString("j%1").arg(k)}, k % 2 == 0 ? FormatVersion::V6 : FormatVersion::V5);
        return all;
    }
    if (fixture == "mixed formats") {
        return EncryptJob(folder, {"old1", "old2"}, FormatVersion::Legacy) +
               EncryptJob(folder, {"five1", "five2"}, FormatVersion::V5) +
               EncryptJob(folder, {"six1", "six2"}, FormatVersion::V6);
    }
    if (fixture == "one unreadable header") {
        QStringList all = EncryptJob(folder, {"a", "b", "c"}, FormatVersion::V6);
        const QString broken = WithSeparator(folder) + "broken.sbk";
        WriteFile(broken, "SBK");  // 3004 when its turn comes
        all.insert(1, broken);
        return all;
    }
    return {};
}

std::vector<std::string> Paths(const QStringList& list) {
    std::vector<std::string> paths;
    for (const QString& p : list) paths.push_back(S(p));
    return paths;
}

// The job with the derivation count it reports.
JobResult Decrypt(RecordingWindow& window, const QStringList& inputs, const QString& out, const char* password,
                  unsigned& derivations, engine::SecretString* keep = nullptr) {
    window.password.Assign(password);
    window.outputFolder = S(WithSeparator(out));
    JobOptions options;
    options.keepPassword = keep;
    derivations = 999;
    options.derivationsRun = [&derivations](unsigned n) { derivations = n; };
    return engine::DecryptFiles(window, Paths(inputs), options);
}

int Boxes(const RecordingErrorBoxes& boxes, const RecordingWindow& window) {
    return int(boxes.texts.size() + window.failures.size());
}

}  // namespace

class TestPasswordCheck : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int folders_ = 0;

    QString NewFolder() { return testdata::Folder(dir, QString("f%1").arg(++folders_)); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Boxes: the presenter's plus the files' own. Derivations: one per
    // distinct salt of format 5 and 6 among the containers, whatever the
    // password, never one more for the check.
    void precheck_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("password");  // "right", "wrong for all", "wrong for some"
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("derivations");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("refused");  // failed without a box of their own

        QTest::newRow("one salt, right") << "one salt"
                                         << "right" << 0 << 1 << 4 << 0 << 0;
        QTest::newRow("one salt, wrong for all") << "one salt"
                                                 << "wrong for all" << 1 << 1 << 0 << 4 << 4;
        QTest::newRow("one salt, wrong for some") << "one salt"
                                                  << "wrong for some" << 1 << 2 << 4 << 1 << 0;
        QTest::newRow("ten jobs, right") << "ten jobs"
                                         << "right" << 0 << 10 << 10 << 0 << 0;
        QTest::newRow("ten jobs, wrong for all") << "ten jobs"
                                                 << "wrong for all" << 1 << 10 << 0 << 10 << 10;
        QTest::newRow("ten jobs, wrong for some") << "ten jobs"
                                                  << "wrong for some" << 1 << 11 << 10 << 1 << 0;
        QTest::newRow("mixed formats, right") << "mixed formats"
                                              << "right" << 0 << 2 << 6 << 0 << 0;
        QTest::newRow("mixed formats, wrong for all") << "mixed formats"
                                                      << "wrong for all" << 1 << 2 << 0 << 6 << 6;
        QTest::newRow("mixed formats, wrong for some") << "mixed formats"
                                                       << "wrong for some" << 1 << 3 << 6 << 1 << 0;
        // The unreadable container fails with its own code in its turn.
        QTest::newRow("unreadable, right") << "one unreadable header"
                                           << "right" << 1 << 1 << 3 << 1 << 0;
        QTest::newRow("unreadable, wrong for all") << "one unreadable header"
                                                   << "wrong for all" << 2 << 1 << 0 << 4 << 3;
        QTest::newRow("unreadable, wrong for some") << "one unreadable header"
                                                    << "wrong for some" << 2 << 2 << 3 << 2 << 0;
    }
    void precheck() {
        QFETCH(QString, fixture);
        QFETCH(QString, password);
        QFETCH(int, boxes);
        QFETCH(int, derivations);
        QFETCH(int, completed);
        QFETCH(int, failed);
        QFETCH(int, refused);

        const QString in = NewFolder(), out = NewFolder();
        QStringList inputs = MakeFixture(in, fixture);
        QVERIFY(!inputs.isEmpty());
        // Some: a container of another password comes first, so that the
        // check must look past it.
        if (password == "wrong for some")
            inputs.prepend(EncryptJob(in, {"other"}, FormatVersion::V6, OTHER_PASSWORD).value(0));

        RecordingErrorBoxes presenter;
        RecordingWindow window;
        unsigned derived = 0;
        const JobResult r =
            Decrypt(window, inputs, out, password == "wrong for all" ? WRONG_PASSWORD : PASSWORD, derived);

        QCOMPARE(Boxes(presenter, window), boxes);
        QCOMPARE(int(derived), derivations);
        QCOMPARE(r.completed, completed);
        QCOMPARE(r.failed, failed);
        QVERIFY(!r.setupFailed);
        QCOMPARE(window.Count("refused"), refused);
        QCOMPARE(window.counters.back(), (RecordingWindow::Counters {completed, 0, failed}));
        QCOMPARE(int(Entries(out).size()), completed);
        QVERIFY(window.password.empty());
        if (password == "wrong for all") {
            // Told once, before any file; asked again once (the window gave up).
            QCOMPARE(presenter.texts, std::vector<std::string> {WRONG_PASSWORD_BOX});
            QCOMPARE(window.Count("retry"), 1);
            for (const auto& [row, error] : window.failures) QVERIFY(error.code != 1017u);
            for (int row = 0; row < inputs.size(); ++row)
                QCOMPARE(window.rowState[row], messages::LoadMessage(messages::msg::STATE_FAILURE));
        } else {
            // As before: the job runs, a container of another password fails
            // in its turn with its own box.
            QCOMPARE(window.Count("retry"), 0);
            QVERIFY(presenter.texts.empty());
            QCOMPARE(window.FailureCodes().size(), std::size_t(failed));
            if (password == "wrong for some")
                QCOMPARE(window.failureTexts.front(), WRONG_PASSWORD_BOX + S(inputs.front()));
        }
    }

    // The window asks again: each wrong try is one box, and the try that is
    // right completes the job into the folder the window gave last.
    void retry_data() {
        QTest::addColumn<QStringList>("again");  // the answers, in turn
        QTest::addColumn<bool>("cancelWhileAsked");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("completed");
        QTest::addColumn<int>("refused");

        QTest::newRow("second try right") << QStringList {PASSWORD} << false << 1 << 4 << 0;
        QTest::newRow("third try right") << QStringList {"still wrong", PASSWORD} << false << 2 << 4 << 0;
        QTest::newRow("gives up after two") << QStringList {"still wrong"} << false << 2 << 0 << 4;
        // A cancel confirmed while the question was open: rows passed over.
        QTest::newRow("cancelled while asked") << QStringList {PASSWORD} << true << 1 << 0 << 0;
    }
    void retry() {
        QFETCH(QStringList, again);
        QFETCH(bool, cancelWhileAsked);
        QFETCH(int, boxes);
        QFETCH(int, completed);
        QFETCH(int, refused);

        // Two salts: every try checks both.
        const QString in = NewFolder(), out = NewFolder(), later = NewFolder();
        const QStringList inputs =
            EncryptJob(in, {"a", "b"}, FormatVersion::V6) + EncryptJob(in, {"c", "d"}, FormatVersion::V5);
        QCOMPARE(inputs.size(), 4);

        RecordingErrorBoxes presenter;
        RecordingWindow window;
        for (const QString& p : again) window.passwordsAgain.push_back(p.toStdString());
        window.onRetry = [&](RecordingWindow& w) {
            QCOMPARE(presenter.texts.size(), std::size_t(w.Count("retry")));  // the box came first
            QVERIFY(w.password.empty());                                      // no stale password left in the window
            w.outputFolder = S(WithSeparator(later));
            if (cancelWhileAsked) w.cancelRequested.Set();
        };
        unsigned derived = 0;
        engine::SecretString kept;  // for a job that follows with the same password
        const JobResult r = Decrypt(window, inputs, out, WRONG_PASSWORD, derived, &kept);

        QCOMPARE(Boxes(presenter, window), boxes);
        for (const std::string& text : presenter.texts) QCOMPARE(text, WRONG_PASSWORD_BOX);
        QCOMPARE(window.Count("retry"), boxes);
        QCOMPARE(r.completed, completed);
        QCOMPARE(r.failed, refused);
        QCOMPARE(r.cancelled, cancelWhileAsked);
        QCOMPARE(window.Count("refused"), refused);
        QVERIFY(window.failures.empty());
        // Each try that was checked against both salts derived both, once.
        const int tries = window.Count("retry") + (completed > 0 ? 1 : 0);
        QCOMPARE(int(derived), cancelWhileAsked ? 2 : 2 * tries);
        QVERIFY(Entries(out).isEmpty());
        QCOMPARE(int(Entries(later).size()), completed);
        if (completed > 0) QCOMPARE(ReadFile(later + "/b"), Pattern(100 + 37, 2));
        QVERIFY(window.password.empty());
        // What the job keeps for a job that follows is the password that
        // opened the containers, not the first one typed.
        if (completed > 0) QCOMPARE(std::string(kept.View()), std::string(PASSWORD));
    }
};

QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_passwordcheck.moc"
