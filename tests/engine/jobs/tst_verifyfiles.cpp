// Checking containers without writing: a table of damages in every format
// gives the codes a decryption gives, and the folder stays as it was.
#include <QtTest>

#include <sys/stat.h>

#include "JobFixture.h"
#include "RecordingWindow.h"
#include "engine/crypto/PasswordBytes.h"
#include "engine/jobs/ChunkPipeline.h"
#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/EncryptFiles.h"
#include "engine/jobs/VerifyFiles.h"

using namespace jobtest;
using engine::FormatVersion;
using engine::JobResult;
using testsupport::RecordingErrorBoxes;
using testsupport::RecordingWindow;

Q_DECLARE_METATYPE(engine::FormatVersion)

namespace {

constexpr char PASSWORD[] = "correct horse";
constexpr qint64 BLOCK = qint64(engine::PIPELINE_BLOCK_SIZE);
constexpr int NO_FAILURE = 0;

QString MakeContainer(const QString& folder, const QString& name, const QByteArray& plain, FormatVersion format) {
    QTemporaryDir scratch;
    const QString source = scratch.filePath(name);
    WriteFile(source, plain);
    RecordingWindow window;
    window.password.Assign(PASSWORD);
    window.outputFolder = S(WithSeparator(folder));
    engine::EncryptFiles(window, {S(source)}, QuickOptions(format));
    return WithSeparator(folder) + name + ".sbk";
}

timespec ModifiedAt(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

class TestVerifyFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    RecordingErrorBoxes boxes;

    QString Folder(const QString& name) const { return testdata::Folder(dir, name); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv(engine::ANSI_CODEPAGE_VARIABLE, "1252");
    }

    void damages_data() {
        QTest::addColumn<FormatVersion>("format");
        QTest::addColumn<qint64>("plainSize");
        QTest::addColumn<QByteArray>("damage");  // "flip", "set", "cut", "append", "password"
        QTest::addColumn<qint64>("offset");      // negative: from the end
        QTest::addColumn<int>("code");
        const qint64 data = qint64(engine::CIPHERTEXT_OFFSET);
        struct Format {
            FormatVersion version;
            const char* name;
        };
        for (const Format f : {Format {FormatVersion::Legacy, "legacy"}, Format {FormatVersion::V5, "format 5"},
                               Format {FormatVersion::V6, "format 6"}}) {
            const auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s, %s", f.name, what); };
            row("sound") << f.version << qint64(3000) << QByteArray() << qint64(0) << NO_FAILURE;
            row("sound, empty") << f.version << qint64(0) << QByteArray() << qint64(0) << NO_FAILURE;
            row("sound, two blocks") << f.version << BLOCK + 1000 << QByteArray() << qint64(0) << NO_FAILURE;
            row("wrong password") << f.version << qint64(3000) << QByteArray("password") << qint64(0) << 1017;
            row("magic") << f.version << qint64(3000) << QByteArray("flip") << qint64(0) << 3005;
            row("version") << f.version << qint64(3000) << QByteArray("set") << qint64(3) << 3006;
            row("password check") << f.version << qint64(3000) << QByteArray("flip") << qint64(99 + 7) << 1017;
            row("first data byte") << f.version << qint64(3000) << QByteArray("flip") << data << 1018;
            row("second block") << f.version << BLOCK + 1000 << QByteArray("flip") << data + BLOCK + 77 << 1018;
            // Format 6 refuses a size no writer makes before reading on.
            row("header cut") << f.version << qint64(3000) << QByteArray("cut") << qint64(3000 + 50)
                              << (f.version == FormatVersion::V6 ? 3025 : 3024);
        }
        // Legacy: the digest block is encrypted; a byte of its first cipher
        // block flips the same byte of its second plain block.
        QTest::newRow("legacy, digest value")
            << FormatVersion::Legacy << qint64(3000) << QByteArray("flip") << qint64(-32) << 1018;
        QTest::newRow("legacy, digest padding")
            << FormatVersion::Legacy << qint64(3000) << QByteArray("flip") << qint64(-17) << 1019;
        QTest::newRow("legacy, final padding")
            << FormatVersion::Legacy << qint64(3000) << QByteArray("flip") << qint64(-32 - 16 - 1) << 1016;
        QTest::newRow("format 5, tag") << FormatVersion::V5 << qint64(3000) << QByteArray("flip") << qint64(-1) << 1018;
        QTest::newRow("format 5, tag cut")
            << FormatVersion::V5 << qint64(3000) << QByteArray("cut") << qint64(16) << 1018;
        QTest::newRow("format 6, last tag")
            << FormatVersion::V6 << qint64(3000) << QByteArray("flip") << qint64(-1) << 1018;
        QTest::newRow("format 6, one byte cut")
            << FormatVersion::V6 << qint64(3000) << QByteArray("cut") << qint64(1) << 1018;
        QTest::newRow("format 6, tag cut")
            << FormatVersion::V6 << qint64(3000) << QByteArray("cut") << qint64(3000 + 16 - 4) << 3025;
        QTest::newRow("format 6, byte appended")
            << FormatVersion::V6 << qint64(3000) << QByteArray("append") << qint64(0) << 1018;
    }
    void damages() {
        QFETCH(FormatVersion, format);
        QFETCH(qint64, plainSize);
        QFETCH(QByteArray, damage);
        QFETCH(qint64, offset);
        QFETCH(int, code);
        const QString d = Folder(QString("damage-%1").arg(qHash(QString(QTest::currentDataTag()))));
        const QString c = MakeContainer(d, "data", Pattern(plainSize, 5), format);
        QByteArray bytes = ReadFile(c);
        const qint64 at = offset < 0 ? bytes.size() + offset : offset;
        if (damage == "flip") bytes[at] = char(bytes[at] ^ 0x20);
        if (damage == "set") bytes[at] = char(0x09);
        if (damage == "cut") bytes.chop(offset);
        if (damage == "append") bytes.append('\0');
        QVERIFY(WriteFile(c, bytes));
        const char* password = damage == "password" ? "wrong horse" : PASSWORD;
        const QStringList entries = Entries(d);
        const timespec fileTime = ModifiedAt(c), folderTime = ModifiedAt(d);

        RecordingWindow window;
        window.password.Assign(password);
        const std::size_t boxesBefore = boxes.texts.size();
        const JobResult r = engine::VerifyFiles(window, {S(c)}, QuickOptions());
        QCOMPARE(r.completed, code == NO_FAILURE ? 1 : 0);
        if (code == 1017) {
            // A password that opens none of the containers: one box for the
            // job, the row failed without a box of its own.
            QCOMPARE(window.FailureCodes(), std::vector<unsigned> {});
            QCOMPARE(window.Count("refused"), 1);
            QCOMPARE(boxes.texts.size(), boxesBefore + 1);
            QCOMPARE(QString::fromStdString(boxes.texts.back()), QString("Error(1017): Passwords do not match\r\n"));
            QCOMPARE(r.failed, 1);
        } else {
            QCOMPARE(window.FailureCodes(),
                     code == NO_FAILURE ? std::vector<unsigned> {} : std::vector<unsigned> {unsigned(code)});
        }
        QCOMPARE(window.questions.size(), std::size_t(0));
        // Nothing written: the folder, the file and their times as they were.
        QCOMPARE(Entries(d), entries);
        QCOMPARE(ReadFile(c), bytes);
        QVERIFY(SameTime(ModifiedAt(c), fileTime));
        QVERIFY(SameTime(ModifiedAt(d), folderTime));

        // A decryption of the same file ends with the same code.
        const QString out = Folder("decrypted-" + QString::number(qHash(QString(QTest::currentDataTag()))));
        RecordingWindow decrypting;
        decrypting.password.Assign(password);
        decrypting.outputFolder = S(WithSeparator(out));
        engine::DecryptFiles(decrypting, {S(c)});
        QCOMPARE(decrypting.FailureCodes(), window.FailureCodes());
    }

    // Several containers in one job: each failure on its own row, the
    // sound ones counted, a missing file named; legacy ones named too.
    void severalContainers() {
        const QString d = Folder("several");
        const QString good6 = MakeContainer(d, "a", Pattern(100, 1), FormatVersion::V6);
        const QString old = MakeContainer(d, "b", Pattern(200, 2), FormatVersion::Legacy);
        const QString bad5 = MakeContainer(d, "c", Pattern(300, 3), FormatVersion::V5);
        QByteArray bytes = ReadFile(bad5);
        bytes[200] = char(bytes[200] ^ 1);
        QVERIFY(WriteFile(bad5, bytes));
        std::vector<std::string> legacy;
        engine::JobOptions options = QuickOptions();
        options.legacyContainerOpened = [&legacy](const std::string& path) { legacy.push_back(path); };
        RecordingWindow window;
        window.password.Assign(PASSWORD);
        const JobResult r = engine::VerifyFiles(window, {S(good6), S(old), S(bad5), S(d + "/missing.sbk")}, options);
        QCOMPARE(r.completed, 2);
        QCOMPARE(r.failed, 2);
        QCOMPARE(window.FailureCodes(), (std::vector<unsigned> {1018, 3000}));
        QCOMPARE(window.failures[0].first, 2);
        QCOMPARE(window.failures[1].second.path, S(d + "/missing.sbk"));
        QCOMPARE(legacy, std::vector<std::string> {S(old)});
    }
};

QTEST_GUILESS_MAIN(TestVerifyFiles)
#include "tst_verifyfiles.moc"
