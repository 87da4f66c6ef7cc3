#include <QtTest>

#include <cstdint>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"

using namespace engine;
using namespace jobtest;
using testsupport::RecordingWindow;

namespace {

const QString kVectors = QStringLiteral(SEALBROOK_VECTORS_DIR);
constexpr char PASSWORD[] = "correct horse battery staple";

// The reference's plain of n bytes (make_v6.py).
QByteArray ReferencePlain(qsizetype n) {
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) bytes[i] = char(std::uint8_t(std::uint32_t(i) * 2654435761u >> 24));
    return bytes;
}

int RunPython(const QStringList& arguments, QByteArray& output) {
    QProcess python;
    python.start(QStringLiteral(SEALBROOK_PYTHON3), arguments);
    if (!python.waitForFinished(300000)) return -1;
    output = python.readAllStandardOutput() + python.readAllStandardError();
    return python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
}

JobResult RunJob(bool encrypt, RecordingWindow& window, const QStringList& inputs, const QString& folder,
                 const QString& password = PASSWORD) {
    window.password.Assign(password.toStdString());
    window.outputFolder = S(WithSeparator(folder));
    std::vector<std::string> paths;
    for (const auto& p : inputs) paths.push_back(S(p));
    return encrypt ? EncryptFiles(window, paths, QuickOptions(FormatVersion::V6))
                   : DecryptFiles(window, paths, QuickOptions(FormatVersion::V6));
}

}  // namespace

// Format 6 against the independent reference in tests/engine/vectors (made
// from the format's description, not from this code), through the jobs, so
// that the two-thread pipeline and the last-chunk path are what is tested.
class TestFormat6 : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int folders = 0;
    QString Folder() {
        const QString path = dir.filePath(QString::number(++folders));
        QDir().mkpath(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Every chunk boundary, and files of a few MiB with odd tails, so that
    // the pipeline's blocks and the last chunk meet in every way.
    void referenceOpensOurs_data() {
        QTest::addColumn<qsizetype>("size");
        for (const qsizetype size : {0, 1, 65535, 65536, 65537, 2 * 65536, 2 * 65536 + 1, 9 * 65536, 9 * 65536 + 16,
                                     10 * 65536 - 1, 3 * 1024 * 1024 + 12345, 5 * 1024 * 1024 + 7})
            QTest::addRow("%lld bytes", static_cast<long long>(size)) << size;
    }
    void referenceOpensOurs() {
        QFETCH(qsizetype, size);
        const QString folder = Folder();
        const QByteArray plain = ReferencePlain(size);
        QVERIFY(WriteFile(folder + "/p", plain));
        RecordingWindow window;
        QCOMPARE(RunJob(true, window, {folder + "/p"}, folder).completed, 1);
        const QByteArray container = ReadFile(folder + "/p.sbk");
        QCOMPARE(quint64(container.size()), Format6ContainerSize(quint64(size)));
        QCOMPARE(container.left(7), QByteArray("SBK\x06\x01\x0a\x10", 7));

        QByteArray output;
        QCOMPARE(RunPython({kVectors + "/sbk_reference.py", "read", folder + "/p.sbk", PASSWORD, folder + "/back"},
                           output),
                 0);
        QCOMPARE(output.trimmed(), QByteArray("0"));
        QCOMPARE(ReadFile(folder + "/back"), plain);
    }

    void weOpenTheReferences_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("password");
        for (const qsizetype size : {0, 1, 65535, 65536, 65537, 131072})
            QTest::addRow("%lld bytes", static_cast<long long>(size))
                << QString("v6_%1.sbk").arg(size) << size << QString(PASSWORD);
        QTest::newRow("Korean password") << "v6_ko_1000.sbk" << qsizetype(1000) << QStringLiteral("비밀번호 password");
    }
    void weOpenTheReferences() {
        QFETCH(QString, container);
        QFETCH(qsizetype, size);
        QFETCH(QString, password);
        const QString folder = Folder();
        QVERIFY(QFile::copy(kVectors + "/" + container, folder + "/" + container));
        // A wrong password: refused by the check before the first file, with
        // one box for the job.
        testsupport::RecordingErrorBoxes boxes;
        RecordingWindow wrong;
        QCOMPARE(RunJob(false, wrong, {folder + "/" + container}, folder, "not the password").failed, 1);
        QCOMPARE(boxes.texts, std::vector<std::string> {"Error(1017): Passwords do not match\r\n"});
        QCOMPARE(wrong.Count("refused"), 1);
        QCOMPARE(Entries(folder), QStringList {container});

        RecordingWindow window;
        QCOMPARE(RunJob(false, window, {folder + "/" + container}, folder, password).completed, 1);
        QCOMPARE(ReadFile(folder + "/" + container.chopped(4)), ReferencePlain(size));
    }

    void weOpenTheLargeReference() {
        const QString folder = Folder();
        QByteArray output;
        QCOMPARE(RunPython({kVectors + "/make_v6.py", "--large", folder}, output), 0);
        const QString name = "v6_3158073.sbk";
        RecordingWindow window;
        QCOMPARE(RunJob(false, window, {folder + "/" + name}, folder).completed, 1);
        QCOMPARE(ReadFile(folder + "/v6_3158073"), ReferencePlain(3158073));
    }

    // The reference's tamper table: every damaged container gives its code
    // and leaves no output; the sound ones open.
    void tamperTable() {
        const QString folder = Folder();
        QByteArray output;
        QCOMPARE(RunPython({kVectors + "/tamper_v6.py", folder}, output), 0);
        QFile table(folder + "/cases.tsv");
        QVERIFY(table.open(QIODevice::ReadOnly));
        int cases = 0;
        testsupport::RecordingErrorBoxes boxes;
        while (!table.atEnd()) {
            const QList<QByteArray> f = table.readLine().trimmed().split('\t');
            if (f.size() < 5) continue;
            ++cases;
            const QString container = QString::fromUtf8(f[0]);
            const unsigned expected = f[2].toUInt();
            const QString what = QString::fromUtf8(f[0] + ": " + f[4]);
            const QString out = Folder();
            RecordingWindow window;
            const JobResult result = RunJob(false, window, {folder + "/" + container}, out, QString::fromUtf8(f[1]));
            const QString plainPath = out + "/" + container.chopped(4);
            // A password refused before the first file is told once for the
            // job (one box), not by the file.
            std::vector<unsigned> codes = window.FailureCodes();
            if (window.Count("refused") == 1 && boxes.texts.size() == 1) codes.push_back(1017);
            boxes.texts.clear();
            if (expected == 0) {
                QVERIFY2(result.completed == 1, qPrintable(what));
                QVERIFY2(ReadFile(plainPath) == ReadFile(folder + "/" + QString::fromUtf8(f[3])), qPrintable(what));
            } else {
                QVERIFY2(codes == std::vector<unsigned> {expected},
                         qPrintable(what + " gave " +
                                    (codes.empty() ? QString("nothing") : QString::number(codes[0]))));
                QVERIFY2(Entries(out).isEmpty(), qPrintable(what));
            }
        }
        QVERIFY(cases > 50);
    }

    // One job: one salt and check, so one scrypt for the reader; a key of
    // each container's own, so equal files give unrelated ciphertexts.
    void oneJobSharesSaltNotKeys() {
        const QString folder = Folder();
        const QByteArray plain = ReferencePlain(70000);
        QVERIFY(WriteFile(folder + "/a", plain));
        QVERIFY(WriteFile(folder + "/b", plain));
        RecordingWindow window;
        QCOMPARE(RunJob(true, window, {folder + "/a", folder + "/b"}, folder).completed, 2);
        const QByteArray a = ReadFile(folder + "/a.sbk"), b = ReadFile(folder + "/b.sbk");
        QCOMPARE(a.size(), b.size());
        QCOMPARE(a.mid(SALT_OFFSET, SALT_SIZE), b.mid(SALT_OFFSET, SALT_SIZE));
        QCOMPARE(a.mid(PASSWORD_CHECK_OFFSET, PASSWORD_CHECK_SIZE), b.mid(PASSWORD_CHECK_OFFSET, PASSWORD_CHECK_SIZE));
        QVERIFY(a.mid(FILE_SALT_OFFSET, FILE_SALT_SIZE) != b.mid(FILE_SALT_OFFSET, FILE_SALT_SIZE));
        // Same plain, same chunk number: equal bytes would mean one key and
        // one nonce. Every 16-byte block differs.
        for (qsizetype at = CIPHERTEXT_OFFSET; at + 16 <= a.size(); at += 16)
            QVERIFY2(a.mid(at, 16) != b.mid(at, 16), qPrintable(QString::number(at)));

        // The second container's first chunk in the first: its tag fails
        // under the first container's key, and nothing is written.
        QByteArray mixed = a;
        mixed.replace(CIPHERTEXT_OFFSET, GCM_STORED_CHUNK_SIZE, b.mid(CIPHERTEXT_OFFSET, GCM_STORED_CHUNK_SIZE));
        const QString out = Folder();
        QVERIFY(WriteFile(out + "/m.sbk", mixed));
        RecordingWindow reader;
        QCOMPARE(RunJob(false, reader, {out + "/m.sbk"}, out).failed, 1);
        QCOMPARE(reader.FailureCodes(), std::vector<unsigned> {1018});
        QCOMPARE(Entries(out), QStringList {"m.sbk"});
    }
};

QTEST_GUILESS_MAIN(TestFormat6)
#include "tst_format6.moc"
