#include <QtTest>

#include <sys/stat.h>

#include "platform/KeyStore.h"

using platform::KeyStore;

namespace {
constexpr char kKey[] = "AppID\\Sealbrook.DLL";

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteAll(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}
}  // namespace

class TestKeyStore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file;

private Q_SLOTS:
    void init() {
        file = dir.filePath("cfg/sealbrook/registry.ini");
        QFile::remove(file);
    }

    void defaultPathFollowsXdg() {
        qputenv("XDG_CONFIG_HOME", "/x/cfg");
        QCOMPARE(QString::fromStdString(KeyStore::DefaultPath()), QString("/x/cfg/sealbrook/registry.ini"));
        qputenv("XDG_CONFIG_HOME", "");
        qputenv("HOME", "/home/u");
        QCOMPARE(QString::fromStdString(KeyStore::DefaultPath()), QString("/home/u/.config/sealbrook/registry.ini"));
    }

    // Without the file or without the section nothing is read and nothing is
    // written, and the file is never created.
    void missingKeyIsNeitherReadNorWritten() {
        KeyStore store(file.toStdString());
        QVERIFY(!store.KeyExists(kKey));
        QVERIFY(!store.QueryDword(kKey, "AutoExit").has_value());
        QVERIFY(!store.SetDword(kKey, "AutoExit", 1));
        QVERIFY(!QFile::exists(file));

        WriteAll(file, "[Other]\nAutoExit=1\n");
        QVERIFY(!store.KeyExists(kKey));
        QVERIFY(!store.QueryDword(kKey, "AutoExit").has_value());
        QVERIFY(!store.SetDword(kKey, "AutoExit", 1));
        QCOMPARE(ReadAll(file), QByteArray("[Other]\nAutoExit=1\n"));
    }

    void values_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("present");
        QTest::addColumn<uint>("value");
        QTest::newRow("one") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=1\n") << true << 1u;
        QTest::newRow("zero") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=0\n") << true << 0u;
        QTest::newRow("blanks and CRLF") << QByteArray("[AppID\\Sealbrook.DLL]\r\n AutoExit = 1 \r\n") << true << 1u;
        QTest::newRow("key case") << QByteArray("[appid\\sealbrook.dll]\nautoexit=1\n") << true << 1u;
        QTest::newRow("largest") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=4294967295\n") << true << 4294967295u;
        QTest::newRow("too large") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=4294967296\n") << false << 0u;
        QTest::newRow("not a number") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=yes\n") << false << 0u;
        QTest::newRow("negative") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=-1\n") << false << 0u;
        QTest::newRow("empty") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=\n") << false << 0u;
        QTest::newRow("other section's value")
            << QByteArray("[AppID\\Sealbrook.DLL]\n[X]\nAutoExit=1\n") << false << 0u;
    }
    void values() {
        QFETCH(QByteArray, content);
        QFETCH(bool, present);
        QFETCH(uint, value);
        WriteAll(file, content);
        const auto v = KeyStore(file.toStdString()).QueryDword(kKey, "AutoExit");
        QCOMPARE(v.has_value(), present);
        if (present) QCOMPARE(uint(*v), value);
    }

    void setKeepsEverythingElse() {
        WriteAll(file, "# kept\n[A]\nx=1\n[AppID\\Sealbrook.DLL]\nOther=7\n[B]\ny=2\n");
        KeyStore store(file.toStdString());
        QVERIFY(store.SetDword(kKey, "AutoExit", 1));
        QCOMPARE(ReadAll(file),
                 QByteArray("# kept\n[A]\nx=1\n[AppID\\Sealbrook.DLL]\nOther=7\nAutoExit=1\n[B]\ny=2\n"));
        QVERIFY(store.SetDword(kKey, "AutoExit", 0));
        QCOMPARE(*store.QueryDword(kKey, "AutoExit"), 0u);
        QCOMPARE(*store.QueryDword(kKey, "Other"), 7u);
        QCOMPARE(*store.QueryDword("A", "x"), 1u);
        // The file keeps its mode; no temporary file is left beside it.
        QVERIFY(::chmod(file.toLocal8Bit().constData(), 0644) == 0);
        QVERIFY(store.SetDword(kKey, "AutoExit", 1));
        struct stat st {};
        QVERIFY(::stat(file.toLocal8Bit().constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void createAndDelete() {
        KeyStore store(file.toStdString());
        QVERIFY(store.CreateKey(kKey));
        QVERIFY(store.KeyExists(kKey));
        QVERIFY(store.SetDword(kKey, "AutoExit", 0));
        QVERIFY(store.CreateKey(kKey));  // again: nothing changes
        QCOMPARE(*store.QueryDword(kKey, "AutoExit"), 0u);
        QVERIFY(store.CreateKey("Other"));
        QVERIFY(store.DeleteKey(kKey));
        QVERIFY(!store.KeyExists(kKey));
        QVERIFY(store.KeyExists("Other"));
        QCOMPARE(ReadAll(file), QByteArray("[Other]\n"));
    }
};

QTEST_GUILESS_MAIN(TestKeyStore)
#include "tst_keystore.moc"
