/*
 * Exercises the crypto engine under QtTest: acquiring a provider from a table of rows, incremental
 * SHA-512 and SHA-1 hashing, salted password hashing, key derivation into a FileKey, the
 * AES-256-CBC chunk cipher, and the scrypt, HKDF and HMAC primitives. Results are checked against
 * published known answers or against the one-shot EVP reference in the anonymous namespace.
 * Failure paths are driven through the test seam: a ScopedStepFailure makes one named Step fail,
 * optionally after a given number of passes. cleanup() clears every armed failure after each test
 * function so none reaches the next. One provider, acquired in initTestCase, is shared by the
 * tests that need one; the provider tests open their own.
 */
#include <QtTest>

#include <array>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

#include "engine/crypto/FileKey.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/Hmac.h"
#include "engine/crypto/Kdf.h"
#include "engine/crypto/PasswordHash.h"
#include "engine/crypto/Provider.h"
#include "engine/crypto/TestSeam.h"

using namespace engine;
using Bytes = std::vector<std::uint8_t>;
using testing::Step;

// Registers Step as a metatype so data-driven tests can use it as a QTest column and read it back
// with QFETCH.
Q_DECLARE_METATYPE(engine::testing::Step)

namespace {

// Turns hex text into a byte vector through QByteArray::fromHex; used to build kKey and kIv.
Bytes FromHex(const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    return Bytes(b.begin(), b.end());
}
// Lower-case hex of n bytes starting at p, so digests and ciphertexts can be compared with the
// literal expected strings; the cast limits n to the int range.
QByteArray ToHex(const std::uint8_t* p, std::size_t n) {
    return QByteArray(reinterpret_cast<const char*>(p), static_cast<int>(n)).toHex();
}
// Deterministic test data: byte i is (i * 7 + 3) mod 256, so i = 0, 1, 2 give 3, 10, 17 and i = 37
// gives 262 mod 256 = 6. Because 7 is odd, the sequence repeats only every 256 bytes.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
}

// AES-256-CBC with PKCS#7 padding in one call, straight through EVP: the
// reference the chunk cipher must match.
Bytes OneShotEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // PKCS#7 always adds 1 to 16 bytes, so one extra block of room is enough: 100 bytes become 112
    // and 16 bytes become 32.
    Bytes out(plain.size() + 16);
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(ctx, out.data(), &n1, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    // Trims the vector to the bytes EVP actually wrote; the result is always a whole number of
    // 16-byte blocks.
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// A 32-byte AES-256 key and a 16-byte IV. ReadyKey and the reference encryptions both use them, so
// chunked output can be compared with the reference byte for byte.
const Bytes kKey = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const Bytes kIv = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");

}  // namespace

class TestCrypto : public QObject {
    Q_OBJECT

    Provider provider;

    // Loads kKey and kIv into the FileKey through SetFileKey and requires code::NONE. Each cipher
    // test starts from this known key so the EVP reference predicts its output.
    void ReadyKey(FileKey& key) {
        Iv iv;
        std::memcpy(iv.data(), kIv.data(), 16);
        QCOMPARE(SetFileKey(provider, std::span<const std::uint8_t, 32>(kKey.data(), 32), iv, key), code::NONE);
    }

    // Encrypts `plain` in chunks of `chunk` bytes through a 528-byte buffer,
    // the last chunk with the final flag, as the encryption job does.
    Bytes ChunkedEncrypt(FileKey& key, const Bytes& plain, std::size_t chunk) {
        Bytes out;
        // 528 bytes is 512 plus 16: a full 512-byte chunk plus the padding block that the final
        // call can add.
        std::array<std::uint8_t, 528> buffer {};
        // `at` advances by n before the call, so the final flag is set on exactly the last chunk.
        // For 1000 bytes in 512-byte chunks this gives 512 bytes (not final), then 488 bytes
        // (final) that come back as 496. Empty input never enters the loop and returns an empty
        // vector.
        for (std::size_t at = 0; at < plain.size();) {
            const std::size_t n = std::min(chunk, plain.size() - at);
            std::memcpy(buffer.data(), plain.data() + at, n);
            at += n;
            std::size_t produced = 0;
            // On failure an empty vector is returned, so any later comparison with the reference
            // fails.
            if (!key.Encrypt(buffer.data(), n, buffer.size(), at == plain.size(), produced)) return {};
            out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(produced));
        }
        return out;
    }

private Q_SLOTS:
    // Runs once before all test functions and opens the shared provider that the hash, key and
    // cipher tests use.
    void initTestCase() { QCOMPARE(AcquireProvider(provider), code::NONE); }
    // Runs after every test function and every data row. Without it, a failure left armed by one
    // test would also break the tests that follow it.
    void cleanup() { testing::ClearStepFailures(); }

    // --- provider -------------------------------------------------------
    void providerDefaultRowFirst() {
        // With the default table, the provider named "default" opens and offers SHA-512, SHA-1 and
        // AES-256-CBC; Release then closes it.
        Provider p;
        QCOMPARE(AcquireProvider(p), code::NONE);
        QVERIFY(p.IsOpen());
        QCOMPARE(QByteArray(p.Name()), QByteArray("default"));
        QVERIFY(p.Sha512() && p.Sha1() && p.Aes256Cbc());
        p.Release();
        QVERIFY(!p.IsOpen());
    }
    // Each row lists provider names to try in order, the expected result code and the name that
    // must end up open. The last two rows expect 1000 because no listed name yields all three
    // algorithms.
    void providerTableOrder_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<uint>("result");
        QTest::addColumn<QString>("opened");
        QTest::newRow("first row missing, second used")
            << QStringList {"no-such-provider", "default"} << 0u << "default";
        QTest::newRow("a row without the algorithms is passed over")
            << QStringList {"base", "default"} << 0u << "default";
        QTest::newRow("no row yields all three") << QStringList {"base", "no-such-provider"} << 1000u << "";
        QTest::newRow("empty table") << QStringList {} << 1000u << "";
    }
    void providerTableOrder() {
        QFETCH(QStringList, rows);
        QFETCH(uint, result);
        QFETCH(QString, opened);
        std::vector<QByteArray> names;
        // The Latin-1 copies are kept in `names` so the constData pointers stored in `table` stay
        // valid for the whole AcquireProvider call. Pointers taken from temporaries would dangle.
        for (const QString& r : rows) names.push_back(r.toLatin1());
        std::vector<ProviderRow> table;
        for (const QByteArray& n : names) table.push_back({n.constData()});
        Provider p;
        QCOMPARE(AcquireProvider(p, table), result);
        // IsOpen must match success exactly: it is open on code 0 and closed on any failure.
        QCOMPARE(p.IsOpen(), result == 0);
        if (result == 0) QCOMPARE(QString(p.Name()), opened);
    }
    void providerSeamFailsEveryRow() {
        // Armed without a pass count, the seam fails on every row, so even the default table
        // cannot open the "default" provider.
        testing::ScopedStepFailure fail(Step::AcquireProvider);
        Provider p;
        QCOMPARE(AcquireProvider(p), code::PROVIDER_UNAVAILABLE);
        QVERIFY(!p.IsOpen());
    }
    void providerSeamCountsRows() {
        // The seam is asked once per row: one pass lets the first row try
        // (and fail on its own), the second row then fails by the seam.
        testing::ScopedStepFailure fail(Step::AcquireProvider, 1);
        // Worked case: row one uses the seam's single pass and then fails because no provider has
        // that name. Row two is then failed by the seam, so nothing opens and PROVIDER_UNAVAILABLE
        // comes back.
        const ProviderRow table[] = {{"no-such-provider"}, {"default"}};
        Provider p;
        QCOMPARE(AcquireProvider(p, table), code::PROVIDER_UNAVAILABLE);
    }

    // --- hashes -----------------------------------------------------------
    void hashKnownAnswers_data() {
        QTest::addColumn<bool>("sha512");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("sha512 abc") << true << QByteArray("abc")
                                    << QByteArray(
                                           "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                                           "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
        QTest::newRow("sha512 empty") << true << QByteArray()
                                      << QByteArray(
                                             "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
                                             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
        QTest::newRow("sha1 abc") << false << QByteArray("abc")
                                  << QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("sha1 empty") << false << QByteArray() << QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    }
    // The sha512 column picks the algorithm; each digest is the published answer for "abc" or for
    // the empty message.
    void hashKnownAnswers() {
        QFETCH(bool, sha512);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        Hash h;
        QVERIFY(h.Create(provider, sha512 ? HashAlgorithm::Sha512 : HashAlgorithm::Sha1));
        // The digest size must be 64 bytes for SHA-512 and 20 bytes for SHA-1.
        QCOMPARE(h.Size(), std::size_t(sha512 ? 64 : 20));
        // Byte by byte: the object takes its input incrementally.
        for (char c : message) QVERIFY(h.Update(&c, 1));
        HashValue value;
        // Reading the value finishes the hash, which is why IsFinished holds afterwards and a
        // further Update is refused.
        QCOMPARE(ReadHashValue(h, value), code::NONE);
        QCOMPARE(value.length, h.Size());
        QCOMPARE(ToHex(value.bytes.data(), value.length), digest);
        QVERIFY(h.IsFinished());
        QVERIFY(!h.Update("x", 1));  // a finished hash takes no more bytes
    }
    // Duplicate copies the state after "ab", then the two hashes diverge. The original, fed "c",
    // must give SHA-512("abc"). The copy, fed "X", must equal a fresh hash of "abX". This shows
    // the copy carries the earlier bytes and runs independently of the original.
    void hashDuplicateMidway() {
        Hash a;
        QVERIFY(a.Create(provider, HashAlgorithm::Sha512));
        QVERIFY(a.Update("ab", 2));
        Hash copy;
        QVERIFY(a.Duplicate(copy));
        QVERIFY(a.Update("c", 1));
        QVERIFY(copy.Update("X", 1));
        HashValue va, vc;
        QCOMPARE(ReadHashValue(a, va), code::NONE);
        QCOMPARE(ReadHashValue(copy, vc), code::NONE);
        QCOMPARE(ToHex(va.bytes.data(), va.length).left(16), QByteArray("ddaf35a193617aba"));  // SHA-512("abc")
        Hash direct;
        QVERIFY(direct.Create(provider, HashAlgorithm::Sha512));
        QVERIFY(direct.Update("abX", 3));
        HashValue vd;
        QCOMPARE(ReadHashValue(direct, vd), code::NONE);
        QCOMPARE(ToHex(vc.bytes.data(), vc.length), ToHex(vd.bytes.data(), vd.length));
    }
    // Each row fails one step inside ReadHashValue and expects that step's own result code.
    void readHashValueCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("length query") << Step::HashSizeQuery << 1005u;
        QTest::newRow("value length") << Step::HashValueLength << 1006u;
        QTest::newRow("value") << Step::HashValueRead << 1007u;
    }
    void readHashValueCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        Hash h;
        QVERIFY(h.Create(provider, HashAlgorithm::Sha1));
        testing::ScopedStepFailure fail(step);
        HashValue value;
        QCOMPARE(ReadHashValue(h, value), result);
        // On any failure the output length stays 0, so callers never see a partial digest.
        QCOMPARE(value.length, std::size_t(0));
    }
    // A Hash that was never created reports code::HASH_SIZE with no seam armed.
    void readHashValueOfClosedHash() {
        Hash h;
        HashValue value;
        QCOMPARE(ReadHashValue(h, value), code::HASH_SIZE);
    }

    // --- password hash set-up ----------------------------------------------
    void hashPasswordCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("withSalt");
        QTest::addColumn<uint>("result");
        QTest::newRow("create") << Step::CreatePasswordHash << true << 1001u;
        QTest::newRow("password bytes") << Step::HashPasswordBytes << true << 1002u;
        QTest::newRow("salt generation") << Step::GenerateSalt << true << 1003u;
        QTest::newRow("salt hashing") << Step::HashSalt << true << 1004u;
        QTest::newRow("no salt: salt steps never run") << Step::GenerateSalt << false << 0u;
    }
    void hashPasswordCodes() {
        QFETCH(Step, step);
        QFETCH(bool, withSalt);
        QFETCH(uint, result);
        testing::ScopedStepFailure fail(step);
        Hash h;
        Salt salt;
        QCOMPARE(HashPassword(provider, "secret", h, withSalt ? &salt : nullptr), result);
        QCOMPARE(h.IsOpen(), result == 0);  // a failed set-up leaves nothing behind
    }
    // With the environment variable set, the test expects the hashed message to be exactly the
    // four bytes of "pass" followed by the 16 salt bytes. The digest is checked against a one-shot
    // EVP SHA-512 of that message.
    void hashPasswordIsSha512OfBytesAndSalt() {
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        Hash h;
        Salt salt;
        QCOMPARE(HashPassword(provider, "pass", h, &salt), code::NONE);
        HashValue value;
        QCOMPARE(ReadHashValue(h, value), code::NONE);
        Bytes message {'p', 'a', 's', 's'};
        message.insert(message.end(), salt.data(), salt.data() + 16);
        Bytes expected(64);
        unsigned int n = 0;
        EVP_Digest(message.data(), message.size(), expected.data(), &n, EVP_sha512(), nullptr);
        QCOMPARE(ToHex(value.bytes.data(), 64), ToHex(expected.data(), 64));
        // Unset here so the variable cannot affect tests that run later.
        qunsetenv("SEALBROOK_ANSI_CODEPAGE");
    }
    // Each row fails either the DuplicateHash step or the HashSalt step inside SaltPasswordHash.
    // The hash is prepared before the seam is armed, so only SaltPasswordHash meets the failure,
    // and the copy must not be left open.
    void saltPasswordHashCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<uint>("result");
        QTest::newRow("duplicate") << Step::DuplicateHash << 1015u;
        QTest::newRow("salt") << Step::HashSalt << 1004u;
    }
    void saltPasswordHashCodes() {
        QFETCH(Step, step);
        QFETCH(uint, result);
        Hash h;
        QCOMPARE(HashPassword(provider, "secret", h), code::NONE);
        testing::ScopedStepFailure fail(step);
        Hash copy;
        QCOMPARE(SaltPasswordHash(h, Salt {}, copy), result);
        QVERIFY(!copy.IsOpen());
    }
    void seamPassesCount() {
        // Fails from the third call on, and keeps failing.
        testing::ScopedStepFailure fail(Step::CreatePasswordHash, 2);
        // The same Hash object is reused across all four calls; only the seam's pass count changes
        // the outcome.
        Hash h;
        QCOMPARE(HashPassword(provider, "a", h), code::NONE);
        QCOMPARE(HashPassword(provider, "a", h), code::NONE);
        QCOMPARE(HashPassword(provider, "a", h), code::HASH_CREATE);
        QCOMPARE(HashPassword(provider, "a", h), code::HASH_CREATE);
    }
    // Equal 64-byte values match. Flipping one bit of the last byte breaks the match, and a
    // 63-byte prefix does not match either. Two empty values are reported as not matching, so an
    // empty value never counts as a match.
    void checkValuesMatch() {
        const Bytes a = Pattern(64);
        Bytes b = a;
        QVERIFY(CheckValuesMatch(a, b));
        b[63] ^= 1;
        QVERIFY(!CheckValuesMatch(a, b));
        QVERIFY(!CheckValuesMatch(a, std::span(b).first(63)));
        QVERIFY(!CheckValuesMatch({}, {}));
    }

    // --- key derivation ------------------------------------------------------
    void keyIsFirst32BytesOfSha512() {
        Hash h;
        QVERIFY(h.Create(provider, HashAlgorithm::Sha512));
        QVERIFY(h.Update("key material", 12));
        Iv iv;
        std::memcpy(iv.data(), kIv.data(), 16);
        FileKey key;
        // DeriveFileKey takes the IV as given; it was filled from kIv just above.
        QCOMPARE(DeriveFileKey(provider, h, iv, key), code::NONE);
        QVERIFY(key.IsReady());
        Bytes digest(64);
        unsigned int n = 0;
        EVP_Digest("key material", 12, digest.data(), &n, EVP_sha512(), nullptr);
        const Bytes plain = Pattern(100);
        QCOMPARE(ChunkedEncrypt(key, plain, 512),
                 OneShotEncrypt(Bytes(digest.begin(), digest.begin() + 32), kIv, plain));
    }
    // newIv selects DeriveFileKeyWithNewIv for true and DeriveFileKey for false. The row with
    // GenerateIv armed and newIv false succeeds, because that path never generates an IV.
    void deriveFileKeyCodes_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("newIv");
        QTest::addColumn<uint>("result");
        QTest::newRow("derive") << Step::DeriveKey << true << 1008u;
        QTest::newRow("padding") << Step::SetPadding << true << 1009u;
        QTest::newRow("iv generation") << Step::GenerateIv << true << 1010u;
        QTest::newRow("iv") << Step::SetIv << true << 1011u;
        QTest::newRow("mode") << Step::SetMode << true << 1012u;
        QTest::newRow("decryption: derive") << Step::DeriveKey << false << 1008u;
        QTest::newRow("decryption: no iv generated") << Step::GenerateIv << false << 0u;
        QTest::newRow("decryption: mode") << Step::SetMode << false << 1012u;
    }
    void deriveFileKeyCodes() {
        QFETCH(Step, step);
        QFETCH(bool, newIv);
        QFETCH(uint, result);
        Hash h;
        QVERIFY(h.Create(provider, HashAlgorithm::Sha512));
        testing::ScopedStepFailure fail(step);
        FileKey key;
        Iv iv;
        QCOMPARE(newIv ? DeriveFileKeyWithNewIv(provider, h, iv, key) : DeriveFileKey(provider, h, iv, key), result);
        // The key reports ready only when derivation succeeded.
        QCOMPARE(key.IsReady(), result == 0);
    }
    // A SHA-1 hash is refused with code::KEY_DERIVE even though no seam step is armed.
    void deriveRefusesSha1() {
        Hash h;
        QVERIFY(h.Create(provider, HashAlgorithm::Sha1));
        FileKey key;
        Iv iv;
        QCOMPARE(DeriveFileKey(provider, h, iv, key), code::KEY_DERIVE);
    }
    // Two derivations from the same hash must produce different IVs; only the IVs are compared.
    void newIvsDiffer() {
        Hash h;
        QVERIFY(h.Create(provider, HashAlgorithm::Sha512));
        FileKey k1, k2;
        Iv iv1, iv2;
        QCOMPARE(DeriveFileKeyWithNewIv(provider, h, iv1, k1), code::NONE);
        QCOMPARE(DeriveFileKeyWithNewIv(provider, h, iv2, k2), code::NONE);
        QVERIFY(std::memcmp(iv1.data(), iv2.data(), 16) != 0);
    }

    // --- chunk cipher --------------------------------------------------------
    void chunkedEqualsOneShot_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chunk");
        for (int size : {1, 15, 16, 17, 511, 512, 513, 1000, 1024, 5000})
            for (int chunk : {16, 512}) QTest::addRow("%d bytes in %d-byte chunks", size, chunk) << size << chunk;
    }
    void chunkedEqualsOneShot() {
        QFETCH(int, size);
        QFETCH(int, chunk);
        FileKey key;
        ReadyKey(key);
        const Bytes plain = Pattern(static_cast<std::size_t>(size));
        const Bytes cipher = ChunkedEncrypt(key, plain, static_cast<std::size_t>(chunk));
        QCOMPARE(cipher, OneShotEncrypt(kKey, kIv, plain));
        // Ciphertext length is 16 * (size / 16 + 1): 15 gives 16, 16 gives 32, 17 gives 32 and 512
        // gives 528. Whole-block input always gains a full padding block.
        QCOMPARE(cipher.size(), std::size_t(16 * (size / 16 + 1)));

        // And back, in chunks, the final one stripping the padding.
        Bytes back;
        // The ciphertext length is a multiple of 16, so every 512-byte or shorter piece is whole
        // blocks. Each non-final piece must come back at its full length; only the final piece
        // shrinks, by the padding it strips.
        for (std::size_t at = 0; at < cipher.size();) {
            const std::size_t n = std::min<std::size_t>(512, cipher.size() - at);
            Bytes part(cipher.begin() + static_cast<long>(at), cipher.begin() + static_cast<long>(at + n));
            at += n;
            std::size_t m = 0;
            QVERIFY(key.Decrypt(part.data(), n, at == cipher.size(), m));
            QVERIFY(m == n || at == cipher.size());
            back.insert(back.end(), part.begin(), part.begin() + static_cast<long>(m));
        }
        QCOMPARE(back, plain);
    }
    // Whole-block runs (the jobs' pipeline) give the bytes of a chunk loop,
    // in place or into another buffer, and the chain goes on into the
    // chunk calls after them; a length that is not whole blocks is refused.
    void blockRunsEqualChunks_data() {
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("one run, in place") << 1 << true;
        QTest::newRow("one run, into another buffer") << 1 << false;
        QTest::newRow("three runs, in place") << 3 << true;
        QTest::newRow("three runs, into another buffer") << 3 << false;
    }
    void blockRunsEqualChunks() {
        QFETCH(int, runs);
        QFETCH(bool, inPlace);
        // A run is 2560 bytes, five 512-byte chunks, which is whole blocks.
        const std::size_t runLength = 5 * 512;
        // The 300-byte tail goes through Encrypt with the final flag and comes back as 304 bytes.
        const Bytes plain = Pattern(runs * runLength + 300);  // and a short final chunk
        FileKey key;
        ReadyKey(key);
        Bytes cipher(plain.size() + 16);
        Bytes work = plain;
        for (int r = 0; r < runs; ++r) {
            std::uint8_t* in = work.data() + r * runLength;
            std::uint8_t* out = inPlace ? in : cipher.data() + r * runLength;
            QVERIFY(key.EncryptBlocks(in, out, runLength));
            // In place, the encrypted run stays in `work`, so it is copied into `cipher` to give
            // both modes the same layout.
            if (inPlace) std::memcpy(cipher.data() + r * runLength, in, runLength);
        }
        std::array<std::uint8_t, 528> last {};
        const std::size_t tail = plain.size() - runs * runLength;
        std::memcpy(last.data(), plain.data() + runs * runLength, tail);
        std::size_t produced = 0;
        // The final Encrypt continues the chain left by EncryptBlocks. That is why the assembled
        // output equals one uninterrupted reference encryption.
        QVERIFY(key.Encrypt(last.data(), tail, last.size(), true, produced));
        std::memcpy(cipher.data() + runs * runLength, last.data(), produced);
        // For three runs, 3 * 2560 + 304 = 7984 bytes.
        cipher.resize(runs * runLength + produced);
        QCOMPARE(cipher, OneShotEncrypt(kKey, kIv, plain));

        // And back: runs, then the final chunk.
        Bytes back(cipher.size());
        for (int r = 0; r < runs; ++r) {
            const std::uint8_t* in = cipher.data() + r * runLength;
            std::uint8_t* out = back.data() + r * runLength;
            // In place, each cipher run is first copied into `back` and then decrypted there.
            if (inPlace) std::memcpy(out, in, runLength);
            QVERIFY(key.DecryptBlocks(inPlace ? out : in, out, runLength));
        }
        Bytes final(cipher.begin() + static_cast<long>(runs * runLength), cipher.end());
        std::size_t plainLength = 0;
        // The last 304 bytes decrypt with the final flag, which strips the padding and leaves 300.
        QVERIFY(key.Decrypt(final.data(), final.size(), true, plainLength));
        std::memcpy(back.data() + runs * runLength, final.data(), plainLength);
        back.resize(runs * runLength + plainLength);
        QCOMPARE(back, plain);
    }
    // EncryptBlocks and DecryptBlocks refuse lengths that are not whole blocks (47 and 17 bytes).
    // A zero length is accepted, and a key that is not ready refuses even a whole block.
    void blockRunsRefuseParts() {
        FileKey key;
        ReadyKey(key);
        Bytes data = Pattern(48);
        QVERIFY(!key.EncryptBlocks(data.data(), data.data(), 47));
        QVERIFY(!key.DecryptBlocks(data.data(), data.data(), 17));
        QVERIFY(key.EncryptBlocks(data.data(), data.data(), 0));
        FileKey unready;
        QVERIFY(!unready.EncryptBlocks(data.data(), data.data(), 16));
    }
    void finalCallRestartsAtIv() {
        FileKey key;
        ReadyKey(key);
        const Bytes data = Pattern(20);
        // A long message first, then the 20-byte "digest" as a message of its
        // own: it must encrypt as if it were the first call.
        QVERIFY(!ChunkedEncrypt(key, Pattern(1000), 512).empty());
        // Both 20-byte messages must equal a fresh reference encryption, so the chain restarts at
        // the IV after each final call. 20 bytes pad to 32.
        const Bytes digest1 = ChunkedEncrypt(key, data, 512);
        const Bytes digest2 = ChunkedEncrypt(key, data, 512);
        QCOMPARE(digest1, OneShotEncrypt(kKey, kIv, data));
        QCOMPARE(digest2, digest1);
        QCOMPARE(digest1.size(), std::size_t(32));
    }
    // Two non-final calls encrypt identical zero-filled blocks. The outputs differ because the
    // second block is chained to the first ciphertext rather than to the IV.
    void nonFinalContinuesChaining() {
        FileKey key;
        ReadyKey(key);
        std::array<std::uint8_t, 528> a {}, b {};
        std::size_t n = 0;
        QVERIFY(key.Encrypt(a.data(), 16, a.size(), false, n));
        QVERIFY(key.Encrypt(b.data(), 16, b.size(), false, n));
        QVERIFY(std::memcmp(a.data(), b.data(), 16) != 0);  // same plain block, chained
    }
    // Rejected cases: a non-final length that is not whole blocks. A final 32 bytes that pad to
    // 48, more than the capacity of 40. A final 20 bytes that pad to 32, more than 31. A length of
    // 600 beyond the capacity of 528.
    void encryptRejects_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<bool>("final");
        QTest::newRow("non-final, not a multiple of 16") << 20 << 528 << false;
        QTest::newRow("final without room for the padding") << 32 << 40 << true;
        QTest::newRow("final, 20 bytes in 31") << 20 << 31 << true;
        QTest::newRow("length beyond capacity") << 600 << 528 << false;
    }
    void encryptRejects() {
        QFETCH(int, length);
        QFETCH(int, capacity);
        QFETCH(bool, final);
        FileKey key;
        ReadyKey(key);
        std::vector<std::uint8_t> buffer(600);
        std::size_t n = 99;
        QVERIFY(!key.Encrypt(buffer.data(), std::size_t(length), std::size_t(capacity), final, n));
        // The produced count is reset to 0 on rejection, overwriting the 99 it started with.
        QCOMPARE(n, std::size_t(0));
    }
    void decryptRejects_data() {
        QTest::addColumn<QByteArray>("cipherHex");  // empty: use a bad length
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("final");
        // Rejected inputs: an empty final call, a final call of 15 bytes, a non-final call of 17
        // bytes, and one whole block whose plain text carries invalid padding.
        QTest::newRow("final, empty") << QByteArray() << 0 << true;
        QTest::newRow("final, 15 bytes") << QByteArray() << 15 << true;
        QTest::newRow("non-final, 17 bytes") << QByteArray() << 17 << false;
        QTest::newRow("final, bad padding") << QByteArray("bad") << 16 << true;
    }
    void decryptRejects() {
        QFETCH(QByteArray, cipherHex);
        QFETCH(int, length);
        QFETCH(bool, final);
        FileKey key;
        ReadyKey(key);
        Bytes buffer(32);
        if (!cipherHex.isEmpty()) {
            // A block whose plain text ends in 0x00: no valid padding.
            Bytes plain(16, 0);
            Bytes cipher = OneShotEncrypt(kKey, kIv, plain);
            buffer.assign(cipher.begin(), cipher.begin() + 16);
        }
        std::size_t m = 99;
        QVERIFY(!key.Decrypt(buffer.data(), std::size_t(length), final, m));
        // The output length is reset to 0 on failure, overwriting the 99 it started with.
        QCOMPARE(m, std::size_t(0));
        // The chaining starts again at the IV after a failure.
        Bytes good = OneShotEncrypt(kKey, kIv, Pattern(5));
        QVERIFY(key.Decrypt(good.data(), good.size(), true, m));
        // Pattern(5) pads to one 16-byte block; it decrypts in place, so the first five bytes of
        // `good` now hold the plain text.
        QCOMPARE(Bytes(good.begin(), good.begin() + 5), Pattern(5));
    }
    // Each row writes lastPlain into the last padLength bytes of a block of 0x41. "17 claims too
    // much" puts 17 in all 16 bytes, more than one block can pad. "4 but only 3 set" leaves 0x41
    // where a fourth 4 is needed.
    void paddingTable_data() {
        QTest::addColumn<int>("lastPlain");  // value written into the last byte(s)
        QTest::addColumn<int>("padLength");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1 of 1") << 1 << 1 << true;
        QTest::newRow("16 of 16") << 16 << 16 << true;
        QTest::newRow("17 claims too much") << 17 << 16 << false;
        QTest::newRow("4 but only 3 set") << 4 << 3 << false;
    }
    void paddingTable() {
        QFETCH(int, lastPlain);
        QFETCH(int, padLength);
        QFETCH(bool, valid);
        // Build a raw block (no padding by EVP) whose last bytes carry a
        // chosen padding and encrypt it without padding.
        Bytes plain(16, 0x41);
        for (int i = 0; i < padLength; ++i) plain[15 - std::size_t(i)] = std::uint8_t(lastPlain);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, kKey.data(), kIv.data());
        // With padding off, EVP emits exactly the one chosen block, padding bytes included; Final
        // is never called, so no extra block is added.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        Bytes cipher(16);
        int n = 0;
        EVP_EncryptUpdate(ctx, cipher.data(), &n, plain.data(), 16);
        EVP_CIPHER_CTX_free(ctx);
        FileKey key;
        ReadyKey(key);
        std::size_t m = 0;
        QCOMPARE(key.Decrypt(cipher.data(), 16, true, m), valid);
        // The pad length is removed: "1 of 1" keeps 15 bytes and "16 of 16" keeps none.
        if (valid) QCOMPARE(m, std::size_t(16 - lastPlain));
    }
    // A default-constructed FileKey is not ready, so both directions refuse.
    void unreadyKeyRefuses() {
        FileKey key;
        std::array<std::uint8_t, 528> buffer {};
        std::size_t n = 0;
        QVERIFY(!key.Encrypt(buffer.data(), 16, buffer.size(), true, n));
        QVERIFY(!key.Decrypt(buffer.data(), 16, true, n));
    }

    // --- format 5 primitives ---------------------------------------------------
    void scryptRfc7914() {
        // RFC 7914, section 12, second vector.
        const std::string password = "password", salt = "NaCl";
        Bytes out(64);
        // The first field is the base-2 exponent of N: 10 gives N = 1024. Together with r = 8 and
        // p = 16 this matches the RFC vector.
        const ScryptParameters p {10, 8, 16};
        QVERIFY(Scrypt(provider, std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()),
                       std::span(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size()), p, out));
        QCOMPARE(ToHex(out.data(), out.size()),
                 QByteArray("fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
                            "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"));
    }
    void scryptMemoryIsExact() {
        // maxmem is set to exactly this figure (OpenSSL's own account), and
        // the RFC vector above derives with it, so it is enough.
        QCOMPARE(ScryptMemory({18, 8, 1}), std::uint64_t(128ull * 8 * 1 + 128ull * 8 * ((1u << 18) + 2)));
        QCOMPARE(ScryptMemory({10, 8, 1}), std::uint64_t(1024 + 1024ull * 1026));
    }
    // A zero cost exponent or a zero r is refused, and so is a Provider that was never acquired.
    void scryptRejectsNonsense() {
        Bytes out(32);
        QVERIFY(!Scrypt(provider, {}, {}, ScryptParameters {0, 8, 1}, out));
        QVERIFY(!Scrypt(provider, {}, {}, ScryptParameters {10, 0, 1}, out));
        Provider closed;
        QVERIFY(!Scrypt(closed, {}, {}, ScryptParameters {10, 8, 1}, out));
    }
    void hkdfRfc5869() {
        // RFC 5869, test case 3: SHA-256, no salt, no info.
        const Bytes ikm(22, 0x0b);
        Bytes out(42);
        // The empty string is the empty info; the 42-byte output buffer sets the output length.
        QVERIFY(HkdfSha256(provider, ikm, "", out));
        QCOMPARE(ToHex(out.data(), out.size()),
                 QByteArray("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"
                            "9d201395faa4b61a96c8"));
    }
    void hmacRfc4231() {
        // RFC 4231, test case 2, fed in two parts.
        const std::string key = "Jefe";
        HmacSha256 mac;
        QVERIFY(mac.Create(provider, std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size())));
        QVERIFY(mac.Update("what do ya want ", 16));
        QVERIFY(mac.Update("for nothing?", 12));
        std::array<std::uint8_t, 32> tag {};
        QVERIFY(mac.Finish(tag));
        QCOMPARE(ToHex(tag.data(), 32), QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
        // Once Finish has run, both Update and a second Finish are refused.
        QVERIFY(!mac.Update("x", 1));
        QVERIFY(!mac.Finish(tag));
    }
};

// Runs the suite without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
