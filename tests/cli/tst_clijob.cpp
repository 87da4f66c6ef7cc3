#include <QtTest>

#include <unistd.h>

#include <cstdio>

#include "cli/Sealbrook.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"

// The tool run in this process, so that the crypto layer's test seam can
// make steps fail that a healthy system never fails (the set-up of format 5
// takes the password's UTF-8 bytes and has no code page that could be
// missing).
namespace {

// Standard error goes to a file while the object lives.
class CapturedStderr {
public:
    CapturedStderr() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { Restore(); }
    QString Text() {
        Restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

std::vector<std::string> Args(const QStringList& list) {
    std::vector<std::string> v;
    for (const auto& s : list) v.push_back(QFile::encodeName(s).toStdString());
    return v;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tool with fast containers: the real scrypt cost is tested with the
// format.
int Run(const QStringList& args) {
    engine::JobOptions options;
    options.kdfCost = engine::KDF_COST_MIN;
    return cli::RunSealbrook(Args(args), options);
}

}  // namespace

class TestCliJob : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString pwFile;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir.isValid());
        pwFile = dir.filePath("pw");
        QFile f(pwFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("in-process password\n");
    }

    // A failing set-up of format 5 ends the job with its message alone:
    // status 2 and no file.
    void formatFiveSetupFailure_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        using engine::testing::Step;
        QTest::newRow("provider") << int(Step::AcquireProvider) << "sealbrook: Error(1000)";
        QTest::newRow("salt") << int(Step::GenerateSalt) << "sealbrook: Error(1003)";
        QTest::newRow("key derivation") << int(Step::HashPasswordBytes) << "sealbrook: Error(1002)";
    }
    void formatFiveSetupFailure() {
        QFETCH(int, step);
        QFETCH(QString, message);
        const QString d = dir.filePath(QString("setup-%1").arg(step));
        QVERIFY(QDir().mkpath(d));
        QFile input(d + "/a");
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write("a");
        input.close();
        int status = -1;
        CapturedStderr err;
        {
            engine::testing::ScopedStepFailure failure(static_cast<engine::testing::Step>(step));
            status = Run({"encrypt", "-q", "--password-file", pwFile, d + "/a"});
        }
        const QString text = err.Text();
        QCOMPARE(status, cli::EXIT_USAGE);
        QVERIFY2(text.startsWith(message), qPrintable(text));
        QCOMPARE(text.count('\n'), 1);
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {"a"});
    }

    // Without a set-up failure the same run writes a format 6 container
    // (with the cost the tests lower), which opens again.
    void formatSixByDefault() {
        const QString d = dir.filePath("plain"), out = dir.filePath("plain-out");
        QVERIFY(QDir().mkpath(d) && QDir().mkpath(out));
        QFile input(d + "/a");
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write("round trip");
        input.close();
        CapturedStderr err;
        QCOMPARE(Run({"encrypt", "-q", "--password-file", pwFile, d + "/a"}), 0);
        QCOMPARE(Run({"decrypt", "-q", "--password-file", pwFile, "-o", out, d + "/a.sbk"}), 0);
        QCOMPARE(err.Text(), QString());  // no warning: not a legacy container
        const QByteArray container = Read(d + "/a.sbk");
        QCOMPARE(quint8(container.at(3)), quint8(6));
        QCOMPARE(quint8(container.at(5)), quint8(engine::KDF_COST_MIN));
        QCOMPARE(Read(out + "/a"), QByteArray("round trip"));
    }

    // One password rule with the desktop program: encryption refuses more
    // than 128 characters (counted as its field counts them), decryption
    // takes any length.
    void passwordLength_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refused");
        QTest::newRow("128") << "encrypt" << QString(128, 'p') << false;
        QTest::newRow("129") << "encrypt" << QString(129, 'p') << true;
        QTest::newRow("128 Korean") << "encrypt" << QString(128, QChar(0xD55C)) << false;
        QTest::newRow("127 and one outside the BMP")
            << "encrypt" << QString(127, 'p') + QString::fromUtf8("\xF0\x9F\x94\x92") << true;
        QTest::newRow("decrypt with 300") << "decrypt" << QString(300, 'p') << false;
    }
    void passwordLength() {
        QFETCH(QString, command);
        QFETCH(QString, password);
        QFETCH(bool, refused);
        const QString d = dir.filePath("length-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(d));
        QFile pw(d + "/pw");
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write(password.toUtf8() + "\n");
        pw.close();
        QFile input(d + "/a");
        QVERIFY(input.open(QIODevice::WriteOnly));
        input.write("a");
        input.close();
        CapturedStderr err;
        if (command == "decrypt")
            QCOMPARE(cli::RunSealbrook(Args({"encrypt", "-q", "--password-file", pwFile, d + "/a"})), 0);
        const QString target = command == "decrypt" ? d + "/a.sbk" : d + "/a";
        const int status =
            cli::RunSealbrook(Args({command, "-q", "-y", "--password-file", d + "/pw", "-o", d, target}));
        const QString text = err.Text();
        QCOMPARE(text.contains("longer than 128 characters"), refused);
        if (refused) {
            QCOMPARE(status, cli::EXIT_USAGE);
            QVERIFY(!QFile::exists(d + "/a.sbk"));
        } else if (command == "encrypt") {
            QCOMPARE(status, 0);
            QVERIFY(QFile::exists(d + "/a.sbk"));
        } else {
            // Taken, and found to be the wrong password.
            QVERIFY2(text.contains("Error(1017)"), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliJob)
#include "tst_clijob.moc"
