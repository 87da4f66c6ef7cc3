#include <QtTest>

#include <array>
#include <cstring>
#include <map>

#include <openssl/evp.h>

#include "ContainerIo.h"
#include "support/TestData.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/DecryptionKeys.h"
#include "engine/format/EncryptionKeys.h"
#include "engine/format/HeaderFields.h"

using namespace engine;
using testing::Step;
using testio::Bytes;

Q_DECLARE_METATYPE(engine::testing::Step)

namespace {

const std::string kPassword = "correct horse battery staple";

Bytes Pattern(std::size_t n, unsigned seed = 1) { return testdata::PatternBytes(n, seed); }
Bytes Field(const Bytes& c, std::size_t offset, std::size_t length) {
    return Bytes(c.begin() + long(offset), c.begin() + long(offset + length));
}

// What anyone can do with a container and no password: take bytes 99..130
// as the AES key, as the legacy format allows.
Bytes DecryptWithStoredBytes(const Bytes& container) {
    const std::size_t n = container.size() - CONTAINER_OVERHEAD;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(n + 16);
    int n1 = 0, n2 = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, container.data() + PASSWORD_CHECK_OFFSET,
                       container.data() + IV_OFFSET);
    const bool ok = EVP_DecryptUpdate(ctx, out.data(), &n1, container.data() + CIPHERTEXT_OFFSET, int(n)) == 1 &&
                    EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return {};
    out.resize(std::size_t(n1 + n2));
    return out;
}

}  // namespace

class TestFormat5 : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::string Path(const QString& name) const { return (dir.path() + "/" + name).toStdString(); }

    Bytes Container(const Bytes& plain, bool legacy = false, const std::string& password = kPassword) {
        const std::string path = Path("c.sbk");
        if (testio::EncryptBytes(plain, password, path, legacy) != code::NONE) return {};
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

    void layout_data() {
        QTest::addColumn<int>("plainSize");
        for (int size : {0, 1, 15, 16, 512, 1000, 1024}) QTest::addRow("%d", size) << size;
    }
    void layout() {
        QFETCH(int, plainSize);
        const Bytes plain = Pattern(std::size_t(plainSize));
        const Bytes container = Container(plain);
        QCOMPARE(container.size(), std::size_t(ContainerSize(std::uint64_t(plainSize))));
        const Bytes fixed {0x53, 0x42, 0x4B, 0x05, 0x01, KDF_COST_MIN, 0x02};
        QCOMPARE(Field(container, 0, 7), fixed);
        const auto signature = SignatureBytes();
        QCOMPARE(Field(container, 7, 34), Bytes(signature.begin(), signature.end()));
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::NONE);
        QCOMPARE(back, plain);
    }
    // The keys' cost unless one is named: the real one. Every other test
    // writes the lowest, which is fast.
    void realCostOnce() {
        const Bytes plain = Pattern(100);
        testio::WriteAll(Path("real.plain"), plain);
        EncryptionKeys keys(FormatVersion::V5);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        QCOMPARE(testio::EncryptFile(keys, Path("real.plain"), Path("real.sbk")), code::NONE);
        const Bytes container = testio::ReadAll(Path("real.sbk"));
        QCOMPARE(int(container.at(KDF_COST_OFFSET)), 18);
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::NONE);
        QCOMPARE(back, plain);
    }

    void leakIsGone() {
        const Bytes plain = Pattern(1000);
        // The fault being mended: a legacy container opens with its own bytes.
        const Bytes legacy = Container(plain, true);
        QCOMPARE(DecryptWithStoredBytes(legacy), plain);
        const Bytes v5 = Container(plain);
        QVERIFY(DecryptWithStoredBytes(v5) != plain);
        // Nor are the stored bytes any part of the derived keys.
        DecryptionKeys keys;
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        Salt salt;
        std::memcpy(salt.data(), v5.data() + SALT_OFFSET, 16);
        const Format5Keys* derived = nullptr;
        QVERIFY(keys.Format5KeysFor(salt, KDF_COST_MIN, derived));
        QCOMPARE(Field(v5, PASSWORD_CHECK_OFFSET, 64), Bytes(derived->check.data(), derived->check.data() + 64));
        QVERIFY(std::memcmp(derived->encKey.data(), v5.data() + PASSWORD_CHECK_OFFSET, 32) != 0);
        QVERIFY(std::memcmp(derived->macKey.data(), v5.data() + PASSWORD_CHECK_OFFSET, 32) != 0);
    }
    void oneJobSharesSaltAndKeys() {
        EncryptionKeys keys(FormatVersion::V5, KDF_COST_MIN);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        testio::WriteAll(Path("p1"), Pattern(300, 1));
        testio::WriteAll(Path("p2"), Pattern(300, 1));  // same plain text
        QCOMPARE(testio::EncryptFile(keys, Path("p1"), Path("c1.sbk")), code::NONE);
        QCOMPARE(testio::EncryptFile(keys, Path("p2"), Path("c2.sbk")), code::NONE);
        const Bytes a = testio::ReadAll(Path("c1.sbk")), b = testio::ReadAll(Path("c2.sbk"));
        QCOMPARE(Field(a, SALT_OFFSET, 16), Field(b, SALT_OFFSET, 16));
        QCOMPARE(Field(a, PASSWORD_CHECK_OFFSET, 64), Field(b, PASSWORD_CHECK_OFFSET, 64));
        QVERIFY(Field(a, IV_OFFSET, 16) != Field(b, IV_OFFSET, 16));
        QVERIFY(Field(a, CONTAINER_ID_OFFSET, 26) != Field(b, CONTAINER_ID_OFFSET, 26));
        QVERIFY(Field(a, a.size() - 32, 32) != Field(b, b.size() - 32, 32));
        // Reading both costs one derivation.
        DecryptionKeys reader;
        QCOMPARE(reader.Begin(kPassword), code::NONE);
        Bytes back;
        QCOMPARE(testio::DecryptFile(reader, Path("c1.sbk"), back), code::NONE);
        QCOMPARE(testio::DecryptFile(reader, Path("c2.sbk"), back), code::NONE);
        QCOMPARE(reader.DerivationCount(), 1u);
        // A container of another job (another salt) derives again.
        const Bytes other = Container(Pattern(10));
        testio::WriteAll(Path("c3.sbk"), other);
        QCOMPARE(testio::DecryptFile(reader, Path("c3.sbk"), back), code::NONE);
        QCOMPARE(reader.DerivationCount(), 2u);
    }

    // Every (salt, cost) met stays cached until the keys are released: the
    // containers of three jobs read in turns cost three derivations; the
    // same salt at another cost is another key; after Begin anew, the first
    // container derives again.
    void keysOfEveryJobStayCached() {
        std::vector<std::string> paths;
        for (unsigned k = 0; k < 3; ++k) {
            paths.push_back(Path(QString("turn%1.sbk").arg(k)));
            testio::WriteAll(paths.back(), Container(Pattern(50 + k, k + 1)));
        }
        DecryptionKeys reader;
        QCOMPARE(reader.Begin(kPassword), code::NONE);
        Bytes back;
        for (int round = 0; round < 3; ++round) {
            for (unsigned k = 0; k < 3; ++k) {
                QCOMPARE(testio::DecryptFile(reader, paths[k], back), code::NONE);
                QCOMPARE(back, Pattern(50 + k, k + 1));
            }
        }
        QCOMPARE(reader.DerivationCount(), 3u);

        Bytes otherCost = testio::ReadAll(paths[0]);
        otherCost[KDF_COST_OFFSET] = std::uint8_t(otherCost[KDF_COST_OFFSET] + 1);
        testio::WriteAll(Path("othercost.sbk"), otherCost);
        QCOMPARE(testio::DecryptFile(reader, Path("othercost.sbk"), back), code::PASSWORD_MISMATCH);
        QCOMPARE(reader.DerivationCount(), 4u);
        QCOMPARE(testio::DecryptFile(reader, paths[0], back), code::NONE);
        QCOMPARE(reader.DerivationCount(), 4u);

        reader.Release();
        QCOMPARE(reader.Begin(kPassword), code::NONE);
        QCOMPARE(testio::DecryptFile(reader, paths[0], back), code::NONE);
        QCOMPARE(reader.DerivationCount(), 1u);
    }

    void tampering_data() {
        QTest::addColumn<QString>("region");
        QTest::addColumn<int>("plainSize");
        QTest::addColumn<uint>("result");
        QTest::newRow("magic") << "magic" << 1000 << 3005u;
        QTest::newRow("version") << "version" << 1000 << 3006u;
        QTest::newRow("version made legacy") << "version=2" << 1000 << 1017u;
        QTest::newRow("kdfId") << "kdfId" << 1000 << 3006u;
        QTest::newRow("kdfCost within range") << "kdfCost+1" << 1000 << 1017u;
        QTest::newRow("kdfCost out of range") << "kdfCost" << 1000 << 3006u;
        QTest::newRow("header byte") << "headerByte" << 1000 << 1018u;
        QTest::newRow("signature") << "signature" << 1000 << 1018u;
        QTest::newRow("identifier") << "identifier" << 1000 << 1018u;
        QTest::newRow("iv") << "iv" << 1000 << 1018u;
        QTest::newRow("salt") << "salt" << 1000 << 1017u;
        QTest::newRow("check") << "check" << 1000 << 1017u;
        QTest::newRow("ciphertext first block") << "cipherFirst" << 1000 << 1018u;
        QTest::newRow("ciphertext middle block") << "cipherMiddle" << 1000 << 1018u;
        QTest::newRow("ciphertext last block") << "cipherLast" << 1000 << 1018u;
        QTest::newRow("digest block") << "digest" << 1000 << 1018u;
        QTest::newRow("one byte shorter") << "truncate" << 1000 << 1018u;
        QTest::newRow("one byte longer") << "extend" << 1000 << 1018u;
        QTest::newRow("empty file, signature") << "signature" << 0 << 1018u;
        QTest::newRow("empty file, digest block") << "digest" << 0 << 1018u;
        QTest::newRow("empty file, one byte shorter") << "truncate" << 0 << 3025u;
        QTest::newRow("empty file, one byte longer") << "extend" << 0 << 1018u;
    }
    void tampering() {
        QFETCH(QString, region);
        QFETCH(int, plainSize);
        QFETCH(uint, result);
        Bytes container = Container(Pattern(std::size_t(plainSize)));
        const std::size_t n = container.size() - CONTAINER_OVERHEAD;
        const std::map<QString, std::size_t> at = {{"magic", 0},
                                                   {"version", 3},
                                                   {"kdfId", 4},
                                                   {"kdfCost", 5},
                                                   {"headerByte", 6},
                                                   {"signature", 20},
                                                   {"identifier", 50},
                                                   {"iv", 70},
                                                   {"salt", 90},
                                                   {"check", 140},
                                                   {"cipherFirst", 163},
                                                   {"cipherMiddle", 163 + n / 2},
                                                   {"cipherLast", 163 + n - 1},
                                                   {"digest", 163 + n + 10}};
        if (region == "truncate") container.pop_back();
        else if (region == "extend") container.push_back(0);
        else if (region == "version=2") container[3] = 0x02;
        else if (region == "kdfCost+1") container[5] ^= 0x01;
        else container[at.at(region)] ^= 0xFF;
        Bytes back {42};
        QCOMPARE(Decrypt(container, back), result);
        QVERIFY(back.empty());  // never any plain output
    }
    void tagComparedBeforeFinalDecryption() {
        // A broken last block breaks the padding too; the tag decides first.
        Bytes container = Container(Pattern(1000));
        testing::ScopedStepFailure decrypt(Step::DecryptChunk, 1);  // the final decryption would fail
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::CHUNK_DECRYPT);  // intact: the tag passes, then 1016
        container[container.size() - 40] ^= 1;
        testing::FailStep(Step::DecryptChunk, 1);
        QCOMPARE(Decrypt(container, back), code::DIGEST_MISMATCH);
    }
    void costOutsideRangeRunsNoScrypt_data() {
        QTest::addColumn<int>("kdfId");
        QTest::addColumn<int>("cost");
        QTest::newRow("cost 9") << 1 << 9;
        QTest::newRow("cost 21") << 1 << 21;
        QTest::newRow("cost 40") << 1 << 40;
        QTest::newRow("cost 0") << 1 << 0;
        QTest::newRow("kdf 2") << 2 << 10;
        QTest::newRow("kdf 0") << 0 << 10;
    }
    void costOutsideRangeRunsNoScrypt() {
        QFETCH(int, kdfId);
        QFETCH(int, cost);
        Bytes container = Container(Pattern(100));
        container[KDF_ID_OFFSET] = std::uint8_t(kdfId);
        container[KDF_COST_OFFSET] = std::uint8_t(cost);
        testio::WriteAll(Path("cost.sbk"), container);
        DecryptionKeys keys;
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        Bytes back;
        QCOMPARE(testio::DecryptFile(keys, Path("cost.sbk"), back), code::UNSUPPORTED_VERSION);
        QCOMPARE(keys.DerivationCount(), 0u);
    }
    void wrongPassword() {
        const Bytes container = Container(Pattern(700));
        // No key is used before the check: a failing key set-up would show.
        testing::ScopedStepFailure key(Step::SetPadding);
        Bytes back;
        QCOMPARE(Decrypt(container, back, "Correct horse battery staple"), code::PASSWORD_MISMATCH);
        QVERIFY(back.empty());
    }
    void cutAtEachField_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<uint>("result");
        const struct {
            int length;
            uint code;
        } rows[] = {{6, 3004},  {7, 3020},   {41, 3021},  {67, 3022}, {83, 3023},
                    {99, 3024}, {162, 3024}, {163, 3025}, {194, 3025}};
        for (const auto& r : rows) QTest::addRow("%d bytes", r.length) << r.length << r.code;
    }
    void cutAtEachField() {
        QFETCH(int, length);
        QFETCH(uint, result);
        Bytes container = Container(Pattern(100));
        container.resize(std::size_t(length));
        Bytes back;
        QCOMPARE(Decrypt(container, back), result);
    }

    void passwordIsUtf8NotCodePage() {
        // Format 5 hashes the UTF-8 bytes: the code page setting changes
        // nothing, and a password beyond the legacy buffer works.
        const std::string korean = "비밀번호";
        qputenv("SEALBROOK_ANSI_CODEPAGE", "949");
        const Bytes container = Container(Pattern(50), false, korean);
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        Bytes back;
        QCOMPARE(Decrypt(container, back, korean), code::NONE);
        QCOMPARE(Decrypt(container, back, "????"), code::PASSWORD_MISMATCH);
        const std::string longPassword(300, 'p');
        const Bytes longOne = Container(Pattern(50), false, longPassword);
        QVERIFY(!longOne.empty());
        QCOMPARE(Decrypt(longOne, back, longPassword), code::NONE);
        QCOMPARE(back, Pattern(50));
    }

    // An unusable code page setting is no reason to refuse format 5: it
    // decrypts; a legacy container then fails its password check.
    void unusableCodePageOpensFormat5Only() {
        const Bytes container = Container(Pattern(70));
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        const Bytes legacy = Container(Pattern(70), true);
        QVERIFY(!container.empty() && !legacy.empty());
        for (const char* setting : {"none", "949x", "99999"}) {
            qputenv("SEALBROOK_ANSI_CODEPAGE", setting);
            Bytes back;
            QCOMPARE(Decrypt(container, back), code::NONE);
            QCOMPARE(back, Pattern(70));
            QCOMPARE(Decrypt(legacy, back), code::PASSWORD_MISMATCH);
        }
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
    }
    void emptyPassword_data() {
        QTest::addColumn<bool>("legacy");
        QTest::newRow("legacy") << true;
        QTest::newRow("format 5") << false;
    }
    void emptyPassword() {
        // The password field refuses an empty text; the engine must still
        // not break on one.
        QFETCH(bool, legacy);
        const Bytes container = Container(Pattern(40), legacy, "");
        QVERIFY(!container.empty());
        Bytes back;
        QCOMPARE(Decrypt(container, back, ""), code::NONE);
        QCOMPARE(back, Pattern(40));
        QCOMPARE(Decrypt(container, back, "x"), code::PASSWORD_MISMATCH);
    }
    void legacyStillWrittenOnRequest() {
        const Bytes container = Container(Pattern(20), true);
        QCOMPARE(int(container.at(3)), 2);
        Bytes back;
        QCOMPARE(Decrypt(container, back), code::NONE);
    }

    void setupCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("provider") << Step::AcquireProvider << 1000u;
        QTest::newRow("salt") << Step::GenerateSalt << 1003u;
        QTest::newRow("derivation") << Step::HashPasswordBytes << 1002u;
        QTest::newRow("no SHA-512 object") << Step::CreatePasswordHash << 0u;
    }
    void setupCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        testing::ScopedStepFailure fail(step);
        EncryptionKeys keys(FormatVersion::V5, KDF_COST_MIN);
        ErrorCode error = keys.Begin(kPassword);
        if (error == code::NONE) error = keys.Finish();
        QCOMPARE(error, result);
    }
    void containerCodes_data() {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<Step>("step");
        QTest::addColumn<unsigned>("passes");
        QTest::addColumn<uint>("result");
        QTest::newRow("write: key") << true << Step::DeriveKey << 0u << 1008u;
        QTest::newRow("write: iv generation") << true << Step::GenerateIv << 0u << 1010u;
        QTest::newRow("write: mac") << true << Step::CreateDataDigest << 0u << 1001u;
        QTest::newRow("write: chunk") << true << Step::EncryptChunk << 0u << 3018u;
        QTest::newRow("write: mac update") << true << Step::HashChunk << 1u << 1013u;
        QTest::newRow("write: mac value") << true << Step::HashValueRead << 0u << 1007u;
        QTest::newRow("read: derivation") << false << Step::DeriveKey << 0u << 1008u;
        QTest::newRow("read: key") << false << Step::DeriveKey << 1u << 1008u;
        QTest::newRow("read: iv") << false << Step::SetIv << 0u << 1011u;
        QTest::newRow("read: mac") << false << Step::CreateDataDigest << 0u << 1001u;
        QTest::newRow("read: mac update") << false << Step::HashChunk << 1u << 1013u;
        QTest::newRow("read: mac value") << false << Step::HashValueRead << 0u << 1007u;
        QTest::newRow("read: chunk") << false << Step::DecryptChunk << 0u << 1016u;
    }
    void containerCodes() {
        QFETCH(bool, writing);
        QFETCH(Step, step);
        QFETCH(unsigned, passes);
        QFETCH(uint, result);
        testio::WriteAll(Path("plain"), Pattern(1000));
        EncryptionKeys keys(FormatVersion::V5, KDF_COST_MIN);
        QCOMPARE(keys.Begin(kPassword), code::NONE);
        QCOMPARE(keys.Finish(), code::NONE);
        if (writing) {
            testing::ScopedStepFailure fail(step, passes);
            QCOMPARE(testio::EncryptFile(keys, Path("plain"), Path("w.sbk")), result);
            return;
        }
        QCOMPARE(testio::EncryptFile(keys, Path("plain"), Path("w.sbk")), code::NONE);
        DecryptionKeys reader;
        QCOMPARE(reader.Begin(kPassword), code::NONE);
        testing::ScopedStepFailure fail(step, passes);
        Bytes back;
        QCOMPARE(testio::DecryptFile(reader, Path("w.sbk"), back), result);
    }
};

QTEST_GUILESS_MAIN(TestFormat5)
#include "tst_format5.moc"
