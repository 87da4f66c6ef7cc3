#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <cstdio>

#include "cli/InfoCommand.h"
#include "cli/Sealbrook.h"
#include "engine/crypto/TestSeam.h"
#include "engine/format/ContainerFormat.h"

// The tool run in this process, so that the crypto layer's test seam can
// make steps fail that a healthy system never fails (the set-up of format 5
// takes the password's UTF-8 bytes and has no code page that could be
// missing).
namespace {

// Standard error (or output) goes to a file while the object lives.
class CapturedStderr {
public:
    explicit CapturedStderr(int fd = STDERR_FILENO) : fd_(fd) {
        file_.open();
        std::fflush(stderr);
        std::fflush(stdout);
        saved_ = ::dup(fd_);
        ::dup2(file_.handle(), fd_);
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
        std::fflush(stdout);
        ::dup2(saved_, fd_);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int fd_;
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

    // Old containers written on request are named with the warning; upgrade
    // turns them into the current format and names those already current;
    // verify checks them all, writing nothing, with a summary line.
    void upgradeThenVerify() {
        const QString d = dir.filePath("upgrade");
        QVERIFY(QDir().mkpath(d));
        for (const char* name : {"old", "new"}) {
            QFile f(d + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("contents of ") + name);
        }
        {
            CapturedStderr err;
            QCOMPARE(Run({"encrypt", "-q", "--legacy-format", "--password-file", pwFile, d + "/old"}), 0);
            QCOMPARE(err.Text(),
                     "Warning: written in the old format, which anyone who has the file can open without "
                     "the password: " +
                         d + "/old.sbk\n");
        }
        QCOMPARE(Run({"encrypt", "-q", "--password-file", pwFile, d + "/new"}), 0);
        const QByteArray current = Read(d + "/new.sbk");
        {
            CapturedStderr out(STDOUT_FILENO);
            CapturedStderr err;
            QCOMPARE(Run({"upgrade", "-q", "--password-file", pwFile, d + "/old.sbk", d + "/new.sbk"}), 0);
            QCOMPARE(err.Text(), QString());
            QCOMPARE(out.Text(), d + "/new.sbk: already in the current format; left as it is\n"
                                     "1 upgraded, 1 already current, 0 failed\n");
        }
        QCOMPARE(quint8(Read(d + "/old.sbk").at(3)), quint8(6));
        QCOMPARE(Read(d + "/new.sbk"), current);
        {
            CapturedStderr out(STDOUT_FILENO);
            QCOMPARE(Run({"verify", "-q", "--password-file", pwFile, d + "/old.sbk", d + "/new.sbk"}), 0);
            QCOMPARE(out.Text(), QString("2 of 2 containers are sound\n"));
        }
        QByteArray damaged = Read(d + "/old.sbk");
        damaged[170] = char(damaged[170] ^ 1);  // a byte of the only chunk
        QFile f(d + "/old.sbk");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        const QStringList before = QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        {
            CapturedStderr out(STDOUT_FILENO);
            CapturedStderr err;
            QCOMPARE(Run({"verify", "-q", "--password-file", pwFile, d + "/old.sbk", d + "/new.sbk"}),
                     cli::EXIT_FILE_FAILED);
            QVERIFY2(err.Text().startsWith("Error(1018)"), qPrintable(err.Text()));
            QCOMPARE(out.Text(), QString("1 of 2 containers are sound\n"));
        }
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // A container in the current format is not opened by upgrade, damaged
        // or not: named as current and left byte for byte.
        {
            CapturedStderr out(STDOUT_FILENO);
            QCOMPARE(Run({"upgrade", "-q", "--password-file", pwFile, d + "/old.sbk"}), 0);
            QCOMPARE(out.Text(), d + "/old.sbk: already in the current format; left as it is\n"
                                     "0 upgraded, 1 already current, 0 failed\n");
        }
        QCOMPARE(Read(d + "/old.sbk"), damaged);
    }

    // info reads headers without a password: each format, a file that is
    // no container, one too short for its fixed bytes, one cut inside its
    // header; as text with the legacy warning, and as JSON.
    void info() {
        const QString vectors = QStringLiteral(SEALBROOK_VECTORS_DIR);
        const QString d = dir.filePath("info");
        QVERIFY(QDir().mkpath(d));
        QFile notContainer(d + "/notes.txt"), shortFile(d + "/short.sbk"), cut(d + "/cut.sbk");
        QVERIFY(notContainer.open(QIODevice::WriteOnly) && shortFile.open(QIODevice::WriteOnly) &&
                cut.open(QIODevice::WriteOnly));
        notContainer.write("just some text, long enough");
        shortFile.write("SBK");
        cut.write(Read(vectors + "/v6_1.sbk").left(170));
        notContainer.close();
        shortFile.close();
        cut.close();
        const QStringList files = {vectors + "/legacy_1000.sbk",
                                   vectors + "/v5_empty.sbk",
                                   vectors + "/v6_65537.sbk",
                                   d + "/notes.txt",
                                   d + "/short.sbk",
                                   d + "/cut.sbk"};
        std::vector<std::string> paths;
        for (const QString& f : files) paths.push_back(f.toStdString());

        QTemporaryFile out, err;
        QVERIFY(out.open() && err.open());
        std::FILE* o = ::fdopen(::dup(out.handle()), "w");
        std::FILE* e = ::fdopen(::dup(err.handle()), "w");
        QCOMPARE(cli::RunInfo(paths, false, o, e), cli::EXIT_FILE_FAILED);
        std::fclose(o);
        std::fclose(e);
        // The descriptors shared the files' offsets.
        QVERIFY(out.seek(0) && err.seek(0));
        QCOMPARE(QString::fromUtf8(out.readAll()),
                 files[0] +
                     ": old format (version 2), no key derivation, plain size 992 to 1007 bytes\n"
                     "  Warning: anyone who has this file can open it without the password. 'sealbrook "
                     "upgrade' re-encrypts it in the current format.\n" +
                     files[1] + ": format 5, scrypt cost 2^10, plain size 0 bytes\n" + files[2] +
                     ": format 6, scrypt cost 2^10, plain size 65537 bytes\n");
        const QStringList failures = QString::fromUtf8(err.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(failures.size(), 3);
        QVERIFY(failures[0].startsWith("Error(3005)") && failures[0].endsWith(files[3]));
        QVERIFY(failures[1].startsWith("Error(3004)") || failures[1].contains("3004"));
        QVERIFY(failures[2].startsWith("Error(3025)") && failures[2].endsWith(files[5]));

        QTemporaryFile json;
        QVERIFY(json.open());
        std::FILE* j = ::fdopen(::dup(json.handle()), "w");
        QCOMPARE(cli::RunInfo(paths, true, j, j), cli::EXIT_FILE_FAILED);
        std::fclose(j);
        QVERIFY(json.seek(0));
        const QStringList lines = QString::fromUtf8(json.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), files.size());
        struct Expected {
            int format;
            QJsonValue cost;
            qint64 min, max;
            bool open;
        };
        const Expected expected[] = {{2, QJsonValue::Null, 992, 1007, true},
                                     {5, 10, 0, 0, false},
                                     {6, 10, 65537, 65537, false}};
        for (int k = 0; k < 3; ++k) {
            const QJsonObject o = QJsonDocument::fromJson(lines[k].toUtf8()).object();
            QCOMPARE(o["file"].toString(), files[k]);
            QCOMPARE(o["format"].toInt(), expected[k].format);
            QCOMPARE(o["kdfCost"], expected[k].cost);
            QCOMPARE(o["kdf"], k == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue("scrypt"));
            QCOMPARE(o["plainSizeMin"].toInteger(), expected[k].min);
            QCOMPARE(o["plainSizeMax"].toInteger(), expected[k].max);
            QCOMPARE(o["opensWithoutPassword"].toBool(), expected[k].open);
            QCOMPARE(o["containerSize"].toInteger(), QFileInfo(files[k]).size());
        }
        const int codes[] = {3005, 3004, 3025};
        for (int k = 3; k < 6; ++k) {
            const QJsonObject o = QJsonDocument::fromJson(lines[k].toUtf8()).object();
            QCOMPARE(o["file"].toString(), files[k]);
            QCOMPARE(o["error"].toInt(), codes[k - 3]);
            QVERIFY(o.contains("message"));
            QVERIFY(!o.contains("format"));
        }
    }

    // JSON strings carry any file name: escapes, and U+FFFD for bytes that
    // are not UTF-8, so that the line stays valid JSON.
    void jsonStrings_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << QByteArray("a/b.sbk") << QByteArray("\"a/b.sbk\"");
        QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("control characters") << QByteArray("a\nb\x1b\x7f") << QByteArray("\"a\\u000ab\\u001b\\u007f\"");
        QTest::newRow("Korean") << QByteArray("비밀.sbk") << QByteArray("\"비밀.sbk\"");
        QTest::newRow("not UTF-8") << QByteArray("a\xff\xc3" "b") << QByteArray("\"a\\ufffd\\ufffdb\"");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\"\\ufffd\\ufffd\"");
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << QByteArray("\"\\ufffd\\ufffd\\ufffd\"");
        QTest::newRow("cut sequence at the end") << QByteArray("x\xe2\x82") << QByteArray("\"x\\ufffd\\ufffd\"");
    }
    void jsonStrings() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, json);
        const std::string made = cli::JsonString(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(made), json);
        // Every result parses back as a JSON string.
        QVERIFY(QJsonDocument::fromJson("[" + json + "]").isArray());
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
