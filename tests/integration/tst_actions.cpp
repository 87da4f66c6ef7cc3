// Each way a file manager starts SealbrookEx gives it the right switch and
// every selected path as one argument of its own, whatever the path holds.
// The installed SealbrookEx is replaced by a script that records its
// arguments; each action line is expanded by the rules of its file manager
// (real GIO for the desktop entry, the real shell for Thunar and Nautilus).
#include <QtTest>
#include <QXmlStreamReader>

#include "IntegrationSupport.h"

using namespace testing;

namespace {

struct ExpectedAction {
    QString dolphinFile;
    QString dolphinAction;
    QString nemoFile;
    QString thunarId;
    QString nameEnglish;
    QString nameKorean;
    QString modeSwitch;
};

const QList<ExpectedAction> kActions = {
    {"sealbrook.desktop", "encrypt", "sealbrook-1-encrypt.nemo_action", "sealbrook-encrypt", "Encrypt",
     QString::fromUtf8("파일 암호화"), "-e"},
    {"sealbrook.desktop", "encrypt-mail", "sealbrook-2-encrypt-mail.nemo_action", "sealbrook-encrypt-mail",
     "Encrypt and mail", QString::fromUtf8("파일 암호화 후 메일 보내기"), "-x"},
    {"sealbrook-containers.desktop", "decrypt", "sealbrook-3-decrypt.nemo_action", "sealbrook-decrypt", "Decrypt",
     QString::fromUtf8("파일 복호화"), "-d"},
    {"sealbrook-mail.desktop", "mail", "sealbrook-4-mail.nemo_action", "sealbrook-mail", "Mail",
     QString::fromUtf8("메일 보내기"), "-m"},
};

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestActions : public QObject {
    Q_OBJECT
    QTemporaryDir temp;
    QString prefix;
    QString home;
    QString log;
    QStringList files;
    QStringList uris;
    QProcessEnvironment env;

    // Runs what a file manager would run and returns what SealbrookEx got.
    QStringList Launch(const QString& program, const QStringList& args, const QProcessEnvironment& extra = {}) {
        QFile::remove(log);
        QProcessEnvironment e = env;
        for (const QString& k : extra.keys()) e.insert(k, extra.value(k));
        const ProcessResult r = Run(program, args, e);
        if (r.exitCode != 0) qWarning("%s", qPrintable(r.Describe()));
        bool ok = false;
        const QStringList got = ReadRecordedArguments(log, &ok);
        if (!ok) qWarning("nothing was started by %s", qPrintable(program));
        return got;
    }

    QStringList Expected(const QString& modeSwitch) const { return QStringList {modeSwitch} + files; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp.isValid());
        prefix = temp.filePath(QStringLiteral("prefix dir"));
        const ProcessResult r = InstallBuild(prefix);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        QVERIFY(InstallRecordingProgram(prefix + "/lib/sealbrook/SealbrookEx"));
        log = temp.filePath(QStringLiteral("argv.log"));
        files = MakeFiles(temp.filePath(QStringLiteral("selected files")), AwkwardFileNames());
        for (const QString& f : files) uris << GioFileUri(f);

        home = temp.filePath(QStringLiteral("home"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(ARGV_LOG_VARIABLE), log);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + "/.local/share");
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
        env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix + "/share:/usr/share");
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), temp.filePath(QStringLiteral("etc-xdg")));
        const ProcessResult reg = Run(prefix + "/bin/sealbrook-integration", {QStringLiteral("install")}, env);
        QVERIFY2(reg.exitCode == 0, qPrintable(reg.Describe()));
    }

    void launcherPassesArgumentsOn() { QCOMPARE(Launch(prefix + "/bin/SealbrookEx", Expected("-e")), Expected("-e")); }

    // Dolphin (KIO) runs a service menu action by the Desktop Entry rules.
    void dolphinServiceMenus() {
        QString error;
        for (const ExpectedAction& a : kActions) {
            const KeyFile menu = KeyFile::Parse(ReadFile(prefix + "/share/kio/servicemenus/" + a.dolphinFile), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(menu.Value("Desktop Entry", "Type"), QStringLiteral("Service"));
            QCOMPARE(menu.Value("Desktop Entry", "X-KDE-Submenu"), QStringLiteral("Sealbrook"));
            QVERIFY(menu.Value("Desktop Entry", "Actions").split(';').contains(a.dolphinAction));
            const QString group = "Desktop Action " + a.dolphinAction;
            QCOMPARE(menu.Value(group, "Name"), a.nameEnglish);
            QCOMPARE(menu.Value(group, "Name[ko]"), a.nameKorean);
            bool ok = false;
            const QStringList argv = ExpandDesktopExec(menu.Value(group, "Exec"), files, uris, &ok);
            QVERIFY2(ok, qPrintable(menu.Value(group, "Exec")));
            QCOMPARE(Launch(argv.first(), argv.mid(1)), Expected(a.modeSwitch));
        }
        // Encrypt and Decrypt are offered on folders too, Mail on files only;
        // every type inherits application/octet-stream, so on a container
        // the general menu stays away and the containers' menu and Mail
        // remain.
        struct Menu {
            const char* file;
            const char* mimeTypes;
            const char* excluded;
            const char* actions;
        };
        for (const Menu& m : {Menu {"sealbrook.desktop", "application/octet-stream;inode/directory;",
                                    "application/x-sealbrook-container;", "encrypt;encrypt-mail;"},
                              Menu {"sealbrook-containers.desktop",
                                    "application/x-sealbrook-container;inode/directory;", "", "decrypt;"},
                              Menu {"sealbrook-mail.desktop", "application/octet-stream;", "", "mail;"}}) {
            QString e2;
            const KeyFile menu = KeyFile::Parse(ReadFile(prefix + "/share/kio/servicemenus/" + m.file), &e2);
            QVERIFY2(e2.isEmpty(), qPrintable(e2));
            QCOMPARE(menu.Value("Desktop Entry", "MimeType"), QString::fromLatin1(m.mimeTypes));
            QCOMPARE(menu.Value("Desktop Entry", "ExcludeServiceTypes"), QString::fromLatin1(m.excluded));
            QCOMPARE(menu.Value("Desktop Entry", "Actions"), QString::fromLatin1(m.actions));
        }
    }

    // Nemo lists the actions by file name: Encrypt, Encrypt and mail,
    // Decrypt, Mail.
    void nemoOrder() {
        QStringList names;
        QString error;
        const QStringList actionFiles =
            QDir(prefix + "/share/nemo/actions")
                .entryList({QStringLiteral("sealbrook*.nemo_action")}, QDir::Files, QDir::Name);
        for (const QString& f : actionFiles)
            names << KeyFile::Parse(ReadFile(prefix + "/share/nemo/actions/" + f), &error).Value("Nemo Action", "Name");
        QCOMPARE(names, (QStringList {"Encrypt", "Encrypt and mail", "Decrypt", "Mail"}));
    }

    // Nemo puts the quoted URIs in place of %U and splits the line as
    // g_shell_parse_argv does; the launcher turns the URIs into paths.
    void nemoActions() {
        QString error;
        for (const ExpectedAction& a : kActions) {
            const KeyFile action = KeyFile::Parse(ReadFile(prefix + "/share/nemo/actions/" + a.nemoFile), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(action.Value("Nemo Action", "Name"), a.nameEnglish);
            QCOMPARE(action.Value("Nemo Action", "Name[ko]"), a.nameKorean);
            QCOMPARE(action.Value("Nemo Action", "Quote"), QStringLiteral("double"));
            QCOMPARE(action.Value("Nemo Action", "Selection"), QStringLiteral("notnone"));
            // "any": files and folders; "dir": folders; "nodirs": files only.
            const QString extensions = a.modeSwitch == QLatin1String("-d")   ? QStringLiteral("sbk;dir;")
                                       : a.modeSwitch == QLatin1String("-m") ? QStringLiteral("nodirs;")
                                                                             : QStringLiteral("any;");
            QCOMPARE(action.Value("Nemo Action", "Extensions"), extensions);
            QString exec = UnescapeKeyFileString(action.Value("Nemo Action", "Exec"));
            QVERIFY(exec.endsWith(QStringLiteral(" %U")));
            QStringList quoted;
            for (const QString& u : uris) quoted << '"' + u + '"';
            exec.replace(QStringLiteral("%U"), quoted.join(' '));
            bool ok = false;
            const QStringList argv = ShellParseArgv(exec, &ok);
            QVERIFY2(ok, qPrintable(exec));
            QCOMPARE(argv.first(), prefix + "/lib/sealbrook/sealbrook-open");
            QCOMPARE(Launch(argv.first(), argv.mid(1)), Expected(a.modeSwitch));
        }
    }

    // The desktop entry that opens containers, started by GIO itself.
    void containerOpenerThroughGio() {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty()) QSKIP("gio is not installed (libglib2.0-bin)");
        QFile::remove(log);
        const ProcessResult r =
            Run(gio, QStringList {QStringLiteral("launch"), prefix + "/share/applications/sealbrook.desktop"} + files,
                env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        // GIO starts the program and returns at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 30000);
        bool ok = false;
        QCOMPARE(ReadRecordedArguments(log, &ok), Expected("-d"));
    }

    // Thunar puts each path, shell-quoted, in place of %F and runs the
    // command with /bin/sh -c.
    void thunarActions() {
        const QString uca = home + "/.config/Thunar/uca.xml";
        QXmlStreamReader reader(ReadFile(uca));
        QMap<QString, QString> commands;
        QMap<QString, QStringList> names;
        QMap<QString, QString> patterns;
        QMap<QString, QStringList> kinds;  // the empty elements: directories, text-files, ...
        QString id, command, pattern;
        QStringList actionNames, actionKinds;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("action")) {
                id.clear();
                command.clear();
                pattern.clear();
                actionNames.clear();
                actionKinds.clear();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("patterns")) {
                pattern = reader.readElementText();
            } else if (reader.isStartElement() &&
                       (reader.name() == QLatin1String("directories") || reader.name().endsWith(u"-files"))) {
                actionKinds << reader.name().toString();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("unique-id")) {
                id = reader.readElementText();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("command")) {
                command = reader.readElementText();
            } else if (reader.isStartElement() && reader.name() == QLatin1String("name")) {
                actionNames << reader.readElementText();
            } else if (reader.isEndElement() && reader.name() == QLatin1String("action")) {
                commands[id] = command;
                names[id] = actionNames;
                patterns[id] = pattern;
                kinds[id] = actionKinds;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QStringList quoted;
        for (const QString& f : files) quoted << ShellQuote(f);
        for (const ExpectedAction& a : kActions) {
            QVERIFY2(commands.contains(a.thunarId), qPrintable(a.thunarId));
            QCOMPARE(names[a.thunarId], (QStringList {a.nameEnglish, a.nameKorean}));
            QString line = commands[a.thunarId];
            QVERIFY(line.endsWith(QStringLiteral(" %F")));
            line.replace(QStringLiteral("%F"), quoted.join(' '));
            QCOMPARE(Launch(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line}), Expected(a.modeSwitch));
        }
        // Thunar offers an action when every selected item matches its
        // patterns and one of its kinds. Encrypt (and mail) take folders as
        // files; Decrypt takes folders of any name in an element of its own;
        // Mail never takes a folder.
        const QStringList fileKinds {"audio-files", "image-files", "other-files", "text-files", "video-files"};
        QCOMPARE(kinds["sealbrook-encrypt"], QStringList {"directories"} + fileKinds);
        QCOMPARE(kinds["sealbrook-encrypt-mail"], QStringList {"directories"} + fileKinds);
        QCOMPARE(kinds["sealbrook-decrypt"], fileKinds);
        QCOMPARE(patterns["sealbrook-decrypt"], QStringLiteral("*.sbk;*.SBK"));
        QCOMPARE(kinds["sealbrook-decrypt-folders"], QStringList {"directories"});
        QCOMPARE(patterns["sealbrook-decrypt-folders"], QStringLiteral("*"));
        QCOMPARE(commands["sealbrook-decrypt-folders"], commands["sealbrook-decrypt"]);
        QCOMPARE(names["sealbrook-decrypt-folders"], names["sealbrook-decrypt"]);
        QCOMPARE(kinds["sealbrook-mail"], fileKinds);
        QCOMPARE(commands.size(), 5);
    }

    // Nautilus hands the selection over in environment variables.
    void nautilusScripts_data() {
        QTest::addColumn<int>("action");
        for (int i = 0; i < kActions.size(); ++i) QTest::newRow(qPrintable(kActions[i].nameEnglish)) << i;
    }
    void nautilusScripts() {
        QFETCH(int, action);
        const ExpectedAction& a = kActions[action];
        const QString script = home + "/.local/share/nautilus/scripts/Sealbrook/" + a.nameEnglish;
        QVERIFY(QFileInfo(script).isExecutable());

        // Local files without a line break: the path list.
        const QStringList simple = files.filter(QRegularExpression(QStringLiteral("^[^\\n]*$")));
        QStringList simpleUris;
        for (const QString& f : simple) simpleUris << GioFileUri(f);
        QProcessEnvironment selection;
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), simple.join('\n') + '\n');
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"), simpleUris.join('\n') + '\n');
        QCOMPARE(Launch(script, {}, selection), QStringList {a.modeSwitch} + simple);

        // A name with a line break spans two lines of the path list; the
        // URIs are taken then.
        QVERIFY(simple.size() < files.size());
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), files.join('\n') + '\n');
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"), uris.join('\n') + '\n');
        QCOMPARE(Launch(script, {}, selection), Expected(a.modeSwitch));

        // Something that is no local file reaches SealbrookEx as it is,
        // which reports it as a file it cannot open.
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), files.first() + '\n');
        selection.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"),
                         uris.first() + QStringLiteral("\nsftp://host/remote%20file\n"));
        QCOMPARE(Launch(script, {}, selection),
                 (QStringList {a.modeSwitch, files.first(), QStringLiteral("sftp://host/remote%20file")}));
    }

    void nautilusWithoutSelectionStartsNothing() {
        QFile::remove(log);
        QProcessEnvironment e = env;
        e.remove(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"));
        e.remove(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"));
        const ProcessResult r = Run(home + "/.local/share/nautilus/scripts/Sealbrook/Encrypt", {}, e);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QFileInfo::exists(log));
    }

    // Under a Korean locale the scripts carry the Korean names.
    void nautilusNamesFollowTheLanguage() {
        QProcessEnvironment e = env;
        e.remove(QStringLiteral("LC_ALL"));
        e.remove(QStringLiteral("LC_MESSAGES"));
        e.insert(QStringLiteral("LANG"), QStringLiteral("ko_KR.UTF-8"));
        e.insert(QStringLiteral("XDG_DATA_HOME"), temp.filePath(QStringLiteral("korean-data")));
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("korean-config")));
        const ProcessResult r = Run(prefix + "/bin/sealbrook-integration", {QStringLiteral("install")}, e);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        QStringList expected;
        for (const ExpectedAction& a : kActions) expected << a.nameKorean;
        expected.sort();
        QStringList got =
            QDir(temp.filePath(QStringLiteral("korean-data/nautilus/scripts/Sealbrook"))).entryList(QDir::Files);
        got.sort();
        QCOMPARE(got, expected);
        QCOMPARE(Run(prefix + "/bin/sealbrook-integration", {QStringLiteral("uninstall")}, e).exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestActions)
#include "tst_actions.moc"
