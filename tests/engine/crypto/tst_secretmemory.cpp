#include <QtTest>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "engine/crypto/Secret.h"
#include "engine/window/SecretString.h"
#include "platform/SecretMemory.h"

// Secrets out of core dumps: the memory areas the kernel would dump are
// flagged, and dumps are off for a process that asks.
class TestSecretMemory : public QObject {
    Q_OBJECT

    // The VmFlags line of the mapping that holds `address` (from smaps).
    static QByteArray FlagsOf(const void* address) {
        QFile smaps("/proc/self/smaps");
        if (!smaps.open(QIODevice::ReadOnly)) return {};
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        bool inside = false;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            if (line.startsWith("VmFlags:")) {
                if (inside) return line;
                continue;
            }
            // A mapping's first line: "start-end perms ...".
            const QByteArray range = line.left(line.indexOf(' '));
            const int dash = range.indexOf('-');
            bool ok1 = false, ok2 = false;
            const auto start = range.left(dash).toULongLong(&ok1, 16);
            const auto end = range.mid(dash + 1).toULongLong(&ok2, 16);
            if (dash > 0 && ok1 && ok2) inside = at >= start && at < end;
        }
        return {};
    }

private Q_SLOTS:
    void secretBytesStayOutOfCoreDumps() {
        engine::SecretBytes secret(100000);
        QCOMPARE(secret.size(), std::size_t(100000));
        for (std::size_t i = 0; i < secret.size(); ++i) QCOMPARE(secret.data()[i], std::uint8_t(0));
        std::memset(secret.data(), 0x5A, secret.size());
        const QByteArray flags = FlagsOf(secret.data());
        QVERIFY2(flags.split(' ').contains("dd"), flags.constData());
        engine::SecretBytes moved(std::move(secret));
        QCOMPARE(moved.data()[99999], std::uint8_t(0x5A));
        QVERIFY(secret.empty());
    }

    static bool OutOfDumps(const void* address) { return FlagsOf(address).split(' ').contains("dd"); }

    // The fixed-size secrets (keys, IVs, hash values, chunk buffers) share
    // flagged pages when small and get their own when large; copies are
    // flagged too, and many alive at once never share bytes.
    void secretArraysStayOutOfCoreDumps() {
        std::vector<engine::SecretArray<16>> ivs(300);  // more than one shared block
        // Reading smaps is slow: a few, from both shared blocks.
        for (const std::size_t i : {0, 255, 256, 299})
            QVERIFY2(OutOfDumps(ivs[i].data()), FlagsOf(ivs[i].data()).constData());
        for (std::size_t i = 0; i < ivs.size(); ++i) {
            for (std::size_t b = 0; b < ivs[i].size(); ++b) QCOMPARE(ivs[i][b], std::uint8_t(0));
            std::memset(ivs[i].data(), int(i & 0xFF), ivs[i].size());
        }
        for (std::size_t i = 0; i < ivs.size(); ++i) {
            QCOMPARE(ivs[i][0], std::uint8_t(i & 0xFF));
            QCOMPARE(ivs[i][15], std::uint8_t(i & 0xFF));
        }
        engine::SecretArray<64> key;
        engine::SecretArray<65> justOverSlot;
        engine::SecretArray<1 << 20> chunk;
        QVERIFY(OutOfDumps(key.data()));
        QVERIFY(OutOfDumps(justOverSlot.data()));
        QVERIFY(OutOfDumps(chunk.data()));
        QVERIFY(OutOfDumps(chunk.data() + chunk.size() - 1));
        std::memset(key.data(), 0x77, key.size());
        const engine::SecretArray<64> copy(key);
        QVERIFY(copy.data() != key.data());
        QVERIFY(OutOfDumps(copy.data()));
        QCOMPARE(copy[63], std::uint8_t(0x77));
        // A slot given back comes out again zeroed.
        const std::uint8_t* before = nullptr;
        {
            engine::SecretArray<32> used;
            std::memset(used.data(), 0xEE, used.size());
            before = used.data();
        }
        engine::SecretArray<32> reused;
        QCOMPARE(static_cast<const std::uint8_t*>(reused.data()), before);
        for (std::size_t b = 0; b < reused.size(); ++b) QCOMPARE(reused[b], std::uint8_t(0));
    }

    // The password as the window holds it: short (inside one slot) and long
    // (pages of its own), and after growing from one to the other.
    void secretStringStaysOutOfCoreDumps_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("short") << QByteArray("correct horse") << QByteArray("pw");
        QTest::newRow("long") << QByteArray(5000, 'p') << QByteArray(10, 'q');
        QTest::newRow("short, then long") << QByteArray("pw") << QByteArray(300, 'r');
    }
    void secretStringStaysOutOfCoreDumps() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        engine::SecretString secret(std::string_view(first.constData(), std::size_t(first.size())));
        QVERIFY2(OutOfDumps(secret.View().data()), FlagsOf(secret.View().data()).constData());
        QCOMPARE(QByteArray(secret.View().data(), qsizetype(secret.size())), first);
        secret.Assign(std::string_view(second.constData(), std::size_t(second.size())));
        QVERIFY(OutOfDumps(secret.View().data()));
        QCOMPARE(QByteArray(secret.View().data(), qsizetype(secret.size())), second);
        secret.Wipe();
        QVERIFY(secret.empty());
        QCOMPARE(secret.View(), std::string_view());
    }

    void coreDumpsOff() {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool before = ::prctl(PR_GET_DUMPABLE) == 1;
            const bool off = platform::DisableCoreDumps() && ::prctl(PR_GET_DUMPABLE) == 0;
            ::_exit(before && off ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
};

QTEST_GUILESS_MAIN(TestSecretMemory)
#include "tst_secretmemory.moc"
