// Runs one fuzz target once over each of its seeds and kept findings
// (seeds/<target>, regressions/<target>), so that the normal suite, with any
// compiler, checks the same promises on them as the fuzzer does. A broken
// promise aborts the test with its message.
#include <QtTest>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

class TestFuzzReplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replay_data() {
        QTest::addColumn<QString>("path");
        int seeds = 0;
        for (const char* kind : {"seeds", "regressions"}) {
            const QDir dir(QStringLiteral(SEALBROOK_TEST_DATA_DIR "/%1/" FUZZ_TARGET_NAME).arg(QLatin1String(kind)));
            const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString& name : names) {
                if (name.startsWith(QLatin1Char('.'))) continue;  // .gitkeep
                QTest::newRow(qPrintable(QLatin1String(kind) + QLatin1Char('/') + name)) << dir.filePath(name);
                if (QLatin1String(kind) == QLatin1String("seeds")) ++seeds;
            }
        }
        QVERIFY2(seeds > 0, "no seeds for " FUZZ_TARGET_NAME);
    }

    void replay() {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size())),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzzreplay.moc"
