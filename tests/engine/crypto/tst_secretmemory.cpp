#include <QtTest>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "engine/crypto/Secret.h"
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
