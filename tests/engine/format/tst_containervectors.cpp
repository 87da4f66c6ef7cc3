#include <QtTest>

#include "ContainerIo.h"
#include "support/TestData.h"
#include "engine/format/ContainerFormat.h"
#include "engine/format/EncryptionKeys.h"

using namespace engine;
using testio::Bytes;

namespace {

const QString kVectors = QStringLiteral(SEALBROOK_VECTORS_DIR);
std::string Vector(const char* name) { return (kVectors + "/" + name).toStdString(); }

Bytes Pattern(std::size_t n) { return testdata::PatternBytes(n); }

}  // namespace

// The known-answer containers were made by make_legacy.sh (openssl enc,
// sha512sum, sha1sum) and make_v5.py (hashlib, hmac, cryptography), never by
// our code; verify_container.py checks what our writer makes against the
// same independent reference.
class TestContainerVectors : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Runs the independent reference once; returns its output and status.
    static int RunReference(const QStringList& arguments, QByteArray& output) {
        QProcess python;
        python.start(QStringLiteral(SEALBROOK_PYTHON3), QStringList {kVectors + "/verify_container.py"} + arguments);
        if (!python.waitForFinished(300000)) return -1;
        output = python.readAllStandardOutput() + python.readAllStandardError();
        return python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanup() { qunsetenv("SEALBROOK_ANSI_CODEPAGE"); }

    void readKnownAnswers_data() {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<int>("version");
        QTest::newRow("legacy, empty") << "legacy_empty.sbk"
                                       << "plain_empty.bin"
                                       << "correct horse battery staple" << QByteArray("1252") << 2;
        QTest::newRow("legacy, 1000 bytes") << "legacy_1000.sbk"
                                            << "plain_1000.bin"
                                            << "correct horse battery staple" << QByteArray("1252") << 2;
        QTest::newRow("legacy, Korean password under 949") << "legacy_ko_949.sbk"
                                                           << "plain_ko.txt"
                                                           << "비밀번호" << QByteArray("949") << 2;
        QTest::newRow("format 5, empty") << "v5_empty.sbk"
                                         << "plain_empty.bin"
                                         << "correct horse battery staple" << QByteArray("1252") << 5;
        QTest::newRow("format 5, 1000 bytes") << "v5_1000.sbk"
                                              << "plain_1000.bin"
                                              << "correct horse battery staple" << QByteArray("1252") << 5;
        QTest::newRow("format 5, Korean password, any code page") << "v5_ko_1000.sbk"
                                                                  << "plain_1000.bin"
                                                                  << "비밀번호 password" << QByteArray("1252") << 5;
    }
    void readKnownAnswers() {
        QFETCH(QString, container);
        QFETCH(QString, plain);
        QFETCH(QString, password);
        QFETCH(QByteArray, codePage);
        QFETCH(int, version);
        qputenv("SEALBROOK_ANSI_CODEPAGE", codePage);
        const std::string path = Vector(container.toLatin1().constData());
        QCOMPARE(int(testio::ReadAll(path).at(3)), version);
        Bytes back;
        QCOMPARE(testio::DecryptBytes(path, password.toStdString(), back), code::NONE);
        QCOMPARE(back, testio::ReadAll(Vector(plain.toLatin1().constData())));
        QCOMPARE(testio::DecryptBytes(path, "not the password", back), code::PASSWORD_MISMATCH);
    }
    void koreanLegacyNeedsItsCodePage() {
        // Under 1252 the Korean password becomes "????", other bytes.
        qputenv("SEALBROOK_ANSI_CODEPAGE", "1252");
        Bytes back;
        QCOMPARE(testio::DecryptBytes(Vector("legacy_ko_949.sbk"), "비밀번호", back), code::PASSWORD_MISMATCH);
    }

    void writerMatchesReference() {
        // Every case is written first, then checked by one run of the
        // reference (starting Python is the slow part).
        struct Case {
            const char* name;
            bool legacy;
            int plainSize;
            const char* password;
            int codePage;
        };
        std::vector<Case> cases;
        for (bool legacy : {true, false})
            for (int size : {0, 1, 16, 1000, 5000})
                cases.push_back({legacy ? "legacy" : "format5", legacy, size, "correct horse battery staple", 1252});
        cases.push_back({"legacy-korean-949", true, 100, "비밀번호", 949});
        cases.push_back({"legacy-korean-unrepresentable-1252", true, 100, "비밀번호", 1252});
        cases.push_back({"format5-korean", false, 100, "비밀번호", 1252});

        QFile list(dir.path() + "/cases.txt");
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringList containers;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            qputenv("SEALBROOK_ANSI_CODEPAGE", QByteArray::number(c.codePage));
            const QString base = dir.path() + QString("/%1-%2-%3").arg(i).arg(c.name).arg(c.plainSize);
            const std::string plain = (base + ".plain").toStdString();
            const std::string container = (base + ".sbk").toStdString();
            testio::WriteAll(plain, Pattern(std::size_t(c.plainSize)));
            EncryptionKeys keys(c.legacy ? FormatVersion::Legacy : FormatVersion::V5, KDF_COST_MIN);
            QCOMPARE(keys.Begin(c.password), code::NONE);
            QCOMPARE(keys.Finish(), code::NONE);
            QCOMPARE(testio::EncryptFile(keys, plain, container), code::NONE);
            list.write(QStringList {QString::fromStdString(container), QString::fromUtf8(c.password),
                                    QString::fromStdString(plain), QString::number(c.codePage)}
                           .join('\t')
                           .toUtf8() +
                       "\n");
            containers << QString::fromStdString(container);
        }
        list.close();
        QByteArray output;
        const int status = RunReference({"--list", list.fileName()}, output);
        QVERIFY2(status == 0, output.constData());
        for (const QString& c : containers) QVERIFY2(output.contains(("OK " + c).toUtf8()), output.constData());
    }
    void referenceRejectsAChangedContainer() {
        // The check itself can fail: one changed ciphertext byte.
        const std::string plain = (dir.path() + "/plain2").toStdString();
        const std::string container = (dir.path() + "/bad.sbk").toStdString();
        testio::WriteAll(plain, Pattern(100));
        QCOMPARE(testio::EncryptBytes(Pattern(100), "pw", container, false), code::NONE);
        Bytes bytes = testio::ReadAll(container);
        bytes[170] ^= 1;
        testio::WriteAll(container, bytes);
        QByteArray output;
        QCOMPARE(RunReference({QString::fromStdString(container), "pw", QString::fromStdString(plain)}, output), 1);
        QVERIFY2(output.contains("ciphertext differs"), output.constData());
    }
};

QTEST_GUILESS_MAIN(TestContainerVectors)
#include "tst_containervectors.moc"
