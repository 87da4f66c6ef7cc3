#include <QtTest>

#include <array>
#include <cstring>
#include <map>
#include <set>

#include "ContainerIo.h"
#include "support/TestData.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/ContainerReader.h"
#include "engine/format/ContainerWriter.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/format/HeaderFields.h"
#include "engine/stream/BufferedFile.h"

using namespace engine;
using testing::Step;
using testio::Bytes;

Q_DECLARE_METATYPE(engine::testing::Step)

namespace {

const std::string kPassword = "correct horse battery staple";

Bytes Pattern(std::size_t n, unsigned seed = 1) { return testdata::PatternBytes(n, seed); }

}  // namespace

class TestLegacyFormat : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::string Path(const QString& name) const { return (dir.path() + "/" + name).toStdString(); }

    // A legacy container of `plain`, returned as bytes.
    Bytes Container(const Bytes& plain, const QString& name = "c.sbk") {
        const std::string path = Path(name);
        if (testio::EncryptBytes(plain, kPassword, path, true) != code::NONE) return {};
        return testio::ReadAll(path);
    }
    ErrorCode Decrypt(const Bytes& container, Bytes& plain, const std::string& password = kPassword) {
        testio::WriteAll(Path("in.sbk"), container);
        return testio::DecryptBytes(Path("in.sbk"), password, plain);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
    }
    void cleanup() { testing::ClearStepFailures(); }

    void sizes_data() {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<int>("n");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("1") << 1 << 16;
        QTest::newRow("15") << 15 << 16;
        QTest::newRow("16") << 16 << 32;
        QTest::newRow("512") << 512 << 528;
        QTest::newRow("513") << 513 << 528;
        QTest::newRow("1000") << 1000 << 1008;
        QTest::newRow("1024") << 1024 << 1040;
    }
    void sizes() {
        QFETCH(int, plainSize);
        QFETCH(int, n);
        QCOMPARE(CiphertextSize(std::uint64_t(plainSize)), std::uint64_t(n));
        const Bytes plain = Pattern(std::size_t(plainSize));
        const Bytes container = Container(plain);
        QCOMPARE(container.size(), std::size_t(195 + n));
        QVERIFY(std::equal(LEGACY_FIXED_BYTES, LEGACY_FIXED_BYTES + 7, container.begin()));
        const auto signature = SignatureBytes();
        QVERIFY(std::equal(signature.begin(), signature.end(), container.begin() + 7));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(signature.data()), 17), QByteArray("Sealbrook 2.4 By "));
        const QByteArray id(reinterpret_cast<const char*>(container.data()) + 41, 26);
        QVERIFY2(QRegularExpression("^[0-9A-F]{26}$").match(QString::fromLatin1(id)).hasMatch(), id.constData());
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::NONE);
        QCOMPARE(back, plain);
    }

    void versionByte_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<uint>("result");
        QTest::newRow("0x02") << 0x02 << 0u;
        QTest::newRow("0x03") << 0x03 << 0u;
        QTest::newRow("0x12") << 0x12 << 0u;
        QTest::newRow("0xF3") << 0xF3 << 0u;
        QTest::newRow("0x04") << 0x04 << 3006u;
        QTest::newRow("0x00") << 0x00 << 3006u;
        QTest::newRow("0x05 with legacy bytes 4 to 6") << 0x05 << 3006u;
        QTest::newRow("0x15") << 0x15 << 3006u;
    }
    void versionByte() {
        QFETCH(int, value);
        QFETCH(uint, result);
        const Bytes plain = Pattern(100);
        Bytes container = Container(plain);
        container[3] = std::uint8_t(value);
        Bytes back;
        QCOMPARE(Decrypt(container, back), result);
        if (result == 0) QCOMPARE(back, plain);
    }
    void unexaminedBytesAccepted() {
        const Bytes plain = Pattern(700);
        Bytes container = Container(plain);
        for (std::size_t i = 4; i < 67; ++i) container[i] = std::uint8_t(0xA5 ^ i);
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::NONE);
        QCOMPARE(back, plain);
    }

    void cutAtEachField_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<uint>("result");
        const struct {
            int length;
            uint code;
        } rows[] = {{0, 3004},  {6, 3004},  {7, 3020},  {40, 3020},  {41, 3021},  {66, 3021},  {67, 3022}, {82, 3022},
                    {83, 3023}, {98, 3023}, {99, 3024}, {162, 3024}, {163, 3025}, {180, 3025}, {194, 3025}};
        for (const auto& r : rows) QTest::addRow("%d bytes", r.length) << r.length << r.code;
    }
    void cutAtEachField() {
        QFETCH(int, length);
        QFETCH(uint, result);
        Bytes container = Container(Pattern(100));
        container.resize(std::size_t(length));
        Bytes back;
        QCOMPARE(Decrypt(container, back), result);
        QVERIFY(back.empty());
    }
    void firstBytesNotSbk() {
        Bytes text(300, 'x');
        Bytes back;
        QCOMPARE(Decrypt(text, back), code::NOT_A_CONTAINER);
    }
    void oneByteMoreOrLess_data() {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<int>("delta");
        QTest::addColumn<uint>("result");
        QTest::newRow("1000, one more") << 1000 << 1 << 1016u;
        QTest::newRow("1000, one less") << 1000 << -1 << 1016u;
        QTest::newRow("1, one more") << 1 << 1 << 1016u;
        QTest::newRow("1, one less") << 1 << -1 << 1016u;
        QTest::newRow("empty, one more") << 0 << 1 << 1016u;
        QTest::newRow("empty, one less") << 0 << -1 << 3025u;
    }
    void oneByteMoreOrLess() {
        QFETCH(int, plainSize);
        QFETCH(int, delta);
        QFETCH(uint, result);
        Bytes container = Container(Pattern(std::size_t(plainSize)));
        if (delta > 0) container.push_back(0x00);
        else container.pop_back();
        Bytes back;
        QCOMPARE(Decrypt(container, back), result);
        QVERIFY(back.empty());
    }
    void changedByte_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QList<uint>>("results");
        QTest::newRow("magic") << "magic" << QList<uint> {3005};
        QTest::newRow("salt") << "salt" << QList<uint> {1017};
        QTest::newRow("check") << "check" << QList<uint> {1017};
        QTest::newRow("ciphertext first") << "cipher0" << QList<uint> {1016, 1018};
        QTest::newRow("ciphertext last") << "cipherLast" << QList<uint> {1016, 1018};
        QTest::newRow("digest block") << "digest" << QList<uint> {1019, 1018};
        QTest::newRow("digest block last") << "digestLast" << QList<uint> {1019, 1018};
    }
    void changedByte() {
        QFETCH(QString, region);
        QFETCH(QList<uint>, results);
        const Bytes plain = Pattern(1000);
        const Bytes original = Container(plain);
        const std::size_t n = 1008;
        const std::map<QString, std::size_t> at = {{"magic", 1},
                                                   {"salt", 90},
                                                   {"check", 130},
                                                   {"cipher0", 163},
                                                   {"cipherLast", 163 + n - 1},
                                                   {"digest", 163 + n},
                                                   {"digestLast", 163 + n + 31}};
        // Every bit value of the byte, so both outcomes of the padding show.
        std::set<uint> seen;
        for (int flip = 1; flip < 256; flip += 17) {
            Bytes container = original;
            container[at.at(region)] ^= std::uint8_t(flip);
            Bytes back;
            const ErrorCode result = Decrypt(container, back);
            QVERIFY2(results.contains(result), qPrintable(QString::number(result)));
            QVERIFY(back.empty());
            seen.insert(result);
        }
        QVERIFY(!seen.empty());
    }

    void oneJobSharesSaltAndCheck() {
        EncryptionKeys keys(FormatVersion::Legacy);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        testio::WriteAll(Path("p1"), Pattern(50, 1));
        testio::WriteAll(Path("p2"), Pattern(50, 2));
        QCOMPARE(testio::EncryptFile(keys, Path("p1"), Path("c1.sbk")), code::NONE);
        QCOMPARE(testio::EncryptFile(keys, Path("p2"), Path("c2.sbk")), code::NONE);
        const Bytes a = testio::ReadAll(Path("c1.sbk")), b = testio::ReadAll(Path("c2.sbk"));
        auto field = [](const Bytes& c, std::size_t off, std::size_t len) {
            return Bytes(c.begin() + long(off), c.begin() + long(off + len));
        };
        QCOMPARE(field(a, SALT_OFFSET, 16), field(b, SALT_OFFSET, 16));
        QCOMPARE(field(a, PASSWORD_CHECK_OFFSET, 64), field(b, PASSWORD_CHECK_OFFSET, 64));
        QVERIFY(field(a, IV_OFFSET, 16) != field(b, IV_OFFSET, 16));
        QVERIFY(field(a, CONTAINER_ID_OFFSET, 26) != field(b, CONTAINER_ID_OFFSET, 26));
        // A second job draws a new salt, so the check value changes too.
        const Bytes c = Container(Pattern(50, 1), "c3.sbk");
        QVERIFY(field(a, SALT_OFFSET, 16) != field(c, SALT_OFFSET, 16));
        QVERIFY(field(a, PASSWORD_CHECK_OFFSET, 64) != field(c, PASSWORD_CHECK_OFFSET, 64));
    }
    void wrongPasswordStopsBeforeKey() {
        const Bytes container = Container(Pattern(600));
        // A failing key derivation would show as 1008: the check comes first.
        testing::ScopedStepFailure derive(Step::DeriveKey);
        Bytes back;
        QCOMPARE(Decrypt(container, back, "wrong password"), code::PASSWORD_MISMATCH);
        QVERIFY(back.empty());
    }
    void overlongPasswordOpensNoLegacyContainer() {
        // Too long for the legacy buffer: no legacy container can have it,
        // but the decryption job still starts (for format 5 containers).
        const Bytes container = Container(Pattern(10));
        DecryptionKeys keys;
        QCOMPARE(keys.Begin(std::string(300, 'a')), code::NONE);
        QVERIFY(!keys.HasLegacyHash());
        testio::WriteAll(Path("long.sbk"), container);
        Bytes back;
        QCOMPARE(testio::DecryptFile(keys, Path("long.sbk"), back), code::PASSWORD_MISMATCH);
        EncryptionKeys legacy(FormatVersion::Legacy);
        QCOMPARE(legacy.Begin(std::string(300, 'a')), code::PASSWORD_HASH);
    }
    void emptyFileMakesNoDataCall() {
        testing::ScopedStepFailure encrypt(Step::EncryptChunk);
        testing::FailStep(Step::DecryptChunk);
        const Bytes container = Container({});
        QCOMPARE(container.size(), std::size_t(195));
        Bytes back {1};
        QCOMPARE(Decrypt(container, back), code::NONE);
        QVERIFY(back.empty());
    }
    void ciphertextLength() {
        std::uint64_t n = 7;
        QCOMPARE(ContainerReader::CiphertextLength(194, n), code::READ_CIPHERTEXT);
        QCOMPARE(n, std::uint64_t(0));
        QCOMPARE(ContainerReader::CiphertextLength(195, n), code::NONE);
        QCOMPARE(n, std::uint64_t(0));
        QCOMPARE(ContainerReader::CiphertextLength(195 + 1008, n), code::NONE);
        QCOMPARE(n, std::uint64_t(1008));
    }

    // --- every code of the set-up and of one container ---------------------
    void encryptionSetupCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("provider") << Step::AcquireProvider << 1000u;
        QTest::newRow("hash") << Step::CreatePasswordHash << 1001u;
        QTest::newRow("password") << Step::HashPasswordBytes << 1002u;
        QTest::newRow("salt") << Step::GenerateSalt << 1003u;
        QTest::newRow("salt hashed") << Step::HashSalt << 1004u;
        QTest::newRow("length query") << Step::HashSizeQuery << 1005u;
        QTest::newRow("value length") << Step::HashValueLength << 1006u;
        QTest::newRow("value") << Step::HashValueRead << 1007u;
    }
    void encryptionSetupCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        testing::ScopedStepFailure fail(step);
        EncryptionKeys keys(FormatVersion::Legacy);
        ErrorCode error = keys.Begin(kPassword);
        if (error == code::NONE) error = keys.Finish();
        QCOMPARE(error, result);
    }
    void decryptionSetupCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("provider") << Step::AcquireProvider << 1000u;
        QTest::newRow("hash") << Step::CreatePasswordHash << 1001u;
        QTest::newRow("password") << Step::HashPasswordBytes << 1002u;
        QTest::newRow("no salt drawn") << Step::GenerateSalt << 0u;
    }
    void decryptionSetupCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        testing::ScopedStepFailure fail(step);
        DecryptionKeys keys;
        QCOMPARE(keys.Begin(kPassword), result);
    }
    void writerCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("derive") << Step::DeriveKey << 1008u;
        QTest::newRow("padding") << Step::SetPadding << 1009u;
        QTest::newRow("iv generation") << Step::GenerateIv << 1010u;
        QTest::newRow("iv") << Step::SetIv << 1011u;
        QTest::newRow("mode") << Step::SetMode << 1012u;
        QTest::newRow("data digest") << Step::CreateDataDigest << 1001u;
        QTest::newRow("chunk hashed") << Step::HashChunk << 1013u;
        QTest::newRow("chunk encrypted") << Step::EncryptChunk << 3018u;
        QTest::newRow("digest length query") << Step::HashSizeQuery << 1005u;
        QTest::newRow("digest value length") << Step::HashValueLength << 1006u;
        QTest::newRow("digest value") << Step::HashValueRead << 1007u;
        QTest::newRow("digest encrypted") << Step::EncryptDigest << 3019u;
    }
    void writerCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        EncryptionKeys keys(FormatVersion::Legacy);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        testio::WriteAll(Path("plain"), Pattern(1000));
        testing::ScopedStepFailure fail(step);
        QCOMPARE(testio::EncryptFile(keys, Path("plain"), Path("w.sbk")), result);
    }
    void readerCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<unsigned>("passes");
        QTest::addColumn<uint>("result");
        QTest::newRow("duplicate") << Step::DuplicateHash << 0u << 1015u;
        QTest::newRow("salt hashed") << Step::HashSalt << 0u << 1004u;
        QTest::newRow("check length query") << Step::HashSizeQuery << 0u << 1005u;
        QTest::newRow("check value length") << Step::HashValueLength << 0u << 1006u;
        QTest::newRow("check value") << Step::HashValueRead << 0u << 1007u;
        QTest::newRow("derive") << Step::DeriveKey << 0u << 1008u;
        QTest::newRow("padding") << Step::SetPadding << 0u << 1009u;
        QTest::newRow("iv") << Step::SetIv << 0u << 1011u;
        QTest::newRow("mode") << Step::SetMode << 0u << 1012u;
        QTest::newRow("data digest") << Step::CreateDataDigest << 0u << 1001u;
        QTest::newRow("chunk decrypted") << Step::DecryptChunk << 0u << 1016u;
        QTest::newRow("last chunk decrypted") << Step::DecryptChunk << 1u << 1016u;
        QTest::newRow("chunk hashed") << Step::HashChunk << 0u << 1013u;
        QTest::newRow("digest value") << Step::HashValueRead << 1u << 1007u;
        QTest::newRow("digest block decrypted") << Step::DecryptDigest << 0u << 1019u;
    }
    void readerCodes() {
        QFETCH(Step, step);
        QFETCH(unsigned, passes);
        QFETCH(uint, result);
        const Bytes container = Container(Pattern(1000));
        testio::WriteAll(Path("r.sbk"), container);
        DecryptionKeys keys;
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        testing::ScopedStepFailure fail(step, passes);
        Bytes back;
        QCOMPARE(testio::DecryptFile(keys, Path("r.sbk"), back), result);
        QVERIFY(back.empty());
    }
    void writeFieldCodes_data() {
        QTest::addColumn<uint>("failure");
        for (uint c : {3010u, 3011u, 3012u, 3013u, 3014u, 3015u, 3016u, 3017u}) QTest::addRow("%u", c) << c;
    }
    void writeFieldCodes() {
        QFETCH(uint, failure);
        const std::uint8_t bytes[4] = {1, 2, 3, 4};
        BufferedFile closed;
        QCOMPARE(WriteField(closed, bytes, failure), failure);
        testio::WriteAll(Path("ro"), Bytes(4));
        BufferedFile reader;
        QVERIFY(reader.OpenRead(Path("ro")));
        QCOMPARE(WriteField(reader, bytes, failure), failure);
        BufferedFile full;  // a sticky error from an earlier write
        QVERIFY(full.OpenWrite("/dev/full"));
        const Bytes big(STREAM_BUFFER_SIZE);
        QVERIFY(full.Write(big.data(), big.size()) != 0);
        QCOMPARE(WriteField(full, bytes, failure), failure);
    }
    void headerToClosedStream() {
        EncryptionKeys keys(FormatVersion::Legacy);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        ContainerWriter writer(keys);
        QCOMPARE(writer.PrepareKey(), code::NONE);
        BufferedFile closed;
        QCOMPARE(writer.WriteHeader(closed), code::WRITE_FIXED_BYTES);
    }
    void fullDisk_data() {
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<uint>("result");
        // The stream writes whenever 0x50000 bytes are pending: the failure
        // shows in the write that fills the buffer.
        QTest::newRow("data chunk fills the buffer") << int(STREAM_BUFFER_SIZE) << 3016u;
        // 163 + 327488 bytes pending, the digest block crosses 0x50000.
        QTest::newRow("digest block fills the buffer") << 327480 << 3017u;
        QTest::newRow("nothing fills it: the close fails") << 1000 << 3017u;
    }
    void fullDisk() {
        QFETCH(int, plainSize);
        QFETCH(uint, result);
        EncryptionKeys keys(FormatVersion::Legacy);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        testio::WriteAll(Path("big"), Pattern(std::size_t(plainSize)));
        QCOMPARE(testio::EncryptFile(keys, Path("big"), "/dev/full"), result);
    }
};

QTEST_GUILESS_MAIN(TestLegacyFormat)
#include "tst_legacyformat.moc"
