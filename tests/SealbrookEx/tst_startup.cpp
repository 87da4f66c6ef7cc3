// SealbrookEx in-process: start-up with the password typed into the real
// dialog, the job window, the real jobs on the worker thread, the banner
// against a local server.
#include <QtTest>

#include <signal.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "../support/LocalHttpServer.h"
#include "../ui/jobwindow/JobWindowFixture.h"
#include "SealbrookEx/SwitchTable.h"
#include "messages/Catalogue.h"
#include "messages/qt/ErrorBoxQt.h"
#include "SealbrookEx/SealbrookExApp.h"
#include "engine/format/ContainerFormat.h"
#include "engine/jobs/JobOptions.h"
#include "platform/qt/NetworkRead.h"
#include "resources/Pictures.h"
#include "ui/banner/BannerDlg.h"
#include "ui/banner/BannerFlag.h"
#include "ui/banner/Explorer.h"
#include "ui/dialogs/PasswordDlg.h"
#include "ui/dialogs/SkinButton.h"

using namespace testsupport;

namespace {

CSealbrookExApp* App() { return static_cast<CSealbrookExApp*>(QCoreApplication::instance()); }

// Answers the password dialog once it shows: types the password (and a
// folder, when given) and presses a button, as a user would.
class PasswordTyper : public QObject {
public:
    PasswordTyper(QString password, QString folder = {}, const char* button = "okButton")
        : password_(std::move(password)), folder_(std::move(folder)), button_(button) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
        poll_.start();
    }
    bool asked() const { return asked_; }
    // Called with the dialog as it shows, before anything is typed.
    std::function<void(CPasswordDlg& dialog)> onShown;

private:
    void answer() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CPasswordDlg*>(top);
            if (dlg == nullptr || !dlg->isVisible()) continue;
            poll_.stop();
            asked_ = true;
            if (onShown) onShown(*dlg);
            if (button_ == "escape") {
                QTest::keyClick(dlg, Qt::Key_Escape);
                return;
            }
            // Korean comes through the input method, as a committed text.
            QLineEdit* field = dlg->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
            bool latin1 = true;
            for (QChar c : password_) latin1 = latin1 && c.unicode() < 0x80;
            if (latin1) QTest::keyClicks(field, password_);
            else field->insert(password_);
            if (!folder_.isEmpty()) {
                QLineEdit* folder = dlg->findChild<QLineEdit*>(QStringLiteral("folderEdit"));
                folder->selectAll();
                folder->insert(folder_);
            }
            QTest::mouseClick(dlg->findChild<CSkinButton*>(QLatin1String(button_)), Qt::LeftButton, {}, QPoint(10, 10));
            return;
        }
    }

    QTimer poll_;
    QString password_;
    QString folder_;
    QByteArray button_;
    bool asked_ = false;
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files;
    QTemporaryDir config;
    RecordingQuestionBox questions;
    RecordingErrorBox errors;
    QPointer<CProcessDlg> window;

    QString filePath(const QString& name) const { return files.filePath(name); }

    void writeFile(const QString& name, const QByteArray& data) {
        QFile f(filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QStringList folderContents(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    engine::CommandLine commandLine(const std::string& modeSwitch, const QStringList& inputs) const {
        std::vector<std::string> args {"SealbrookEx", modeSwitch};
        for (const QString& input : inputs) args.push_back(filePath(input).toStdString());
        return sealbrookex::ReadCommandLine(std::move(args));
    }

    // Start-up with the password typed; the window once it is open.
    CProcessDlg* start(const std::string& modeSwitch, const QStringList& inputs, const QString& password,
                       const QString& folder = {}) {
        PasswordTyper typer(password, folder);
        if (!App()->InitInstance(commandLine(modeSwitch, inputs))) return nullptr;
        window = App()->jobWindow();
        return window;
    }

    void finishAndExit(CProcessDlg* w) {
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QTest::mouseClick(w->exitButton, Qt::LeftButton);
        QTRY_VERIFY(window.isNull());
    }

private Q_SLOTS:
    void initTestCase() {
        // Fast containers: the real scrypt cost is tested with the format.
        engine::JobOptions options;
        options.kdfCost = engine::KDF_COST_MIN;
        App()->SetJobOptions(options);
    }

    void init() {
        QVERIFY(files.isValid());
        QVERIFY(config.isValid());
        for (const QString& name : folderContents(files.path())) {
            QFileInfo info(filePath(name));
            if (info.isDir()) QDir(info.filePath()).removeRecursively();
            else QFile::remove(info.filePath());
        }
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QDir(config.filePath("sealbrook")).removeRecursively();
        // No banner unless a test serves the flag: nothing listens on port 1.
        qputenv("SEALBROOK_BANNER_FLAG_URL", "http://127.0.0.1:1/AD.txt");
        platform::qt::SetConnectedStateForTesting([] { return true; });
        // The tests run the web engine without its sandbox (see CMakeLists),
        // also as root.
        banner::SetRunningAsRootForTesting([] { return false; });
        questions.asked.clear();
        questions.answer = nullptr;
        jobwindow::SetQuestionBox(&questions);
        messages::SetErrorBoxPresenter(&errors);
        errors.onShow = nullptr;
    }

    void cleanup() {
        if (window) {
            QTRY_VERIFY_WITH_TIMEOUT(window->jobFinished.IsSet(), 60000);
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        jobwindow::SetQuestionBox(nullptr);
        platform::qt::SetConnectedStateForTesting({});
        qunsetenv("SEALBROOK_BANNER_FLAG_URL");
        qunsetenv("SEALBROOK_BANNER_URL_TEMPLATE");
    }

    void rejectedCommandLineAsksNothing_data() {
        QTest::addColumn<QStringList>("inputs");
        QTest::newRow("no input") << QStringList {};
        QTest::newRow("missing first input") << QStringList {"missing.txt"};
    }
    void rejectedCommandLineAsksNothing() {
        QFETCH(QStringList, inputs);
        PasswordTyper typer("pw");
        QVERIFY(!App()->InitInstance(commandLine("-e", inputs)));
        QCoreApplication::processEvents();
        QVERIFY(!typer.asked());
        QVERIFY(App()->jobWindow() == nullptr);
    }

    // Anything but OK ends start-up: no window, no file touched.
    void passwordNotGiven_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("Cancel") << QByteArray("cancelButton");
        QTest::newRow("close") << QByteArray("closeButton");
        QTest::newRow("Escape") << QByteArray("escape");
    }
    void passwordNotGiven() {
        QFETCH(QByteArray, button);
        writeFile("a.txt", "plain");
        const QStringList before = folderContents(files.path());
        PasswordTyper typer("secret", {}, button.constData());
        QVERIFY(!App()->InitInstance(commandLine("-e", {"a.txt"})));
        QVERIFY(typer.asked());
        QVERIFY(App()->jobWindow() == nullptr);
        for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(qobject_cast<CProcessDlg*>(top) == nullptr);
        QCOMPARE(folderContents(files.path()), before);
        QCOMPARE(ReadAll(filePath("a.txt")), QByteArray("plain"));
    }

    // OK without a password raises an owner-less error box over the
    // dialog; the user can dismiss it (a click through the window system,
    // which drops clicks on blocked windows), then type and go on.
    void errorBoxOverThePasswordDialogCanBeDismissed() {
        messages::ErrorBoxQt realBox;
        messages::SetErrorBoxPresenter(&realBox);
        writeFile("a.txt", "alpha");
        int step = 0;
        QString boxText;
        QTimer dialogPoll;
        dialogPoll.setInterval(10);
        connect(&dialogPoll, &QTimer::timeout, this, [&] {
            CPasswordDlg* dlg = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CPasswordDlg*>(top); d != nullptr && d->isVisible()) dlg = d;
            if (dlg == nullptr || step != 0) return;
            step = 1;
            auto* ok = dlg->findChild<CSkinButton*>(QStringLiteral("okButton"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));  // returns once the box is gone
            step = 3;
            QTest::keyClicks(dlg->findChild<QLineEdit*>(QStringLiteral("passwordEdit")), QStringLiteral("pw"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
        });
        QTimer boxPoll;
        boxPoll.setInterval(10);
        connect(&boxPoll, &QTimer::timeout, this, [&] {
            if (step != 1) return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (box == nullptr || !box->isVisible() || box->windowHandle() == nullptr) continue;
                step = 2;
                boxText = box->text();
                QAbstractButton* button = box->button(QMessageBox::Ok);
                QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
                return;
            }
        });
        dialogPoll.start();
        boxPoll.start();
        const bool started = App()->InitInstance(commandLine("-e", {"a.txt"}));
        window = App()->jobWindow();
        QCOMPARE(step, 3);
        QCOMPARE(boxText, QString::fromStdString(messages::LoadMessage(3007)));
        QVERIFY(started);
        QVERIFY(window);
        messages::SetErrorBoxPresenter(&errors);
        finishAndExit(window);
    }

    // "-e" to the end, then "-d" of its containers into another folder.
    void encryptsThenDecrypts_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::newRow("English") << QByteArray("en_US.UTF-8");
        QTest::newRow("Korean") << QByteArray("ko_KR.UTF-8");
    }
    void encryptsThenDecrypts() {
        QFETCH(QByteArray, lang);
        struct RestoreLanguage {
            QByteArray old = qgetenv("LANG");
            ~RestoreLanguage() { qputenv("LANG", old); }
        } restoreLanguage;
        qputenv("LANG", lang);
        const bool korean = lang.startsWith("ko");
        QByteArray big(300000, '\0');
        for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
        writeFile("small.txt", "six b.");
        writeFile("big.bin", big);

        CProcessDlg* w = start("-e", {"small.txt", "big.bin"}, QString::fromUtf8("비밀 secret"));
        QVERIFY(w != nullptr);
        QVERIFY(w->isVisible());
        QVERIFY(w->workerThread != nullptr);
        QCOMPARE(w->outputFolder, files.path().toStdString() + "/");
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        // The job emptied the window's password once it had hashed it.
        QVERIFY(w->password.empty());
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(CellText(w, row, 5), QString::fromStdString(messages::LoadMessage(34)));
            QCOMPARE(BarOf(w, row), 100u);
        }
        QCOMPARE(w->percentLabel->text(), QString("100%"));
        QCOMPARE(w->completeLabel->text(), QString::fromStdString(messages::LoadMessage(4005, 2)));
        QCOMPARE(w->remainLabel->text(), QString::fromStdString(messages::LoadMessage(4006, 0)));
        QCOMPARE(w->failureLabel->text(), QString::fromStdString(messages::LoadMessage(4007, 0)));
        QVERIFY(w->exitButton->isVisible());
        QVERIFY(!w->cancelButton->isVisible());
        const int picture = korean ? resources::pic::JOB_ENCRYPT_KOREAN : resources::pic::JOB_ENCRYPT_OTHER;
        QCOMPARE(w->backgroundBitmap.toImage(), resources::LoadTransparentPicture(picture).toImage());
        QVERIFY(errors.texts().empty());
        QVERIFY(QFile::exists(filePath("small.txt.sbk")));
        QVERIFY(QFile::exists(filePath("big.bin.sbk")));
        QVERIFY(ReadAll(filePath("big.bin.sbk")).size() > big.size());
        QVERIFY(!ReadAll(filePath("big.bin.sbk")).contains(big.left(64)));
        // The current format, with the cost the test set on the program.
        QCOMPARE(quint8(ReadAll(filePath("small.txt.sbk")).at(engine::FORMAT_VERSION_OFFSET)), quint8(6));
        QCOMPARE(quint8(ReadAll(filePath("small.txt.sbk")).at(engine::KDF_COST_OFFSET)), quint8(engine::KDF_COST_MIN));
        finishAndExit(w);

        QVERIFY(QDir(files.path()).mkdir("restored"));
        w = start("-d", {"small.txt.sbk", "big.bin.sbk"}, QString::fromUtf8("비밀 secret"), filePath("restored") + "/");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(CellText(w, 1, 5), QString::fromStdString(messages::LoadMessage(34)));
        const int decryptPicture = korean ? resources::pic::JOB_DECRYPT_KOREAN : resources::pic::JOB_DECRYPT_OTHER;
        QCOMPARE(w->backgroundBitmap.toImage(), resources::LoadTransparentPicture(decryptPicture).toImage());
        QCOMPARE(ReadAll(filePath("restored/big.bin")), big);
        QCOMPARE(ReadAll(filePath("restored/small.txt")), QByteArray("six b."));
        finishAndExit(w);
    }

    // A folder from the file manager: its files are the rows; with the
    // proposed output folder each container lands beside its file, with
    // another one the folder's tree is rebuilt there.
    void folderBesideThenRebuilt() {
        QVERIFY(QDir(files.path()).mkpath("FolderTree/inner"));
        writeFile("FolderTree/top.txt", "top");
        writeFile("FolderTree/inner/deep.txt", "deep");
        CProcessDlg* w = start("-e", {"FolderTree"}, "folder secret");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(w->fileList->GetItemCount(), 2);
        QCOMPARE(CellText(w, 0, 1), QStringLiteral("FolderTree/inner/deep.txt"));
        QCOMPARE(CellText(w, 1, 1), QStringLiteral("FolderTree/top.txt"));
        QCOMPARE(w->completeLabel->text(), QString::fromStdString(messages::LoadMessage(4005, 2)));
        QCOMPARE(folderContents(filePath("FolderTree")), (QStringList {"inner", "top.txt", "top.txt.sbk"}));
        QCOMPARE(folderContents(filePath("FolderTree/inner")), (QStringList {"deep.txt", "deep.txt.sbk"}));
        finishAndExit(w);

        QVERIFY(QDir(files.path()).mkdir("folder-restored"));
        w = start("-d", {"FolderTree"}, "folder secret", filePath("folder-restored") + "/");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(w->fileList->GetItemCount(), 2);
        QCOMPARE(ReadAll(filePath("folder-restored/FolderTree/top.txt")), QByteArray("top"));
        QCOMPARE(ReadAll(filePath("folder-restored/FolderTree/inner/deep.txt")), QByteArray("deep"));
        QCOMPARE(folderContents(filePath("folder-restored/FolderTree")), (QStringList {"inner", "top.txt"}));
        QVERIFY(errors.texts().empty());
        finishAndExit(w);
    }

    // An empty file completes whole: its bar at 100 %, the job at 100 %,
    // its estimate a time, both ways.
    void emptyFileEndsAtHundred() {
        writeFile("empty.txt", "");
        CProcessDlg* w = start("-e", {"empty.txt"}, "pw");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(CellText(w, 0, 5), QString("Complete"));
        QCOMPARE(BarOf(w, 0), 100u);
        QCOMPARE(w->percentLabel->text(), QString("100%"));
        QVERIFY(CellText(w, 0, 3).startsWith("00 : 00 : 0"));
        finishAndExit(w);
        QVERIFY(QDir(files.path()).mkdir("out"));
        w = start("-d", {"empty.txt.sbk"}, "pw", filePath("out") + "/");
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(CellText(w, 0, 5), QString("Complete"));
        QCOMPARE(BarOf(w, 0), 100u);
        QCOMPARE(w->percentLabel->text(), QString("100%"));
        QVERIFY(QFile::exists(filePath("out/empty.txt")));
        finishAndExit(w);
    }

    // A wrong password: one box (no file named), then the password dialog
    // again, the folder kept and the field empty. Cancel ends the job with
    // every row failed and no box more; the right password completes it.
    void wrongPasswordAsksAgain_data() {
        QTest::addColumn<bool>("rightAtSecondTry");
        QTest::newRow("then Cancel") << false;
        QTest::newRow("then the right password") << true;
    }
    void wrongPasswordAsksAgain() {
        QFETCH(bool, rightAtSecondTry);
        writeFile("a.txt", "alpha");
        writeFile("b.txt", "beta");
        CProcessDlg* w = start("-e", {"a.txt", "b.txt"}, "right");
        finishAndExit(w);
        QVERIFY(QDir(files.path()).mkdir("out"));
        const QString out = filePath("out") + "/";

        // The presenter keeps the boxes of the tests before.
        const std::size_t boxesAtStart = errors.texts().size();
        w = start("-d", {"a.txt.sbk", "b.txt.sbk"}, "wrong", out);
        QVERIFY(w != nullptr);
        PasswordTyper again(rightAtSecondTry ? "right" : "", {}, rightAtSecondTry ? "okButton" : "cancelButton");
        QString folderShown, passwordShown = "(not shown)";
        std::size_t boxesBefore = 99;
        again.onShown = [&](CPasswordDlg& dialog) {
            folderShown = dialog.findChild<QLineEdit*>(QStringLiteral("folderEdit"))->text();
            passwordShown = dialog.findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->text();
            boxesBefore = errors.texts().size() - boxesAtStart;
        };
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QVERIFY(again.asked());
        QCOMPARE(boxesBefore, std::size_t(1));
        QCOMPARE(folderShown, out);
        QCOMPARE(passwordShown, QString());
        const auto shown = errors.texts();
        QCOMPARE(shown.size(), boxesAtStart + 1);
        QCOMPARE(shown.back().second, std::string("Error(1017): Passwords do not match\r\n"));
        const QString state = rightAtSecondTry ? "Complete" : "Failure";
        QCOMPARE(CellText(w, 0, 5), state);
        QCOMPARE(CellText(w, 1, 5), state);
        QCOMPARE(w->failureLabel->text(), QString(rightAtSecondTry ? "Failure : 0" : "Failure : 2"));
        if (rightAtSecondTry) {
            QCOMPARE(folderContents(filePath("out")), (QStringList {"a.txt", "b.txt"}));
            QCOMPARE(ReadAll(filePath("out/b.txt")), QByteArray("beta"));
        } else {
            QCOMPARE(folderContents(filePath("out")), QStringList {});
        }
        finishAndExit(w);
    }

    // A decryption that opened two legacy containers and one of format 5
    // asks once, counting two. Yes upgrades exactly those two on the same
    // window, and they open in the current format with the same password;
    // No leaves them. The plain files are not touched either way.
    void legacyContainersOfferedAnUpgrade_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void legacyContainersOfferedAnUpgrade() {
        QFETCH(bool, yes);
        // The vectors' legacy password bytes are those of code page 1252.
        struct CodePage {
            CodePage() { qputenv("SEALBROOK_ANSI_CODEPAGE", "1252"); }
            ~CodePage() { qunsetenv("SEALBROOK_ANSI_CODEPAGE"); }
        } codePage;
        const QString vectors = QStringLiteral(SEALBROOK_VECTORS_DIR);
        for (const char* name : {"legacy_1000.sbk", "v5_1000.sbk", "legacy_empty.sbk"})
            QVERIFY(QFile::copy(vectors + "/" + name, filePath(name)));
        const QByteArray old1000 = ReadAll(filePath("legacy_1000.sbk")), v5 = ReadAll(filePath("v5_1000.sbk"));
        const QByteArray oldEmpty = ReadAll(filePath("legacy_empty.sbk"));
        const QByteArray plain1000 = ReadAll(vectors + "/plain_1000.bin");
        QVERIFY(QDir(files.path()).mkdir("out"));
        // The boxes earlier tests raised stay recorded.
        const std::size_t errorsBefore = errors.texts().size();
        int rowsWhenAsked = -1;
        questions.answer = [&] {
            rowsWhenAsked = window->fileList->GetItemCount();
            return yes;
        };
        const char* password = "correct horse battery staple";
        CProcessDlg* w =
            start("-d", {"legacy_1000.sbk", "v5_1000.sbk", "legacy_empty.sbk"}, password, filePath("out") + "/");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(questions.asked.size(), qsizetype(1));
        QCOMPARE(questions.asked[0].owner, static_cast<QWidget*>(w));
        QCOMPARE(questions.asked[0].text, QString::fromStdString(messages::LoadMessage(4010, 2)));
        QCOMPARE(questions.asked[0].caption, QString::fromStdString(messages::LoadMessage(4011)));
        QVERIFY(questions.asked[0].text.startsWith("2 "));
        QCOMPARE(rowsWhenAsked, 3);
        QCOMPARE(errors.texts().size(), errorsBefore);
        QCOMPARE(ReadAll(filePath("out/legacy_1000")), plain1000);
        QCOMPARE(ReadAll(filePath("out/v5_1000")), plain1000);
        QVERIFY(QFile::exists(filePath("out/legacy_empty")));
        QCOMPARE(ReadAll(filePath("v5_1000.sbk")), v5);
        QVERIFY(w->password.empty());
        if (!yes) {
            QCOMPARE(w->fileList->GetItemCount(), 3);
            QCOMPARE(ReadAll(filePath("legacy_1000.sbk")), old1000);
            QCOMPARE(ReadAll(filePath("legacy_empty.sbk")), oldEmpty);
            finishAndExit(w);
            return;
        }
        // The upgrade's own rows, progress and counters.
        QCOMPARE(w->fileList->GetItemCount(), 2);
        QCOMPARE(CellText(w, 0, 1), QString("legacy_1000.sbk"));
        QCOMPARE(CellText(w, 1, 1), QString("legacy_empty.sbk"));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(CellText(w, row, 5), QString::fromStdString(messages::LoadMessage(34)));
            QCOMPARE(BarOf(w, row), 100u);
        }
        QCOMPARE(w->completeLabel->text(), QString::fromStdString(messages::LoadMessage(4005, 2)));
        QCOMPARE(w->totalLabel->text(), QString::fromStdString(messages::LoadMessage(4004, 2)));
        for (const char* name : {"legacy_1000.sbk", "legacy_empty.sbk"})
            QCOMPARE(quint8(ReadAll(filePath(name)).at(engine::FORMAT_VERSION_OFFSET)),
                     quint8(engine::NEW_CONTAINER_FORMAT));
        QCOMPARE(ReadAll(filePath("out/legacy_1000")), plain1000);
        finishAndExit(w);

        // They open with the same password, and no question follows.
        QVERIFY(QDir(files.path()).mkdir("again"));
        w = start("-d", {"legacy_1000.sbk", "legacy_empty.sbk"}, password, filePath("again") + "/");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(errors.texts().size(), errorsBefore);
        QCOMPARE(ReadAll(filePath("again/legacy_1000")), plain1000);
        QVERIFY(QFile::exists(filePath("again/legacy_empty")));
        QCOMPARE(ReadAll(filePath("again/legacy_empty")), QByteArray());
        QCOMPARE(questions.asked.size(), qsizetype(1));
        finishAndExit(w);
    }

    // A switch the program does not know: the list, no job, only Exit.
    void unknownSwitchOffersOnlyExit() {
        writeFile("a.txt", "alpha");
        writeFile("b.txt", "beta");
        const QStringList before = folderContents(files.path());
        CProcessDlg* w = start("-E", {"a.txt", "b.txt"}, "pw");
        QVERIFY(w != nullptr);
        QTRY_VERIFY(w->jobFinished.IsSet());
        QCOMPARE(CellText(w, 0, 5), QString("Wait"));
        QCOMPARE(CellText(w, 1, 5), QString("Wait"));
        QVERIFY(!w->cancelButton->isVisible());
        QVERIFY(w->exitButton->isVisible());
        QVERIFY(w->backgroundBitmap.isNull());
        QCOMPARE(w->totalLabel->text(), QString("Total : 2"));
        QCOMPARE(folderContents(files.path()), before);
        finishAndExit(w);
        QVERIFY(questions.asked.isEmpty());
    }

    // The real job holds while the Cancel question is open and goes on
    // after No; after Yes it stops and the window closes once it has ended,
    // leaving no output of the file it was working on.
    void cancelHoldsThenStopsTheRealJob() {
        QFile big(filePath("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Large enough that the job is still running when it is cancelled;
        // sparse, so cheap to make and to read.
        QVERIFY(big.resize(1024LL * 1024 * 1024));
        big.close();
        CProcessDlg* w = start("-e", {"big.bin"}, "pw");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(BarOf(w, 0) >= 2, 60000);

        std::uint32_t heldAt = 0;
        bool held = false;
        questions.answer = [&] {
            // Let the worker reach its next progress point, then watch.
            QTest::qWait(300);
            heldAt = BarOf(w, 0);
            QTest::qWait(300);
            held = BarOf(w, 0) == heldAt && !w->jobFinished.IsSet();
            return false;
        };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QCOMPARE(questions.asked.size(), 1);
        QVERIFY(held);
        QVERIFY(heldAt < 100);
        QTRY_VERIFY_WITH_TIMEOUT(BarOf(w, 0) > heldAt, 20000);
        QVERIFY(!w->jobFinished.IsSet());

        QSignalSpy destroyedSpy(w, &CProcessDlg::jobWindowDestroyed);
        questions.answer = [] { return true; };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QCOMPARE(questions.asked.size(), 2);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(destroyedSpy.count(), 1);
        QCOMPARE(folderContents(files.path()), QStringList {"big.bin"});
    }

    void autoExitClosesAfterTheRealJob() {
        QDir().mkpath(config.filePath("sealbrook"));
        QFile registry(config.filePath("sealbrook/registry.ini"));
        QVERIFY(registry.open(QIODevice::WriteOnly));
        registry.write("[AppID\\Sealbrook.DLL]\nAutoExit=1\n");
        registry.close();
        writeFile("a.txt", "alpha");
        CProcessDlg* w = start("-e", {"a.txt"}, "pw");
        QVERIFY(w != nullptr);
        QVERIFY(w->autoExitCheck->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 60000);
        QVERIFY(QFile::exists(filePath("a.txt.sbk")));
        QVERIFY(questions.asked.isEmpty());
    }

    // ---- the mail hand-off -------------------------------------------------------

    // "-x" with a mail client that stays open (xdg-email running it in the
    // foreground) or one that fails at start: the job ends either way and
    // Exit closes the window at once; the failure is shown as 2003.
    void mailClientNeverHoldsTheWindow_data() {
        QTest::addColumn<QByteArray>("fake");
        QTest::addColumn<bool>("failure");
        QTest::newRow("stays open") << QByteArray("exec sleep 60\n") << false;
        QTest::newRow("fails at start") << QByteArray("exit 4\n") << true;
    }
    void mailClientNeverHoldsTheWindow() {
        QFETCH(QByteArray, fake);
        QFETCH(bool, failure);
        QVERIFY(QDir(files.path()).mkdir("bin"));
        QFile script(filePath("bin/xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\n" + fake);
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(filePath("bin")) + ":" + savedPath);
        writeFile("a.txt", "alpha");
        const std::size_t boxesBefore = errors.texts().size();
        QElapsedTimer clock;
        clock.start();
        CProcessDlg* w = start("-x", {"a.txt"}, "pw");
        QVERIFY(w != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 20000);
        qputenv("PATH", savedPath);
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(QFile::exists(filePath("a.txt.sbk")));
        QCOMPARE(CellText(w, 0, 5), QString("Complete"));
        // Boxes of this test only: the recorder keeps those of earlier ones.
        const auto all = errors.texts();
        const std::vector<std::pair<std::string, std::string>> shown(
            all.begin() + static_cast<std::ptrdiff_t>(boxesBefore), all.end());
        QCOMPARE(shown.size(), std::size_t(failure ? 1 : 0));
        if (failure) QVERIFY(QString::fromStdString(shown[0].second).startsWith("Error(2003): The mail client"));
        clock.restart();
        finishAndExit(w);
        QVERIFY(clock.elapsed() < 5000);
        const pid_t client = ReadAll(filePath("bin/pid")).trimmed().toInt();
        QVERIFY(client > 0);
        if (!failure) {
            // The client outlives the window; the test ends it.
            QVERIFY(::kill(client, 0) == 0);
            ::kill(client, SIGTERM);
        }
    }

    // ---- the banner ---------------------------------------------------------------

    void bannerFollowsTheFlag_data() {
        QTest::addColumn<QByteArray>("flag");
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1") << QByteArray("1") << true << true;
        QTest::newRow("1 and line break") << QByteArray("1\n") << true << false;
        QTest::newRow("01") << QByteArray("01") << true << false;
        QTest::newRow("no server") << QByteArray() << false << false;
    }
    void bannerFollowsTheFlag() {
        QFETCH(QByteArray, flag);
        QFETCH(bool, served);
        QFETCH(bool, shown);
        LocalHttpServer server;
        server.setBody("/AD.txt", flag);
        for (int page = 10; page <= 15; ++page)
            server.setBody(QStringLiteral("/p%1/index.html").arg(page),
                           "<html><head><title>banner page</title></head><body>ad</body></html>");
        qputenv("SEALBROOK_BANNER_URL_TEMPLATE", (server.base() + "/p%d/index.html").toUtf8());
        if (served) qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        else server.close();
        writeFile("a.txt", "alpha");
        CProcessDlg* w = start("-e", {"a.txt"}, "pw");
        QVERIFY(w != nullptr);
        QCOMPARE(w->bannerEnabled, shown ? 1 : 0);
        QCOMPARE(!w->bannerDlg.isNull(), shown);
        if (served) QCOMPARE(server.requestCount() >= 1, true);
        if (!shown) {
            finishAndExit(w);
            return;
        }
        banner::CBannerDlg* banner = w->bannerDlg;
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->parentWidget(), static_cast<QWidget*>(w));
        QCOMPARE(banner->size(), QSize(258, 276));
        QCOMPARE(banner->frameGeometry().topLeft(), w->frameGeometry().topRight() + QPoint(1 + 5, 0));
        QTRY_VERIFY_WITH_TIMEOUT(banner->browser()->title() == "banner page", 30000);
        // It follows the window.
        w->move(w->pos() + QPoint(-40, 30));
        QTRY_COMPARE(banner->frameGeometry().topLeft(), w->frameGeometry().topRight() + QPoint(1 + 5, 0));
        // And goes with it.
        QPointer<banner::CBannerDlg> guard(banner);
        finishAndExit(w);
        QTRY_VERIFY(guard.isNull());
    }

    // As root the banner is not shown, whatever the flag; the job runs.
    void asRootTheJobRunsWithoutBanner() {
        banner::SetRunningAsRootForTesting([] { return true; });
        LocalHttpServer server;
        server.setBody("/AD.txt", "1");
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        writeFile("a.txt", "alpha");
        CProcessDlg* w = start("-e", {"a.txt"}, "pw");
        QVERIFY(w != nullptr);
        QCOMPARE(w->bannerEnabled, 0);
        QVERIFY(w->bannerDlg.isNull());
        QCOMPARE(server.requestCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(w->jobFinished.IsSet(), 60000);
        QCOMPARE(CellText(w, 0, 5), QString("Complete"));
        finishAndExit(w);
        QVERIFY(QFile::exists(filePath("a.txt.sbk")));
    }

    // A flag server that never answers cannot hold start-up past the check's
    // own time limit.
    void silentFlagServerDoesNotHoldStartUp() {
        LocalHttpServer server;
        server.setHang(true);
        qputenv("SEALBROOK_BANNER_FLAG_URL", server.url("/AD.txt").toEncoded());
        writeFile("a.txt", "alpha");
        QElapsedTimer clock;
        clock.start();
        CProcessDlg* w = start("-e", {"a.txt"}, "pw");
        QVERIFY(w != nullptr);
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(w->bannerEnabled, 0);
        QVERIFY(w->bannerDlg.isNull());
        finishAndExit(w);
    }
};

#include "../support/WebEngineUnderSanitizers.h"

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CSealbrookExApp application(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
