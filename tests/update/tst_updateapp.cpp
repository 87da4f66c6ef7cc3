// The Update program as a whole: CUpdateApp is this test's application
// object, and the real executable is run once against a local server.
#include <QtTest>

#include "BuildSettings.h"
#include "LocalHttpServer.h"
#include "RecordingBox.h"
#include "update/PeVersion.h"
#include "platform/qt/NetworkRead.h"
#include "update/LocalVersion.h"
#include "update/UpdateApp.h"
#include "update/UpdateCheck.h"

namespace {

// Valid only because main constructs a CUpdateApp before qExec runs any slot; the static_cast to
// CUpdateApp has no check, so a test run without that object would have undefined behaviour.
update::CUpdateApp& App() { return *static_cast<update::CUpdateApp*>(QCoreApplication::instance()); }

// The path every test expects for the shell extension: the running executable's directory followed
// by Sealbrook.dll, so it is absolute whenever applicationDirPath is.
QString BesideTheProgram() { return QCoreApplication::applicationDirPath() + "/Sealbrook.dll"; }

}  // namespace

class TestUpdateApp : public QObject {
    Q_OBJECT
    QStringList events;
    RecordingBox box;
    std::unique_ptr<LocalHttpServer> server;

private Q_SLOTS:
    // Runs before each test. It starts a fresh server so request counts begin at zero, and points
    // SEALBROOK_UPDATE_URL at that server. It replaces the app's wait with a recorder so no test
    // really sleeps, and routes every box to the recording box.
    void init() {
        events.clear();
        box.shown.clear();
        box.answerYes = false;
        server = std::make_unique<LocalHttpServer>();
        qputenv("SEALBROOK_UPDATE_URL", server->url().toEncoded());
        App().SetWaitForTesting([this](std::chrono::milliseconds wait) {
            events << QString("wait %1 ms").arg(wait.count());
        });
        update::SetUpdateBox(&box);
    }
    // Undoes each hook from init, so one test's wait recorder, box or connection answer cannot
    // reach the next test or the real program's code.
    void cleanup() {
        App().SetWaitForTesting({});
        update::SetUpdateBox(nullptr);
        platform::qt::SetConnectedStateForTesting({});
        qunsetenv("SEALBROOK_UPDATE_URL");
    }

    // The build puts its Sealbrook.dll beside this test as beside Update.
    void shellExtensionPathIsBesideTheProgram() {
        QCOMPARE(QString::fromStdString(update::ShellExtensionPath()), BesideTheProgram());
        QVERIFY(QFileInfo(BesideTheProgram()).isAbsolute());
    }

    void buildsOwnDllReadsBackTheProjectVersion() {
        const QString path = SEALBROOK_BINARY_DIR "/update/Sealbrook.dll";
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        update::VersionCheck check;
        // The expected values tie the binary to the build: fileVersionMS holds 2 and 4 in its high
        // and low 16 bits, fileVersionLS holds 1 and 2, and together they read back as 2.4.1.2.
        QCOMPARE(update::ReadLocalVersion(path.toStdString(), check), 1);
        QCOMPARE(check.localVersion, std::string("2.4.1.2"));
        QCOMPARE(check.localVersion, std::string(BuildSettings::projectVersion));
        QCOMPARE(check.localNumber, 2412u);
        const auto raw = update::ReadPeFileVersion(path.toStdString());
        QCOMPARE(raw.version.fileVersionMS, 0x00020004u);
        QCOMPARE(raw.version.fileVersionLS, 0x00010002u);
    }

    // The event order shows the 10000 ms wait comes before the connection question. When that
    // question answers false, InitInstance returns false, shows one error box naming the DLL path,
    // and sends the server no request.
    void offlineAfterTheWait() {
        platform::qt::SetConnectedStateForTesting([this] {
            events << "connection asked";
            return false;
        });
        QCOMPARE(App().InitInstance(), false);
        QCOMPARE(events, QStringList({"wait 10000 ms", "connection asked"}));
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].kind, QString("error"));
        QCOMPARE(box.shown[0].text, "can not find update version information.\r\n" + BesideTheProgram());
        QCOMPARE(server->requests().size(), 0);
    }

    void currentVersionShowsNothing() {
        platform::qt::SetConnectedStateForTesting([] { return true; });
        // The served number equals the local 2412, so the check makes exactly one request but
        // shows no box and opens no window.
        server->setResponse(200, "2412|https://www.example.org/");
        QCOMPARE(App().InitInstance(), false);
        QCOMPARE(events, QStringList({"wait 10000 ms"}));
        QVERIFY(box.shown.isEmpty());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        QCOMPARE(server->requests().size(), 1);
    }

    void newerVersionAsks() {
        platform::qt::SetConnectedStateForTesting([] { return true; });
        // 2413 is above the local 2412, so a question box appears whose text names both versions,
        // old then new.
        server->setResponse(200, "2413|https://www.example.org/");
        QCOMPARE(App().InitInstance(), false);
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].kind, QString("question"));
        QVERIFY(box.shown[0].text.contains("2.4.1.2 -> 2.4.1.3"));
    }

    // main() of the real program, with the machine's own connection state:
    // reads the Sealbrook.dll beside it, fetches once, shows nothing for the
    // current version and ends with status 0.
    void programEndsWithStatusZero() {
        // Uses the real connection test, not a hook, because the child process cannot see this
        // process's hooks.
        if (!platform::qt::IsNetworkConnected())
            QSKIP("this machine has no network interface besides loopback; the program would show its offline box");
        server->setResponse(200, "2412|https://www.example.org/");
        QProcess program;
        // The child starts from the system environment plus the two variables; the URL must be a
        // string here because it crosses a process boundary.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SEALBROOK_UPDATE_NO_WAIT", "1");
        env.insert("SEALBROOK_UPDATE_URL", server->url().toString());
        program.setProcessEnvironment(env);
        program.start(SEALBROOK_BINARY_DIR "/update/Update", {});
        QVERIFY(program.waitForStarted());
        // The server runs in this thread, so wait while serving events; a
        // program that hangs (in a box) is ended after a generous limit.
        QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning, 60000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // One request proves the child read the served version from this test's server rather than
        // from any other address.
        QCOMPARE(server->requests().size(), 1);
    }
};

// The application object is built before the test object, since App() and the QApplication-based
// checks need it to exist for the whole of qExec.
int main(int argc, char** argv) {
    update::CUpdateApp app(argc, argv);
    TestUpdateApp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_updateapp.moc"
