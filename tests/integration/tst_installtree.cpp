// `cmake --install` into a temporary prefix: the tree, the desktop entries,
// and the MIME type as desktops look it up.
#include <QtTest>

#include "IntegrationSupport.h"

using namespace testing;

namespace {

const QStringList kIconSizes = {"16", "22", "24", "32", "48", "64", "128", "256"};

QStringList ExpectedFiles() {
    QStringList files = {
        "bin/sealbrook",
        "bin/SealbrookEx",
        "bin/sealbrook-integration",
        "lib/sealbrook/SealbrookEx",
        "lib/sealbrook/Update",
        "lib/sealbrook/Sealbrook.dll",
        "lib/sealbrook/sealbrook-open",
        "share/applications/sealbrook.desktop",
        "share/mime/packages/sealbrook.xml",
        "share/kio/servicemenus/sealbrook.desktop",
        "share/kio/servicemenus/sealbrook-containers.desktop",
        "share/kio/servicemenus/sealbrook-mail.desktop",
        "share/nemo/actions/sealbrook-1-encrypt.nemo_action",
        "share/nemo/actions/sealbrook-2-encrypt-mail.nemo_action",
        "share/nemo/actions/sealbrook-3-decrypt.nemo_action",
        "share/nemo/actions/sealbrook-4-mail.nemo_action",
        "share/man/man1/sealbrook.1.gz",
        "share/man/man1/SealbrookEx.1.gz",
        "share/man/man1/sealbrook-integration.1.gz",
        "share/bash-completion/completions/sealbrook",
        "share/zsh/site-functions/_sealbrook",
        "share/metainfo/org.example.Sealbrook.metainfo.xml",
        "share/doc/sealbrook/copyright",
        "share/doc/sealbrook/changelog.gz",
    };
    for (const QString& size : kIconSizes) {
        const QString dir = QStringLiteral("share/icons/hicolor/%1x%1/").arg(size);
        files << dir + "apps/sealbrook.png" << dir + "apps/sealbrook-encrypt.png" << dir + "apps/sealbrook-decrypt.png"
              << dir + "mimetypes/application-x-sealbrook-container.png";
    }
    return files;
}

QProcessEnvironment MimeEnvironment(const QString& dataHome, const QString& dataDirs, const QString& desktop) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
        env.remove(QLatin1String(v));
    if (!desktop.isEmpty()) env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    return env;
}

}  // namespace

class TestInstallTree : public QObject {
    Q_OBJECT
    QTemporaryDir temp;
    QString prefix;
    QString share;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(temp.isValid());
        // A blank in the prefix: every installed file must quote its paths.
        prefix = temp.filePath(QStringLiteral("the prefix"));
        share = prefix + QStringLiteral("/share");
        const ProcessResult r = InstallBuild(prefix);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
    }

    void treeHoldsEveryFile() {
        for (const QString& rel : ExpectedFiles())
            QVERIFY2(QFileInfo(prefix + '/' + rel).isFile(), qPrintable(rel + " is missing"));
        for (const char* rel :
             {"bin/sealbrook", "bin/SealbrookEx", "bin/sealbrook-integration", "lib/sealbrook/SealbrookEx",
              "lib/sealbrook/Update", "lib/sealbrook/sealbrook-open", "share/kio/servicemenus/sealbrook.desktop",
              "share/kio/servicemenus/sealbrook-containers.desktop", "share/kio/servicemenus/sealbrook-mail.desktop"})
            QVERIFY2(QFileInfo(prefix + '/' + QLatin1String(rel)).isExecutable(), rel);
        // The file Update reads its version from lies beside it.
        QCOMPARE(QFileInfo(prefix + "/lib/sealbrook/Sealbrook.dll").size(),
                 QFileInfo(QStringLiteral(SEALBROOK_BINARY_DIR "/update/Sealbrook.dll")).size());
        // The plain install refreshed the MIME database of the prefix.
        QVERIFY(QFileInfo::exists(share + "/mime/mime.cache"));
        // Containers name their own icon as the generic one too: GTK looks
        // the names up theme by theme, and a theme's generic document icon
        // would win over our icon from hicolor.
        QFile generic(share + "/mime/generic-icons");
        QVERIFY(generic.open(QIODevice::ReadOnly));
        QVERIFY(generic.readAll().split('\n').contains(
            "application/x-sealbrook-container:application-x-sealbrook-container"));
    }

    // Every file that names a program names the installed one, quoted.
    void filesNameTheInstalledPrograms() {
        const QString program = prefix + "/lib/sealbrook/SealbrookEx";
        const QString launcher = prefix + "/lib/sealbrook/sealbrook-open";
        auto read = [&](const QString& rel) {
            QFile f(prefix + '/' + rel);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QVERIFY(read("bin/SealbrookEx").contains("exec '" + program + "' \"$@\""));
        QVERIFY(read("share/applications/sealbrook.desktop").contains("Exec=\"" + program + "\" -d %F"));
        QVERIFY(read("share/kio/servicemenus/sealbrook.desktop").contains("Exec=\"" + program + "\" -e %F"));
        QVERIFY(read("share/nemo/actions/sealbrook-4-mail.nemo_action").contains("Exec=\"" + launcher + "\" -m %U"));
        QVERIFY(!read("share/applications/sealbrook.desktop").contains('@'));
    }

    void desktopEntriesValidate() {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!tool.isEmpty(), "desktop-file-validate is missing (tools/install-deps.sh installs it)");
        const QStringList entries = QDir(share + "/applications").entryList({QStringLiteral("*.desktop")});
        QVERIFY(!entries.isEmpty());
        for (const QString& entry : entries) {
            const ProcessResult r = Run(tool, {share + "/applications/" + entry});
            QVERIFY2(r.exitCode == 0 && r.out.isEmpty() && r.err.isEmpty(), qPrintable(entry + ": " + r.Describe()));
        }
    }

    // Both ways xdg-mime asks: the generic one (File::MimeInfo) and GNOME's
    // (GIO). A container is known by its name and by its first bytes.
    void mimeTypeOfContainers_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("type");
        for (const char* desktop : {"", "GNOME"}) {
            const QString tag = *desktop ? QStringLiteral("gio ") : QStringLiteral("generic ");
            QTest::newRow(qPrintable(tag + "by name"))
                << desktop << "report.pdf.sbk" << QByteArray("SBK\x02\x04\x01\x02 rest", 12)
                << "application/x-sealbrook-container";
            QTest::newRow(qPrintable(tag + "by content"))
                << desktop << "renamed" << QByteArray("SBK\x02\x04\x01\x02 rest", 12)
                << "application/x-sealbrook-container";
            QTest::newRow(qPrintable(tag + "other file"))
                << desktop << "notes.txt" << QByteArray("plain words\n") << "text/plain";
        }
    }
    void mimeTypeOfContainers() {
        QFETCH(QString, desktop);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, type);
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        QVERIFY2(!tool.isEmpty(), "xdg-mime is missing (tools/install-deps.sh installs xdg-utils)");
        QTemporaryDir files;
        const QString path = files.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // The user's own data folder is empty; the system's is the prefix
        // (plus /usr/share for the standard types).
        const QProcessEnvironment env = MimeEnvironment(files.filePath(QStringLiteral("empty-home")),
                                                        share + QStringLiteral(":/usr/share"), desktop);
        const ProcessResult r = Run(tool, {QStringLiteral("query"), QStringLiteral("filetype"), path}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), type);
    }

    // A double click on a container: GIO (which GTK file managers ask)
    // names the installed desktop entry as the type's application. xdg-mime
    // is not asked here: its generic lookup splits data folders at blanks,
    // and this prefix has one.
    void containersOpenWithSealbrook() {
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        QVERIFY2(!gio.isEmpty(), "gio is missing (tools/install-deps.sh installs libglib2.0-bin)");
        QTemporaryDir files;
        const QProcessEnvironment env =
            MimeEnvironment(files.filePath(QStringLiteral("empty-home")), share + QStringLiteral(":/usr/share"), {});
        const ProcessResult r =
            Run(gio, {QStringLiteral("mime"), QStringLiteral("application/x-sealbrook-container")}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        const QString firstLine = QString::fromUtf8(r.out).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(firstLine.endsWith(QStringLiteral(": sealbrook.desktop")), qPrintable(r.Describe()));
    }

    // Without the prefix among the data folders the type is unknown: the
    // row above is not passing by accident.
    void mimeTypeNeedsTheInstalledPackage() {
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("report.sbk"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SBK\x02\x04\x01\x02", 7);
        f.close();
        const QProcessEnvironment env = MimeEnvironment(files.filePath(QStringLiteral("empty-home")),
                                                        QStringLiteral("/usr/share"), QStringLiteral("GNOME"));
        const ProcessResult r = Run(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                                    {QStringLiteral("query"), QStringLiteral("filetype"), path}, env);
        QVERIFY(QString::fromUtf8(r.out).trimmed() != QLatin1String("application/x-sealbrook-container"));
    }

    // A package build: everything under DESTDIR, the files inside still
    // naming the final prefix, and no database generated into the package.
    void destDirInstall() {
        QTemporaryDir stage;
        const QString finalPrefix = QStringLiteral("/opt/sealbrook-test");
        const ProcessResult r = InstallBuild(finalPrefix, stage.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.Describe()));
        for (const QString& rel : ExpectedFiles())
            QVERIFY2(QFileInfo(stage.path() + finalPrefix + '/' + rel).isFile(), qPrintable(rel));
        QVERIFY(!QFileInfo::exists(finalPrefix));
        QVERIFY(!QFileInfo::exists(stage.path() + finalPrefix + "/share/mime/mime.cache"));
        QFile entry(stage.path() + finalPrefix + "/share/applications/sealbrook.desktop");
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.contains("Exec=\"" + finalPrefix + "/lib/sealbrook/SealbrookEx\" -d %F"));
        QVERIFY(!text.contains(stage.path()));
    }

    // A prefix that action files could not quote is refused.
    void unquotablePrefixIsRefused() {
        QTemporaryDir stage;
        const ProcessResult r = InstallBuild(stage.filePath(QStringLiteral("it's")));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains("cannot be installed"), qPrintable(r.Describe()));
    }
};

QTEST_GUILESS_MAIN(TestInstallTree)
#include "tst_installtree.moc"
