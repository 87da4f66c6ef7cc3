// sealbrook-integration: what install writes for one user, and that
// uninstall takes away exactly that, leaving the user's own files as they
// were.
#include <QtTest>

#include <QStandardPaths>

#include "IntegrationSupport.h"
#include "platform/KeyStore.h"

using namespace testing;

namespace {

constexpr char kKey[] = "AppID\\Sealbrook.DLL";

const char kUserUca[] =
    "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1431031259295058-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description></description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<directories/>\n"
    "</action>\n"
    "</actions>\n";

const char kSystemUca[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "  <action>\n"
    "    <icon>system-search</icon>\n"
    "    <name>Search</name>\n"
    "    <command>catfish --path=%f</command>\n"
    "    <patterns>*</patterns>\n"
    "    <directories/>\n"
    "  </action>\n"
    "</actions>\n";

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestRegistration : public QObject {
    Q_OBJECT
    QTemporaryDir temp;
    QString prefix;

    // A session of a user whose home is fresh for every test.
    struct Session {
        QTemporaryDir dir;
        QString home, dataHome, configHome, systemConfig;
        QProcessEnvironment env;
    };

    void MakeSession(Session& s, bool seesPrefix) {
        s.home = s.dir.filePath(QStringLiteral("home"));
        s.dataHome = s.home + "/.local/share";
        s.configHome = s.home + "/.config";
        s.systemConfig = s.dir.filePath(QStringLiteral("etc/xdg"));
        QDir().mkpath(s.home);
        QDir().mkpath(s.systemConfig);
        s.env = QProcessEnvironment::systemEnvironment();
        s.env.insert(QStringLiteral("HOME"), s.home);
        s.env.insert(QStringLiteral("XDG_DATA_HOME"), s.dataHome);
        s.env.insert(QStringLiteral("XDG_CONFIG_HOME"), s.configHome);
        s.env.insert(QStringLiteral("XDG_CONFIG_DIRS"), s.systemConfig);
        s.env.insert(QStringLiteral("XDG_DATA_DIRS"),
                     seesPrefix ? prefix + QStringLiteral("/share:/usr/share") : QStringLiteral("/usr/share"));
        for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            s.env.remove(QLatin1String(v));
    }

    ProcessResult Integration(const Session& s, const QString& command) {
        return Run(prefix + "/bin/sealbrook-integration", {command}, s.env);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp.isValid());
        prefix = temp.filePath(QStringLiteral("prefix"));
        const ProcessResult r = InstallBuild(prefix);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
    }

    // The user's files before, with the Thunar file and key store in every
    // state they can be in; after install and uninstall the home is what it
    // was, byte for byte and mode for mode.
    void uninstallLeavesNothingBehind_data() {
        QTest::addColumn<bool>("seesPrefix");
        QTest::addColumn<QByteArray>("userUca");
        QTest::addColumn<QByteArray>("systemUca");
        QTest::addColumn<QByteArray>("keyStore");
        QTest::newRow("empty home") << true << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("empty home, prefix unseen") << false << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("own Thunar actions") << true << QByteArray(kUserUca) << QByteArray() << QByteArray();
        QTest::newRow("system Thunar actions") << true << QByteArray() << QByteArray(kSystemUca) << QByteArray();
        QTest::newRow("both Thunar files, prefix unseen")
            << false << QByteArray(kUserUca) << QByteArray(kSystemUca) << QByteArray();
        QTest::newRow("key store with other keys")
            << true << QByteArray() << QByteArray() << QByteArray("[Other]\nValue=7\n");
    }
    void uninstallLeavesNothingBehind() {
        QFETCH(bool, seesPrefix);
        QFETCH(QByteArray, userUca);
        QFETCH(QByteArray, systemUca);
        QFETCH(QByteArray, keyStore);
        Session s;
        MakeSession(s, seesPrefix);
        WriteFile(s.home + "/Documents/letter.txt", "mine\n");
        if (!userUca.isEmpty()) WriteFile(s.configHome + "/Thunar/uca.xml", userUca);
        if (!systemUca.isEmpty()) WriteFile(s.systemConfig + "/Thunar/uca.xml", systemUca);
        if (!keyStore.isEmpty()) WriteFile(s.configHome + "/sealbrook/registry.ini", keyStore);
        const QStringList before = Snapshot(s.home);

        const ProcessResult installed = Integration(s, QStringLiteral("install"));
        QVERIFY2(installed.exitCode == 0, qPrintable(installed.Describe()));
        QVERIFY(Snapshot(s.home) != before);
        const QString uca = QString::fromUtf8(ReadFile(s.configHome + "/Thunar/uca.xml"));
        // Four actions, Decrypt with a second element for folders.
        QCOMPARE(uca.count(QStringLiteral("<unique-id>sealbrook-")), 5);
        // The actions the user saw before are still there.
        if (!userUca.isEmpty()) QVERIFY(uca.contains(QStringLiteral("1431031259295058-1")));
        else if (!systemUca.isEmpty()) QVERIFY(uca.contains(QStringLiteral("catfish --path=%f")));
        QCOMPARE(QFileInfo::exists(s.dataHome + "/nemo/actions/sealbrook-1-encrypt.nemo_action"), !seesPrefix);

        const ProcessResult removed = Integration(s, QStringLiteral("uninstall"));
        QVERIFY2(removed.exitCode == 0, qPrintable(removed.Describe()));
        // The Nautilus scripts folder stays (empty), so that a running
        // Nautilus sees a later install; everything else is as it was.
        const QString scripts = s.dataHome + "/nautilus/scripts";
        QVERIFY(QDir(scripts).exists());
        QVERIFY(QDir(scripts).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(QDir(s.home).rmpath(QDir(s.home).relativeFilePath(scripts)));
        QCOMPARE(Snapshot(s.home), before);
    }

    // A Korean session gets its output and its Nautilus script names in
    // Korean, and is told how to get the English ones.
    void koreanSession() {
        Session s;
        MakeSession(s, true);
        s.env.remove(QStringLiteral("LC_ALL"));
        s.env.remove(QStringLiteral("LC_MESSAGES"));
        s.env.insert(QStringLiteral("LANG"), QStringLiteral("ko_KR.UTF-8"));
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        QVERIFY2(r.out.contains("이 사용자에게 Sealbrook를 등록했습니다"), r.out.constData());
        QVERIFY(r.out.contains("LANG=en_US.UTF-8 sealbrook-integration install"));
        QVERIFY(QFileInfo::exists(s.dataHome + QString::fromUtf8("/nautilus/scripts/Sealbrook/파일 암호화")));
        const ProcessResult removed = Integration(s, QStringLiteral("uninstall"));
        QVERIFY(removed.out.contains("Sealbrook 등록을 지웠습니다"));
    }

    // An English session is told how to get Korean script names.
    void englishSessionNamesTheKoreanInstall() {
        Session s;
        MakeSession(s, true);
        s.env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        QVERIFY(r.out.contains("LANG=ko_KR.UTF-8 sealbrook-integration install"));
        QVERIFY(r.out.contains("Thunar"));
    }

    // A Thunar of this user that runs while the actions change is asked to
    // quit ("thunar -q"), so that it neither shows stale actions nor writes
    // them back; when that cannot be done the output says what to do. The
    // "Thunar" here is a process named thunar, and the command a script.
    void runningThunar_data() {
        QTest::addColumn<QByteArray>("quitCommand");  // empty: no thunar command at all
        QTest::addColumn<bool>("quits");
        QTest::newRow("quits") << QByteArray("kill \"$(cat \"$(dirname \"$0\")/pid\")\"\n") << true;
        QTest::newRow("refuses") << QByteArray("exit 1\n") << false;
        QTest::newRow("no command") << QByteArray() << false;
    }
    void runningThunar() {
        QFETCH(QByteArray, quitCommand);
        QFETCH(bool, quits);
        Session s;
        MakeSession(s, true);
        const QString bin = s.dir.filePath(QStringLiteral("bin"));
        const QString daemons = s.dir.filePath(QStringLiteral("daemon"));
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(daemons));
        QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), daemons + "/thunar"));
        if (!quitCommand.isEmpty()) {
            WriteFile(bin + "/thunar", "#!/bin/sh\n[ \"$1\" = -q ] || exit 2\n" + quitCommand);
            QVERIFY(QFile::setPermissions(bin + "/thunar", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        s.env.insert(QStringLiteral("PATH"), bin + ":/usr/bin:/bin");
        s.env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        for (const char* command : {"install", "uninstall"}) {
            QProcess thunar;
            thunar.start(daemons + "/thunar", {QStringLiteral("300")});
            QVERIFY(thunar.waitForStarted());
            WriteFile(bin + "/pid", QByteArray::number(thunar.processId()));
            const ProcessResult r = Integration(s, QLatin1String(command));
            QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
            if (quits) {
                QVERIFY2(r.out.contains("Thunar was running: it was asked to quit"), r.out.constData());
                QVERIFY(thunar.waitForFinished(5000));
            } else {
                QVERIFY2(r.out.contains("quit it with \"thunar -q\""), r.out.constData());
                QCOMPARE(thunar.state(), QProcess::Running);
                thunar.kill();
                thunar.waitForFinished();
            }
        }
        // Without a Thunar running nothing is said about it.
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QVERIFY(!r.out.contains("thunar -q") && !r.out.contains("asked to quit"));
    }

    void keyStoreHoldsAutoExit() {
        Session s;
        MakeSession(s, true);
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        const platform::KeyStore store((s.configHome + "/sealbrook/registry.ini").toStdString());
        QVERIFY(store.KeyExists(kKey));
        QCOMPARE(store.QueryDword(kKey, "AutoExit"), std::optional<std::uint32_t>(0));
        // The file is the store's own format, as the job window reads it.
        QCOMPARE(ReadFile(s.configHome + "/sealbrook/registry.ini"),
                 QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=0\n"));
        QCOMPARE(Integration(s, QStringLiteral("uninstall")).exitCode, 0);
        QVERIFY(!QFileInfo::exists(s.configHome + "/sealbrook"));
    }

    // A setting the user already has survives both install and uninstall.
    void existingSettingIsKept() {
        Session s;
        MakeSession(s, true);
        const QByteArray before = "[AppID\\Sealbrook.DLL]\nAutoExit=1\n";
        WriteFile(s.configHome + "/sealbrook/registry.ini", before);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        const platform::KeyStore store((s.configHome + "/sealbrook/registry.ini").toStdString());
        QCOMPARE(store.QueryDword(kKey, "AutoExit"), std::optional<std::uint32_t>(1));
        QCOMPARE(Integration(s, QStringLiteral("uninstall")).exitCode, 0);
        QCOMPARE(ReadFile(s.configHome + "/sealbrook/registry.ini"), before);
    }

    // The window may change the setting after install; the key still goes
    // with the registration that made it.
    void keyGoesEvenWhenChanged() {
        Session s;
        MakeSession(s, true);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        const platform::KeyStore store((s.configHome + "/sealbrook/registry.ini").toStdString());
        QVERIFY(store.SetDword(kKey, "AutoExit", 1));
        QCOMPARE(Integration(s, QStringLiteral("uninstall")).exitCode, 0);
        QVERIFY(!QFileInfo::exists(s.configHome + "/sealbrook/registry.ini"));
    }

    // Installing twice leaves one registration, removed by one uninstall.
    void installTwiceIsOneRegistration() {
        Session s;
        MakeSession(s, false);
        WriteFile(s.configHome + "/Thunar/uca.xml", kUserUca);
        const QStringList before = Snapshot(s.home);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        const QStringList once = Snapshot(s.home);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        QCOMPARE(Snapshot(s.home), once);
        QCOMPARE(Integration(s, QStringLiteral("uninstall")).exitCode, 0);
        // Less the Nautilus scripts folder, which stays.
        QVERIFY(QDir(s.home).rmpath(QStringLiteral(".local/share/nautilus/scripts")));
        QCOMPARE(Snapshot(s.home), before);
    }

    // When the desktop cannot see the prefix, the user's own data folder
    // carries the type, the service menus (executable, as Dolphin wants
    // them from there) and the Nemo actions.
    void unseenPrefixIsCopiedForTheUser() {
        Session s;
        MakeSession(s, false);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        QVERIFY(QFileInfo(s.dataHome + "/kio/servicemenus/sealbrook.desktop").isExecutable());
        QVERIFY(QFileInfo::exists(s.dataHome + "/applications/sealbrook.desktop"));
        QVERIFY(QFileInfo::exists(s.dataHome + "/icons/hicolor/48x48/apps/sealbrook.png"));
        QTemporaryDir files;
        const QString container = files.filePath(QStringLiteral("a.sbk"));
        WriteFile(container, "SBK\x02\x04\x01\x02");
        QProcessEnvironment env = s.env;
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        const ProcessResult r = Run(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                                    {QStringLiteral("query"), QStringLiteral("filetype"), container}, env);
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), QStringLiteral("application/x-sealbrook-container"));
        // A double click opens it with the desktop entry, from the user's
        // own application folder.
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        const ProcessResult app = Run(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                                      {QStringLiteral("query"), QStringLiteral("default"),
                                       QStringLiteral("application/x-sealbrook-container")},
                                      env);
        QCOMPARE(QString::fromUtf8(app.out).trimmed(), QStringLiteral("sealbrook.desktop"));
        QCOMPARE(Integration(s, QStringLiteral("uninstall")).exitCode, 0);
        QVERIFY(!QFileInfo::exists(s.dataHome + "/mime"));
    }

    // A file of the user's where ours would go stops the registration, and
    // what was already written is taken back.
    void foreignFileStopsAndRollsBack() {
        Session s;
        MakeSession(s, true);
        WriteFile(s.dataHome + "/nautilus/scripts/Sealbrook/Mail", "#!/bin/sh\necho mine\n");
        const QStringList before = Snapshot(s.home);
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("Mail"), qPrintable(r.Describe()));
        QCOMPARE(Snapshot(s.home), before);
    }

    // A Thunar file that is no action file is not touched, and nothing else
    // is registered either.
    void unreadableThunarFileStops() {
        Session s;
        MakeSession(s, true);
        WriteFile(s.configHome + "/Thunar/uca.xml", "<actions><action>\n");
        const QStringList before = Snapshot(s.home);
        const ProcessResult r = Integration(s, QStringLiteral("install"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("uca.xml"), qPrintable(r.Describe()));
        QCOMPARE(Snapshot(s.home), before);
    }

    // Changes the user made to our files after install are kept.
    void changedFilesAreKept() {
        Session s;
        MakeSession(s, true);
        QCOMPARE(Integration(s, QStringLiteral("install")).exitCode, 0);
        const QString script = s.dataHome + "/nautilus/scripts/Sealbrook/Encrypt";
        WriteFile(script, "#!/bin/sh\n# my own version\n");
        const ProcessResult r = Integration(s, QStringLiteral("uninstall"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("kept"));
        QCOMPARE(ReadFile(script), QByteArray("#!/bin/sh\n# my own version\n"));
        QVERIFY(!QFileInfo::exists(s.dataHome + "/nautilus/scripts/Sealbrook/Decrypt"));
    }

    void uninstallWithoutRegistration() {
        Session s;
        MakeSession(s, true);
        const QStringList before = Snapshot(s.home);
        const ProcessResult r = Integration(s, QStringLiteral("uninstall"));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(Snapshot(s.home), before);
    }

    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList {};
        QTest::newRow("unknown") << QStringList {QStringLiteral("register")};
        QTest::newRow("two") << QStringList {QStringLiteral("install"), QStringLiteral("uninstall")};
    }
    void usage() {
        QFETCH(QStringList, args);
        Session s;
        MakeSession(s, true);
        const ProcessResult r = Run(prefix + "/bin/sealbrook-integration", args, s.env);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage"));
        QVERIFY(Snapshot(s.home).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegistration)
#include "tst_registration.moc"
