// The job window on its own: layout, initial state, painting, dragging, the
// worker's operations from another thread, Cancel and closing, auto-exit and
// the tray. The worker here is a scripted thread; the real jobs run in the
// start-up tests.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <atomic>
#include <semaphore>

#include "JobWindowFixture.h"
#include "SealbrookEx/SwitchTable.h"
#include "messages/Catalogue.h"
#include "messages/qt/ErrorBoxQt.h"
#include "engine/window/WindowTexts.h"
#include "platform/SizeText.h"
#include "resources/Menus.h"
#include "resources/Pictures.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/SkinButton.h"
#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/TrayTip.h"

using namespace testsupport;
using jobwindow::StaticText;

namespace {

QString Message(messages::MessageId id) { return QString::fromStdString(messages::LoadMessage(id)); }

// Sets the user's language for the life of the object.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const char* lang) : old_(qgetenv("LANG")) { qputenv("LANG", lang); }
    ~ScopedLanguage() { qputenv("LANG", old_); }

private:
    QByteArray old_;
};

}  // namespace

class TestProcessDlg : public QObject {
    Q_OBJECT

private:
    QTemporaryDir files;
    QTemporaryDir config;
    RecordingQuestionBox questions;
    RecordingErrorBox errors;
    QPointer<CProcessDlg> window;

    QString filePath(const QString& name) const { return files.filePath(name); }

    void writeFile(const QString& name, qsizetype size) {
        QFile f(filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }

    // A window for `switch` over the given inputs (names in the files folder
    // or absolute paths), created and shown.
    CProcessDlg* openWindow(const std::string& modeSwitch, const QStringList& inputs) {
        std::vector<std::string> args {"SealbrookEx", modeSwitch};
        for (const QString& input : inputs)
            args.push_back((QDir::isAbsolutePath(input) ? input : filePath(input)).toStdString());
        window = new CProcessDlg(sealbrookex::ReadCommandLine(std::move(args)));
        if (!window->Create()) return nullptr;
        window->show();
        return window;
    }

    QString registryPath() const { return config.filePath(QStringLiteral("sealbrook/registry.ini")); }

    void writeRegistry(const QByteArray& text) {
        QDir().mkpath(config.filePath(QStringLiteral("sealbrook")));
        QFile f(registryPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QByteArray readRegistry() const {
        QFile f(registryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A worker that keeps moving row 0's bar and holds at each progress
    // point while asked to; it stops at the first point after a cancel.
    struct LoopingWorker {
        std::atomic<int> points {0};
        std::atomic<bool> holding {false};
        std::atomic<bool> sawCancel {false};
        std::binary_semaphore release {0};
        bool waitForRelease = false;

        void run(CProcessDlg* w) {
            for (int i = 1; i < 1000000; ++i) {
                w->SetRowProgress(0, static_cast<std::uint32_t>(i % 101));
                points = i;
                if (w->pauseRequested.IsSet()) {
                    holding = true;
                    w->pauseRequested.WaitWhileSet();
                    holding = false;
                }
                if (w->cancelRequested.IsSet()) {
                    sawCancel = true;
                    break;
                }
                QThread::msleep(1);
            }
            // Winding down: the window still shows what the worker does.
            w->RefreshCounters(1, 2, 0);
            if (waitForRelease) release.acquire();
        }
    };

private Q_SLOTS:
    void init() {
        QVERIFY(files.isValid());
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QDir(config.filePath(QStringLiteral("sealbrook"))).removeRecursively();
        questions.asked.clear();
        questions.answer = nullptr;
        jobwindow::SetQuestionBox(&questions);
        messages::SetErrorBoxPresenter(&errors);
        CProcessDlg::SetTrayAvailableForTesting({});
        CProcessDlg::SetTraySendsDoubleClicksForTesting({});
    }

    void cleanup() {
        if (window) delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        jobwindow::SetQuestionBox(nullptr);
        messages::SetErrorBoxPresenter(nullptr);
        CProcessDlg::SetTrayAvailableForTesting({});
    }

    // ---- the window as it opens --------------------------------------------

    void startsWithEveryRowWaiting_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::newRow("English") << QByteArray("en_US.UTF-8");
        QTest::newRow("Korean") << QByteArray("ko_KR.UTF-8");
    }
    void startsWithEveryRowWaiting() {
        QFETCH(QByteArray, lang);
        ScopedLanguage language(lang.constData());
        writeFile("alpha.txt", 0);
        writeFile("beta.doc", 1000);
        writeFile("gamma.bin", 5000);
        CProcessDlg* w = openWindow("-e", {"alpha.txt", "beta.doc", "gamma.bin"});
        QVERIFY(w != nullptr);

        QCOMPARE(w->fileList->GetItemCount(), 3);
        const QStringList names {"alpha.txt", "beta.doc", "gamma.bin"};
        const QList<std::uint64_t> sizes {0, 1000, 5000};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(CellText(w, row, 0), QString::number(row + 1));
            QCOMPARE(CellText(w, row, 1), names[row]);
            QCOMPARE(CellText(w, row, 2), QString::fromStdString(platform::FormatByteSize(sizes[row])));
            QCOMPARE(CellText(w, row, 3), QString(QChar(0x221E)));
            QCOMPARE(w->fileList->GetCellInfo(row, 4).progress, 0u);
            QCOMPARE(w->fileList->GetCellInfo(row, 4).progressMax, 100u);
            QCOMPARE(CellText(w, row, 5), Message(36));
        }
        QCOMPARE(w->totalLabel->text(), QString::fromStdString(messages::LoadMessage(4004, 3)));
        QCOMPARE(w->completeLabel->text(), QString::fromStdString(messages::LoadMessage(4005, 0)));
        QCOMPARE(w->remainLabel->text(), QString::fromStdString(messages::LoadMessage(4006, 3)));
        QCOMPARE(w->failureLabel->text(), QString::fromStdString(messages::LoadMessage(4007, 0)));
        if (lang.startsWith("en")) {
            QCOMPARE(CellText(w, 0, 5), QString("Wait"));
            QCOMPARE(w->totalLabel->text(), QString("Total : 3"));
            QCOMPARE(w->remainLabel->text(), QString("remain : 3"));
        } else {
            QCOMPARE(CellText(w, 0, 5), QString::fromUtf8("대기"));
        }

        // Headings, widths, kinds and sort rules of the six columns.
        const QList<int> headings {38, 39, 40, 43, 41, 42};
        const QList<int> widths {40, 214, 90, 90, 90, 90};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(w->fileList->model()->headerData(c, Qt::Horizontal).toString(), Message(headings[c]));
            QCOMPARE(w->fileList->columnWidth(c), widths[c]);
            int format = -1;
            QVERIFY(w->fileList->GetColumnFormat(c, format));
            QCOMPARE(format, ListCtrlEx::LVCFMT_CENTER);
            QCOMPARE(w->fileList->columnKinds[c], c == 4 ? ListCtrlEx::CELL_PROGRESS : ListCtrlEx::CELL_TEXT);
            QCOMPARE(w->fileList->columnSort[c].sortType, c == 0 ? ListCtrlEx::SORT_NUMBER : ListCtrlEx::SORT_TEXT);
        }
        QVERIFY(w->fileList->extStyle & ListCtrlEx::LCX_SHOWPERCENT);
        QVERIFY(w->fileList->extStyle & ListCtrlEx::LCX_SORTABLE);

        QCOMPARE(w->percentLabel->text(), QString("0%"));
        QCOMPARE(w->timeLabel->text(), QString("00 : 00 : 00"));
        QCOMPARE(w->autoExitCheck->text(), Message(20));
        QVERIFY(!w->autoExitCheck->isChecked());
        QVERIFY(w->cancelButton->isVisible());
        QVERIFY(!w->exitButton->isVisible());
        QVERIFY(w->backgroundBitmap.isNull());

        QCOMPARE(w->autoExitCheck->toolTip(), Message(20));
        QCOMPARE(w->aboutButton->toolTip(), Message(21));
        QCOMPARE(w->cancelButton->toolTip(), Message(9));
        QCOMPARE(w->exitButton->toolTip(), Message(28));
        QCOMPARE(w->closeButton->toolTip(), Message(32));
        QCOMPARE(w->trayButton->toolTip(), Message(33));
    }

    // Rows and inputs stay aligned whatever the inputs are.
    void listsInputsThatCannotBeRead() {
        writeFile("real.txt", 10);
        QDir(files.path()).mkdir("folder");
        CProcessDlg* w = openWindow("-d", {"real.txt", "folder", "missing.sbk"});
        QCOMPARE(w->fileList->GetItemCount(), 3);
        QCOMPARE(CellText(w, 0, 2), QString("10 bytes"));
        QCOMPARE(CellText(w, 1, 1), QString("folder"));
        QCOMPARE(CellText(w, 1, 2), QString());
        QCOMPARE(CellText(w, 2, 1), QString("missing.sbk"));
        QCOMPARE(CellText(w, 2, 2), QString());
        QCOMPARE(CellText(w, 2, 5), QString("Wait"));
        QCOMPARE(w->totalLabel->text(), QString("Total : 3"));
    }

    void controlsSitWhereTheTemplatePutsThem_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("1006 about") << "aboutButton" << QRect(574, 21, 14, 14);
        QTest::newRow("1021 cancel") << "cancelButton" << QRect(541, 478, 91, 30);
        QTest::newRow("1024 exit") << "exitButton" << QRect(541, 478, 91, 30);
        QTest::newRow("1022 close") << "closeButton" << QRect(621, 21, 14, 14);
        QTest::newRow("1023 tray") << "trayButton" << QRect(597, 21, 14, 14);
        QTest::newRow("1010 percent") << "percentLabel" << QRect(520, 102, 131, 49);
        QTest::newRow("1011 time") << "timeLabel" << QRect(520, 158, 131, 21);
        QTest::newRow("1014 auto exit") << "autoExitCheck" << QRect(411, 485, 116, 18);
        QTest::newRow("1027 total") << "totalLabel" << QRect(53, 208, 107, 14);
        QTest::newRow("1028 complete") << "completeLabel" << QRect(194, 208, 107, 14);
        QTest::newRow("1029 remain") << "remainLabel" << QRect(336, 208, 107, 14);
        QTest::newRow("1030 failure") << "failureLabel" << QRect(478, 208, 107, 14);
        QTest::newRow("1026 list") << "fileList" << QRect(23, 231, 614, 222);
    }
    void controlsSitWhereTheTemplatePutsThem() {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        const QMap<QString, QWidget*> controls {{"aboutButton", w->aboutButton}, {"cancelButton", w->cancelButton},
                                                {"exitButton", w->exitButton},   {"closeButton", w->closeButton},
                                                {"trayButton", w->trayButton},   {"percentLabel", w->percentLabel},
                                                {"timeLabel", w->timeLabel},     {"autoExitCheck", w->autoExitCheck},
                                                {"totalLabel", w->totalLabel},   {"completeLabel", w->completeLabel},
                                                {"remainLabel", w->remainLabel}, {"failureLabel", w->failureLabel},
                                                {"fileList", w->fileList}};
        QCOMPARE(controls.value(control)->geometry(), rect);
        QCOMPARE(w->size(), QSize(658, 522));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->isWindow());
    }

    // The check box's text fits beside its box in both languages.
    void checkBoxTextFits_data() { startsWithEveryRowWaiting_data(); }
    void checkBoxTextFits() {
        QFETCH(QByteArray, lang);
        ScopedLanguage language(lang.constData());
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        QVERIFY2(w->autoExitCheck->sizeHint().width() <= w->autoExitCheck->width(),
                 qPrintable(QString::number(w->autoExitCheck->sizeHint().width())));
    }

    void progressPanelFonts() {
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        // Character cells of 40 and 18 pixels, heavy.
        const int percentCell = QFontMetrics(w->percentFont).height();
        const int timeCell = QFontMetrics(w->timeFont).height();
        QVERIFY2(percentCell <= 40 && percentCell >= 37, qPrintable(QString::number(percentCell)));
        QVERIFY2(timeCell <= 18 && timeCell >= 16, qPrintable(QString::number(timeCell)));
        QCOMPARE(w->percentFont.weight(), QFont::Black);
        QCOMPARE(w->timeFont.weight(), QFont::Black);
        QCOMPARE(w->percentLabel->font(), w->percentFont);
        QCOMPARE(w->timeLabel->font(), w->timeFont);
    }

    void groupColoursOnTheProgressPanel_data() {
        QTest::addColumn<QByteArray>("modeSwitch");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("-e") << QByteArray("-e") << QColor(250, 139, 31);
        QTest::newRow("-x") << QByteArray("-x") << QColor(250, 139, 31);
        QTest::newRow("-d") << QByteArray("-d") << QColor(88, 125, 244);
        QTest::newRow("-m") << QByteArray("-m") << QColor(88, 125, 244);
        QTest::newRow("-E unknown") << QByteArray("-E") << QColor(88, 125, 244);
    }
    void groupColoursOnTheProgressPanel() {
        QFETCH(QByteArray, modeSwitch);
        QFETCH(QColor, colour);
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow(modeSwitch.toStdString(), {"a.txt"});
        for (StaticText* label : {w->percentLabel, w->timeLabel}) {
            QCOMPARE(label->textColour(), QColor(Qt::white));
            QCOMPARE(label->textBackground(), colour);
            // The colour is drawn behind the text, and only there.
            const QImage image = label->grab().toImage();
            const QPoint origin = label->baselineOrigin();
            QVERIFY(QColor(image.pixel(image.width() - 1, origin.y() - 1)) != colour);
            bool sawColour = false;
            for (int x = 0; x < image.width() && !sawColour; ++x)
                sawColour = QColor(image.pixel(x, origin.y() - 1)) == colour;
            QVERIFY(sawColour);
        }
        for (StaticText* label : {w->totalLabel, w->completeLabel, w->remainLabel, w->failureLabel})
            QVERIFY(!label->textBackground().isValid());
    }

    // ---- painting -------------------------------------------------------------

    void paintsThePictureTheWorkerChose() {
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        const QColor plain = w->palette().color(QPalette::Window);
        QCOMPARE(QColor(w->grab().toImage().pixel(5, 100)), plain);

        // From a worker thread, as the worker does it.
        QThread* worker = StartScriptedWorker(w, [w] { w->SetBackgroundBitmap(resources::pic::JOB_ENCRYPT_OTHER); });
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(w->backgroundInfo, QSize(658, 522));
        const QImage picture = resources::LoadPicture(resources::pic::JOB_ENCRYPT_OTHER).toImage();
        const QImage shown = w->grab().toImage();
        for (const QPoint p : {QPoint(5, 100), QPoint(300, 5), QPoint(100, 500)})
            QCOMPARE(QColor(shown.pixel(p)), QColor(picture.pixel(p)));

        // A picture that does not exist is not drawn.
        w->SetBackgroundBitmap(99999);
        QVERIFY(w->backgroundBitmap.isNull());
        QCOMPARE(QColor(w->grab().toImage().pixel(5, 100)), plain);
    }

    // Pure yellow in a picture leaves the window's own background visible.
    void yellowIsTransparent() {
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        QImage picture(658, 522, QImage::Format_RGB32);
        picture.fill(QColor(10, 20, 30));
        QPainter(&picture).fillRect(QRect(0, 80, 200, 100), QColor(255, 255, 0));
        w->backgroundBitmap = QPixmap::fromImage(resources::KeyOutTransparentColour(picture));
        w->backgroundInfo = picture.size();
        const QImage shown = w->grab().toImage();
        QCOMPARE(QColor(shown.pixel(5, 100)), w->palette().color(QPalette::Window));
        QCOMPARE(QColor(shown.pixel(5, 200)), QColor(10, 20, 30));
    }

    // ---- dragging and the title band's menu ----------------------------------

    void titleBand_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inBand");
        QTest::newRow("top left") << QPoint(0, 0) << true;
        QTest::newRow("band bottom right") << QPoint(658, 61) << true;
        QTest::newRow("below the band") << QPoint(100, 62) << false;
        QTest::newRow("right of the window") << QPoint(659, 10) << false;
        QTest::newRow("left of the window") << QPoint(-1, 10) << false;
        QTest::newRow("list") << QPoint(100, 300) << false;
    }
    void titleBand() {
        QFETCH(QPoint, point);
        QFETCH(bool, inBand);
        QCOMPARE(CProcessDlg::IsInTitleBand(point), inBand);
    }

    void dragsByTheTitleBandOnly() {
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        w->move(100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto drag = [w](QPoint from, QPoint by) {
            const QPoint globalFrom = w->mapToGlobal(from);
            QMouseEvent press(QEvent::MouseButtonPress, from, globalFrom, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(w, &press);
            QMouseEvent move(QEvent::MouseMove, from + by, globalFrom + by, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(w, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, from + by, globalFrom + by, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(w, &release);
        };
        drag(QPoint(300, 30), QPoint(40, 25));
        QTRY_COMPARE(w->pos(), QPoint(140, 125));
        // Below the band (the list's surroundings) nothing moves.
        drag(QPoint(10, 300), QPoint(40, 25));
        QTest::qWait(20);
        QCOMPARE(w->pos(), QPoint(140, 125));
        // The band's small buttons keep their clicks.
        bool aboutOpened = false;
        QTimer::singleShot(0, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* about = qobject_cast<CAboutDlg*>(top); about != nullptr && about->isVisible()) {
                    aboutOpened = true;
                    about->accept();
                }
        });
        QTest::mouseClick(w->aboutButton, Qt::LeftButton);
        QVERIFY(aboutOpened);
        QCOMPARE(w->pos(), QPoint(140, 125));
    }

    void titleBandMenuOpensAbout() {
        writeFile("a.txt", 1);
        CProcessDlg* w = openWindow("-e", {"a.txt"});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList texts;
        bool aboutOpened = false;
        WhenMenuOpens([&](QMenu* menu) {
            texts = MenuTexts(menu);
            // The About box opens after the menu has closed.
            QTimer::singleShot(50, this, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* about = qobject_cast<CAboutDlg*>(top); about != nullptr && about->isVisible()) {
                        aboutOpened = true;
                        about->accept();
                    }
            });
            ChooseMenuItem(menu, Message(101));
        });
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(300, 30), w->mapToGlobal(QPoint(300, 30)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QCOMPARE(texts, QStringList {"SealbrookEx About(&A)..."});
        QTRY_VERIFY(aboutOpened);
    }

    // ---- the worker's operations ------------------------------------------------

    // File 2 of 5, report.doc, at 42 % overall after 1 min 5 s with 3 min to go.
    void progressReportFromTheWorker() {
        for (const char* name : {"a.doc", "report.doc", "c.doc", "d.doc", "e.doc"}) writeFile(name, 10);
        CProcessDlg* w = openWindow("-e", {"a.doc", "report.doc", "c.doc", "d.doc", "e.doc"});
        engine::ProgressReport report;
        report.row = 1;
        report.fileName = "report.doc";
        report.fileIndex = 2;
        report.fileCount = 5;
        report.filePercent = 37;
        report.overallPercent = 42;
        report.elapsed = {0, 1, 5};
        report.estimate = {0, 3, 0};
        report.titleId = 45;
        QThread* worker = StartScriptedWorker(w, [w, report] {
            w->ReportFileStarted(1);
            w->ReportProgress(report);
        });
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(w->percentLabel->text(), QString("42%"));
        QCOMPARE(w->windowTitle(), QString("42% report.doc(2/5)"));
        QCOMPARE(w->timeLabel->text(), QString("00 : 01 : 05"));
        QCOMPARE(CellText(w, 1, 3), QString("00 : 03 : 00"));
        QCOMPARE(BarOf(w, 1), 37u);
        QCOMPARE(CellText(w, 1, 5), QString("Processing"));
        // Other rows are untouched.
        QCOMPARE(BarOf(w, 0), 0u);
        QCOMPARE(CellText(w, 0, 3), QString(QChar(0x221E)));
    }

    // Asked again for the password, the window runs its hook on its own
    // thread while the worker waits; a new password accepted, the title and
    // the first row say the password is being checked. Without a hook, or
    // refused, nothing changes. A refused row turns "Failure" without a box.
    void passwordAskedAgainOnTheWindowsThread_data() {
        QTest::addColumn<int>("hook");  // 0 none, 1 gives up, 2 a new password
        QTest::newRow("no hook") << 0;
        QTest::newRow("gives up") << 1;
        QTest::newRow("new password") << 2;
    }
    void passwordAskedAgainOnTheWindowsThread() {
        QFETCH(int, hook);
        writeFile("a.txt.sbk", 10);
        writeFile("b.txt.sbk", 10);
        CProcessDlg* w = openWindow("-d", {"a.txt.sbk", "b.txt.sbk"});
        bool onWindowThread = false;
        if (hook != 0) {
            w->askPasswordAgain = [&, hook](CProcessDlg& window) {
                onWindowThread = QThread::currentThread() == window.thread();
                if (hook == 1) return false;
                window.password.Assign("again");
                window.outputFolder = "/elsewhere/";
                return true;
            };
        }
        bool answer = false;
        QThread* worker = StartScriptedWorker(w, [&, w] {
            w->ReportPreparingKey();
            answer = w->AskPasswordAgain();
            w->ReportFileRefused(1);
        });
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(answer, hook == 2);
        QCOMPARE(onWindowThread, hook != 0);
        const QString first = hook == 2 ? "Checking" : "Key setup";
        QCOMPARE(w->windowHandle()->title(), first);
        QCOMPARE(CellText(w, 0, 5), first);
        QCOMPARE(CellText(w, 1, 5), QString("Failure"));
        QCOMPARE(QString::fromStdString(std::string(w->password.View())), QString(hook == 2 ? "again" : ""));
        QVERIFY(errors.texts().empty());
    }

    // "[*]" in a file name is shown in the title, not taken for Qt's
    // modified mark; the key set-up at the start is named in the title and
    // in the first file's state until that file starts.
    void titleKeepsBracketStarAndNamesTheKeySetUp() {
        writeFile("a[*]b.txt", 10);
        writeFile("c.txt", 10);
        CProcessDlg* w = openWindow("-e", {"a[*]b.txt", "c.txt"});
        std::binary_semaphore shown {0};
        std::binary_semaphore go {0};
        QThread* worker = StartScriptedWorker(w, [&, w] {
            w->ReportPreparingKey();
            shown.release();
            go.acquire();
            w->ReportFileStarted(0);
            engine::ProgressReport report;
            report.row = 0;
            report.fileName = "a[*]b.txt";
            report.fileIndex = 1;
            report.fileCount = 2;
            report.overallPercent = 3;
            w->ReportProgress(report);
        });
        QVERIFY(QTest::qWaitFor([&] { return shown.try_acquire(); }, 10000));
        QCOMPARE(w->windowHandle()->title(), QString("Key setup"));
        QCOMPARE(CellText(w, 0, 5), QString("Key setup"));
        QCOMPARE(CellText(w, 1, 5), QString("Wait"));
        go.release();
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(w->windowHandle()->title(), QString("3% a[*]b.txt(1/2)"));
        QCOMPARE(CellText(w, 0, 5), QString("Processing"));
    }

    void skippedFileCountsAsComplete() {
        for (const char* name : {"a", "b", "c", "d"}) writeFile(name, 10);
        CProcessDlg* w = openWindow("-e", {"a", "b", "c", "d"});
        engine::SkipReport skip;
        skip.row = 1;
        skip.overallPercent = 50;
        skip.fileName = "b";
        skip.fileIndex = 2;
        skip.fileCount = 4;
        skip.titleId = 45;
        skip.completedCount = 2;
        skip.remainingCount = 2;
        skip.elapsed = {0, 0, 7};
        QThread* worker = StartScriptedWorker(w, [w, skip] { w->ReportFileSkipped(skip); });
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(w->percentLabel->text(), QString("50%"));
        QCOMPARE(w->windowTitle(), QString("50% b(2/4)"));
        QCOMPARE(w->timeLabel->text(), QString("00 : 00 : 07"));
        QCOMPARE(BarOf(w, 1), 100u);
        QCOMPARE(CellText(w, 1, 5), QString("Complete"));
        QCOMPARE(w->completeLabel->text(), QString("Complete : 2"));
        QCOMPARE(w->remainLabel->text(), QString("remain : 2"));
        QCOMPARE(w->failureLabel->text(), QString("Failure : 0"));
    }

    // The error box first; "Failure" only once it has been dismissed.
    void failedFileShowsItsBoxFirst() {
        writeFile("a", 10);
        writeFile("b", 10);
        CProcessDlg* w = openWindow("-e", {"a", "b"});
        QString stateWhileBoxOpen;
        errors.onShow = [&] {
            // Asked on the worker thread; the list is read on its own thread.
            QMetaObject::invokeMethod(
                w, [&] { stateWhileBoxOpen = CellText(w, 1, 5); }, Qt::BlockingQueuedConnection);
        };
        const std::string path = filePath("b").toStdString();
        QThread* worker = StartScriptedWorker(w, [w, path] {
            w->ReportFileStarted(1);
            w->ReportFileFailed(1, engine::PERROR_TYPES_T {3000, path});
            w->RefreshCounters(1, 0, 1);
        });
        QTRY_VERIFY(worker->isFinished());
        errors.onShow = nullptr;
        QCOMPARE(stateWhileBoxOpen, QString("Processing"));
        QCOMPARE(CellText(w, 1, 5), QString("Failure"));
        const auto shown = errors.texts();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].first, messages::LoadMessage(24));
        QCOMPARE(shown[0].second, messages::LoadMessage(3000) + path);
        QCOMPARE(w->completeLabel->text(), QString("Complete : 1"));
        QCOMPARE(w->remainLabel->text(), QString("remain : 0"));
        QCOMPARE(w->failureLabel->text(), QString("Failure : 1"));
    }

    void overwriteQuestionIsOwnedByTheWindow_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void overwriteQuestionIsOwnedByTheWindow() {
        QFETCH(bool, answer);
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        bool onUiThread = false;
        questions.answer = [&] {
            onUiThread = QThread::currentThread() == qApp->thread();
            return answer;
        };
        std::atomic<int> got {-1};
        QThread* worker = StartScriptedWorker(w, [w, &got] { got = w->AskOverwrite("a.sbk") ? 1 : 0; });
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(got.load(), answer ? 1 : 0);
        QVERIFY(onUiThread);
        QCOMPARE(questions.asked.size(), 1);
        QCOMPARE(questions.asked[0].owner, static_cast<QWidget*>(w));
        QCOMPARE(questions.asked[0].caption, QString("OK"));
        QCOMPARE(questions.asked[0].text, QString::fromStdString(messages::LoadMessage(29, std::string("a.sbk"))));
    }

    // The real question box: modal to the window, question icon, Yes and No
    // in the user's language, the catalogue's line break as a line break.
    void realQuestionBox_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::newRow("English") << QByteArray("en_US.UTF-8") << "Yes"
                                 << "No";
        QTest::newRow("Korean") << QByteArray("ko_KR.UTF-8") << QString::fromUtf8("예") << QString::fromUtf8("아니오");
    }
    void realQuestionBox() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        ScopedLanguage language(lang.constData());
        jobwindow::SetQuestionBox(nullptr);
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QString text, yesText, noText;
        Qt::WindowModality modality = Qt::NonModal;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QWidget* parent = nullptr;
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto* box = w->findChild<QMessageBox*>();
            if (box == nullptr || !box->isVisible()) return;
            poll->stop();
            text = box->text();
            format = box->textFormat();
            icon = box->icon();
            modality = box->windowModality();
            parent = box->parentWidget();
            yesText = box->button(QMessageBox::Yes)->text();
            noText = box->button(QMessageBox::No)->text();
            box->button(QMessageBox::Yes)->click();
        });
        poll->start();
        std::atomic<int> got {-1};
        // A name that looks like markup is shown as it is.
        QThread* worker = StartScriptedWorker(w, [w, &got] { got = w->AskOverwrite("<b>a</b>.sbk") ? 1 : 0; });
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        delete poll;
        QCOMPARE(got.load(), 1);
        QCOMPARE(parent, static_cast<QWidget*>(w));
        QCOMPARE(modality, Qt::WindowModal);
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(yesText, yes);
        QCOMPARE(noText, no);
        QVERIFY(!text.contains('\r'));
        QCOMPARE(text,
                 QString::fromStdString(messages::LoadMessage(29, std::string("<b>a</b>.sbk"))).replace("\r\n", "\n"));
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(w->findChild<QMessageBox*>() == nullptr);
    }

    // The user sorts while the job runs: every update stays with its file,
    // wherever that file's row now sits.
    void updatesFollowTheirFileWhenSortedDuringTheJob() {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, 10);
        CProcessDlg* w = openWindow("-e", {"a.txt", "b.txt", "c.txt"});
        const auto rowOf = [w](const QString& name) {
            for (int r = 0; r < w->fileList->GetItemCount(); ++r)
                if (CellText(w, r, 1) == name) return r;
            return -1;
        };
        std::binary_semaphore sorted {0};
        std::binary_semaphore started {0};
        QThread* worker = StartScriptedWorker(w, [&, w] {
            w->ReportFileStarted(0);
            w->SetRowProgress(0, 40);
            started.release();
            sorted.acquire();
            // Input 0 (a.txt) is now at the bottom, input 2 (c.txt) on top.
            w->SetRowProgress(0, 100);
            w->ReportFileCompleted(0);
            w->ReportFileStarted(1);
            engine::PERROR_TYPES_T failure {};
            failure.code = engine::code::OUTPUT_CREATE;
            failure.path = "b.txt";
            w->ReportFileFailed(1, failure);
            engine::ProgressReport report;
            report.row = 2;
            report.filePercent = 55;
            report.estimate = {0, 0, 7};
            w->ReportProgress(report);
        });
        QVERIFY(QTest::qWaitFor([&] { return started.try_acquire(); }, 10000));
        // By name, descending.
        w->fileList->OnColumnClick(1);
        if (CellText(w, 0, 1) != "c.txt") w->fileList->OnColumnClick(1);
        QCOMPARE(rowOf("c.txt"), 0);
        QCOMPARE(rowOf("a.txt"), 2);
        QCOMPARE(BarOf(w, 2), 40u);
        sorted.release();
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(CellText(w, rowOf("a.txt"), 5), QString("Complete"));
        QCOMPARE(BarOf(w, rowOf("a.txt")), 100u);
        QCOMPARE(CellText(w, rowOf("b.txt"), 5), QString("Failure"));
        QCOMPARE(CellText(w, rowOf("c.txt"), 5), QString("Wait"));
        QCOMPARE(BarOf(w, rowOf("c.txt")), 55u);
        QCOMPARE(CellText(w, rowOf("c.txt"), 3), QString("00 : 00 : 07"));
        // Sorted back by number: the rows line up with the inputs again.
        w->fileList->OnColumnClick(0);
        if (CellText(w, 0, 1) != "a.txt") w->fileList->OnColumnClick(0);
        QCOMPARE(CellText(w, 0, 5), QString("Complete"));
        QCOMPARE(CellText(w, 1, 5), QString("Failure"));
        // Inputs without a row are not created.
        w->SetRowProgress(7, 50);
        QCOMPARE(w->fileList->GetItemCount(), 3);
        QVERIFY(w->fileList->cells.find({7, 4}) == w->fileList->cells.end());
    }

    void exitButtonReplacesCancelAtTheEnd() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        std::binary_semaphore go {0};
        QThread* worker = StartScriptedWorker(w, [&go] { go.acquire(); });
        QVERIFY(w->cancelButton->isVisible());
        QVERIFY(!w->exitButton->isVisible());
        go.release();
        QTRY_VERIFY(worker->isFinished());
        QVERIFY(w->jobFinished.IsSet());
        QVERIFY(!w->cancelButton->isVisible());
        QVERIFY(w->exitButton->isVisible());
        QCOMPARE(w->exitButton->geometry(), QRect(541, 478, 91, 30));
    }

    // Exit shows just before the job counts as finished: a click in that
    // moment closes the window once the worker ends, without asking whether
    // to cancel a job that is already over.
    void exitClickedBeforeTheJobCountsAsFinished() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        std::binary_semaphore go {0};
        StartScriptedWorker(w, [&go, w] {
            w->ShowExitButton();
            go.acquire();
        });
        QTRY_VERIFY(w->exitButton->isVisible());
        QVERIFY(!w->jobFinished.IsSet());
        QTest::mouseClick(w->exitButton, Qt::LeftButton);
        QVERIFY(questions.asked.isEmpty());
        QVERIFY(!w->cancelRequested.IsSet());
        QVERIFY(!window.isNull());  // the window waits for the worker
        go.release();
        QTRY_VERIFY(window.isNull());
        QVERIFY(questions.asked.isEmpty());
    }

    // ---- Cancel and closing ---------------------------------------------------------

    void cancelAnsweredNoHoldsThenResumes() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        LoopingWorker job;
        StartScriptedWorker(w, [&job, w] { job.run(w); });
        QTRY_VERIFY(job.points > 5);
        int heldAt = -1;
        bool stillThere = false;
        questions.answer = [&] {
            // The worker holds at its next progress point and stays there.
            if (!QTest::qWaitFor([&] { return job.holding.load(); }, 10000)) return false;
            heldAt = job.points;
            QTest::qWait(100);
            stillThere = job.points == heldAt && job.holding;
            return false;
        };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QCOMPARE(questions.asked.size(), 1);
        QCOMPARE(questions.asked[0].caption, QString("SealbrookEx"));
        QCOMPARE(questions.asked[0].text, Message(23));
        QCOMPARE(questions.asked[0].owner, static_cast<QWidget*>(w));
        QVERIFY(heldAt > 0);
        QVERIFY(stillThere);
        QVERIFY(!w->pauseRequested.IsSet());
        QVERIFY(!w->cancelRequested.IsSet());
        // It goes on from where it stood.
        QTRY_VERIFY(job.points > heldAt + 5);
        QVERIFY(w->isVisible());

        // End it for the test: Yes.
        questions.answer = [] { return true; };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QTRY_VERIFY(window.isNull());
        QVERIFY(job.sawCancel);
    }

    // Yes: the worker finds the cancel at its next progress point; the window
    // stays, keeps showing the worker's updates and absorbs every further
    // close request, then closes once the worker has ended.
    void cancelAnsweredYesClosesAfterTheWorker() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        LoopingWorker job;
        job.waitForRelease = true;
        // Whatever happens below, the worker is let go in the end.
        struct Release {
            LoopingWorker& job;
            ~Release() { job.release.release(); }
        } release {job};
        StartScriptedWorker(w, [&job, w] { job.run(w); });
        QTRY_VERIFY(job.points > 5);
        QSignalSpy destroyedSpy(w, &CProcessDlg::jobWindowDestroyed);

        questions.answer = [] { return true; };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QVERIFY(w->cancelRequested.IsSet());
        QVERIFY(!w->pauseRequested.IsSet());
        QVERIFY(w->isClosing());
        QVERIFY(QTest::qWaitFor([&] { return job.sawCancel.load(); }, 10000));
        // Still there, still showing what the worker does.
        QTRY_COMPARE(w->completeLabel->text(), QString("Complete : 1"));
        QVERIFY(w->isVisible());
        // Every other way to close while it waits.
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QTest::mouseClick(w->closeButton, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
        w->OnTrayCommand(resources::ID_TRAY_EXIT);
        w->OnTimer();
        w->close();
        w->CloseJobWindow();
        QCoreApplication::processEvents();
        QCOMPARE(questions.asked.size(), 1);
        QCOMPARE(destroyedSpy.count(), 0);
        QVERIFY(!window.isNull());

        job.release.release();
        QTRY_VERIFY(window.isNull());
        QCOMPARE(destroyedSpy.count(), 1);
    }

    // An error box the worker waits for is open when the user cancels: the
    // window must not wait in a way that keeps the box's answer from ever
    // reaching the worker.
    void cancelWhileTheWorkerWaitsForAnErrorBox() {
        writeFile("a", 10);
        writeFile("b", 10);
        CProcessDlg* w = openWindow("-e", {"a", "b"});
        messages::ErrorBoxQt realErrorBox;
        messages::SetErrorBoxPresenter(&realErrorBox);
        LoopingWorker job;
        const std::string path = filePath("a").toStdString();
        StartScriptedWorker(w, [&job, w, path] {
            w->ReportFileFailed(0, engine::PERROR_TYPES_T {3000, path});
            job.run(w);
        });
        // The box runs its own event loop; it is driven from inside it.
        bool boxWasOwnerless = false;
        bool windowStayedWhileBoxOpen = false;
        QString stateWhileBoxOpen;
        questions.answer = [] { return true; };
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            QMessageBox* errorBox = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) errorBox = box;
            if (errorBox == nullptr) return;
            poll->stop();
            // Kept above the job window, but not modal to it.
            boxWasOwnerless = errorBox->parentWidget() == w && errorBox->windowModality() == Qt::NonModal;
            // The window is usable while the box is open.
            QTest::mouseClick(w->cancelButton, Qt::LeftButton);
            QCoreApplication::processEvents();
            windowStayedWhileBoxOpen = !window.isNull() && w->isVisible() && w->isClosing();
            stateWhileBoxOpen = CellText(w, 0, 5);
            errorBox->button(QMessageBox::Ok)->click();
        });
        poll->start();
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 20000);
        delete poll;
        QVERIFY(boxWasOwnerless);
        QCOMPARE(questions.asked.size(), 1);
        QVERIFY(windowStayedWhileBoxOpen);
        QCOMPARE(stateWhileBoxOpen, QString("Wait"));
        QVERIFY(job.sawCancel);
    }

    void closingAfterTheJobIsImmediate_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit button") << "exit";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("desktop close") << "desktop";
        QTest::newRow("tray menu Exit") << "tray";
    }
    void closingAfterTheJobIsImmediate() {
        QFETCH(QString, how);
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        QThread* worker = StartScriptedWorker(w, {});
        QTRY_VERIFY(worker->isFinished());
        QSignalSpy destroyedSpy(w, &CProcessDlg::jobWindowDestroyed);
        if (how == "exit") {
            QTest::mouseClick(w->exitButton, Qt::LeftButton);
        } else if (how == "close") {
            QTest::mouseClick(w->closeButton, Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (how == "desktop") {
            w->close();
        } else {
            QTest::mouseClick(w->trayButton, Qt::LeftButton);
            QVERIFY(!w->isVisible());
            QStringList texts;
            WhenMenuOpens([&](QMenu* menu) {
                texts = MenuTexts(menu);
                ChooseMenuItem(menu, "Exit");
            });
            w->OnTrayNotify(QSystemTrayIcon::Context);
            QCOMPARE(texts, (QStringList {"Sealbrook 2.4", "About", "-", "Exit"}));
        }
        // The tray's command runs once its signal has returned.
        QTRY_COMPARE(destroyedSpy.count(), 1);
        QVERIFY(questions.asked.isEmpty());
        QTRY_VERIFY(window.isNull());
    }

    // Before the end the same ways ask message 23; No keeps everything.
    // (Exit is hidden until the job has ended.)
    void closingDuringTheJobAsks_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("desktop close") << "desktop";
        QTest::newRow("tray menu Exit") << "tray";
    }
    void closingDuringTheJobAsks() {
        QFETCH(QString, how);
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        std::binary_semaphore go {0};
        StartScriptedWorker(w, [&go] { go.acquire(); });
        questions.answer = [] { return false; };
        if (how == "close") {
            QTest::mouseClick(w->closeButton, Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (how == "desktop") {
            w->close();
        } else {
            QTest::mouseClick(w->trayButton, Qt::LeftButton);
            WhenMenuOpens([&](QMenu* menu) { ChooseMenuItem(menu, "Exit"); });
            w->OnTrayNotify(QSystemTrayIcon::Context);
        }
        QTRY_COMPARE(questions.asked.size(), 1);
        QCOMPARE(questions.asked[0].text, Message(23));
        QVERIFY(!window.isNull());
        QVERIFY(!w->cancelRequested.IsSet());
        QVERIFY(!w->pauseRequested.IsSet());
        go.release();
        QTRY_VERIFY(w->jobFinished.IsSet());
    }

    // A window whose worker could not be started can still be closed.
    void windowWithoutWorkerCloses() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        questions.answer = [] { return true; };
        QTest::mouseClick(w->cancelButton, Qt::LeftButton);
        QCOMPARE(questions.asked.size(), 1);
        QTRY_VERIFY(window.isNull());
    }

    // ---- auto-exit ----------------------------------------------------------------------

    void autoExitSettingAtStart_data() {
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<bool>("checked");
        QTest::newRow("1") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=1\n") << true;
        QTest::newRow("0") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=0\n") << false;
        QTest::newRow("no value") << QByteArray("[AppID\\Sealbrook.DLL]\nOther=1\n") << false;
        QTest::newRow("not a number") << QByteArray("[AppID\\Sealbrook.DLL]\nAutoExit=yes\n") << false;
        QTest::newRow("other key") << QByteArray("[AppID\\Other.DLL]\nAutoExit=1\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
    }
    void autoExitSettingAtStart() {
        QFETCH(QByteArray, registry);
        QFETCH(bool, checked);
        if (!registry.isEmpty()) writeRegistry(registry);
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QCOMPARE(w->autoExitCheck->isChecked(), checked);
        QCOMPARE(w->autoExit, checked ? 1 : 0);
        QCOMPARE(w->autoExitTimer.isActive(), checked);
        QCOMPARE(w->autoExitTimer.interval(), 50);
    }

    void autoExitClosesTheWindowAfterTheJob() {
        writeRegistry("[AppID\\Sealbrook.DLL]\nAutoExit=1\n");
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        std::binary_semaphore go {0};
        StartScriptedWorker(w, [&go] { go.acquire(); });
        QTest::qWait(120);  // several ticks while the job runs: nothing happens
        QVERIFY(!window.isNull());
        go.release();
        QTRY_VERIFY(window.isNull());
        QVERIFY(questions.asked.isEmpty());
    }

    // Checking the box during the job arms it and stores the setting;
    // unchecking disarms it.
    void checkingDuringTheJob() {
        writeRegistry("[AppID\\Sealbrook.DLL]\nAutoExit=0\n");
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        std::binary_semaphore go {0};
        StartScriptedWorker(w, [&go] { go.acquire(); });
        QTest::mouseClick(w->autoExitCheck, Qt::LeftButton);
        QVERIFY(w->autoExitTimer.isActive());
        QVERIFY(readRegistry().contains("AutoExit=1"));
        QTest::mouseClick(w->autoExitCheck, Qt::LeftButton);
        QVERIFY(!w->autoExitTimer.isActive());
        QVERIFY(readRegistry().contains("AutoExit=0"));
        QTest::mouseClick(w->autoExitCheck, Qt::LeftButton);
        go.release();
        QTRY_VERIFY(window.isNull());
    }

    void checkingAfterTheJobOnlyStores() {
        writeRegistry("[AppID\\Sealbrook.DLL]\nAutoExit=0\n");
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QThread* worker = StartScriptedWorker(w, {});
        QTRY_VERIFY(worker->isFinished());
        QTest::mouseClick(w->autoExitCheck, Qt::LeftButton);
        QVERIFY(w->autoExitCheck->isChecked());
        QVERIFY(readRegistry().contains("AutoExit=1"));
        QVERIFY(!w->autoExitTimer.isActive());
        QTest::qWait(200);
        QVERIFY(!window.isNull());
        QVERIFY(w->isVisible());
    }

    // The key belongs to the file-manager integration: without it nothing is
    // written and nothing created.
    void registryIsNeverCreated() {
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        std::binary_semaphore go {0};
        StartScriptedWorker(w, [&go] { go.acquire(); });
        QTest::mouseClick(w->autoExitCheck, Qt::LeftButton);
        QVERIFY(w->autoExitCheck->isChecked());
        QVERIFY(w->autoExitTimer.isActive());
        go.release();
        QTRY_VERIFY(window.isNull());
        QVERIFY(!QFile::exists(registryPath()));
        QVERIFY(!QDir(config.filePath("sealbrook")).exists());
    }

    // ---- the tray -------------------------------------------------------------------------

    void trayDuringAndAfterTheJob_data() {
        QTest::addColumn<QByteArray>("modeSwitch");
        QTest::addColumn<int>("titleId");
        QTest::addColumn<int>("endId");
        QTest::newRow("encryption") << QByteArray("-e") << 45 << 47;
        QTest::newRow("decryption") << QByteArray("-d") << 46 << 48;
    }
    void trayDuringAndAfterTheJob() {
        QFETCH(QByteArray, modeSwitch);
        QFETCH(int, titleId);
        QFETCH(int, endId);
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        writeFile("a", 10);
        CProcessDlg* w = openWindow(modeSwitch.toStdString(), {"a"});

        // A tip before the window is in the tray is dropped.
        w->UpdateTrayTip("early");
        QVERIFY(w->trayIcon == nullptr || !w->trayIcon->isVisible());

        std::binary_semaphore step {0};
        std::binary_semaphore done {0};
        QThread* worker = StartScriptedWorker(w, [&, w] {
            step.acquire();
            engine::ProgressReport report;
            report.fileName = "a";
            report.fileIndex = 1;
            report.fileCount = 1;
            report.overallPercent = 42;
            report.titleId = static_cast<messages::MessageId>(titleId);
            w->ReportProgress(report);
            done.release();
            step.acquire();
            w->ReportJobFinished(static_cast<messages::MessageId>(endId));
        });

        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->trayIconShown, 1);
        QVERIFY(w->trayIcon->isVisible());
        const QString startTip = jobwindow::TrayTipText(engine::RunningTrayTip(titleId, 0));
        QCOMPARE(w->trayIcon->toolTip(), startTip);
        QVERIFY(startTip.contains(": 0%"));
        const int icon = titleId == 45 ? resources::icon::TRAY_ENCRYPTION : resources::icon::TRAY_DECRYPTION;
        QCOMPARE(w->trayIcon->icon().pixmap(16).toImage(), resources::LoadIcon(icon).pixmap(16).toImage());
        QCOMPARE(w->windowIcon().pixmap(16).toImage(), resources::LoadIcon(icon).pixmap(16).toImage());

        // The tip follows the worker's refreshes.
        step.release();
        QVERIFY(QTest::qWaitFor([&] { return done.try_acquire(); }, 10000));
        QCOMPARE(w->trayIcon->toolTip(), jobwindow::TrayTipText(engine::RunningTrayTip(titleId, 42)));
        if (titleId == 45)
            QCOMPARE(w->trayIcon->toolTip(), QString("Sealbrook 2.4.1.2 171202(f)\nFile Encryption: 42%"));

        // The end's tip, then a double click brings the window back.
        step.release();
        QTRY_VERIFY(worker->isFinished());
        QCOMPARE(w->trayIcon->toolTip(), jobwindow::TrayTipText(engine::FinishedTrayTip(endId)));
        CProcessDlg::SetTraySendsDoubleClicksForTesting([] { return true; });
        w->OnTrayNotify(QSystemTrayIcon::Trigger);  // ignored where double clicks come
        QCoreApplication::processEvents();
        QVERIFY(!w->isVisible());
        w->OnTrayNotify(QSystemTrayIcon::DoubleClick);
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->trayIconShown, 0);
        QVERIFY(!w->trayIcon->isVisible());

        // Moved to the tray after the end: the end's tip at once.
        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QCOMPARE(w->trayIcon->toolTip(), jobwindow::TrayTipText(engine::FinishedTrayTip(endId)));
        // Tips that arrive while it is not in the tray are dropped.
        w->OnTrayCommand(resources::ID_TRAY_RESTORE);
        QVERIFY(w->isVisible());
        w->UpdateTrayTip("dropped");
        QVERIFY(w->trayIcon->toolTip() != QString("dropped"));
    }

    // The icon's real activation signal: a click restores where the tray
    // sends no double clicks; a double click restores everywhere; nothing
    // happens inside the signal itself (the icon must outlive it).
    void trayActivation_data() {
        QTest::addColumn<bool>("doubleClicks");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("restores");
        QTest::newRow("embedded tray, click") << true << int(QSystemTrayIcon::Trigger) << false;
        QTest::newRow("embedded tray, double click") << true << int(QSystemTrayIcon::DoubleClick) << true;
        QTest::newRow("notifier host, click") << false << int(QSystemTrayIcon::Trigger) << true;
        QTest::newRow("middle click") << false << int(QSystemTrayIcon::MiddleClick) << false;
    }
    void trayActivation() {
        QFETCH(bool, doubleClicks);
        QFETCH(int, reason);
        QFETCH(bool, restores);
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        CProcessDlg::SetTraySendsDoubleClicksForTesting([doubleClicks] { return doubleClicks; });
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QSystemTrayIcon* icon = w->trayIcon;
        bool visibleInSignal = true;
        bool iconShownInSignal = false;
        QObject::connect(icon, &QSystemTrayIcon::activated, w, [&] {
            visibleInSignal = w->isVisible();
            iconShownInSignal = icon->isVisible();
        });
        Q_EMIT icon->activated(QSystemTrayIcon::ActivationReason(reason));
        QVERIFY(!visibleInSignal);
        QVERIFY(iconShownInSignal);
        QVERIFY(!w->isVisible());
        QVERIFY(icon->isVisible());
        QTest::qWait(50);
        QCOMPARE(w->isVisible(), restores);
        QCOMPARE(icon->isVisible(), !restores);
    }

    // Exit from the tray menu after the job: the window and the icon go, the
    // icon only once its signal has returned.
    void trayExitThroughTheMenu() {
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QThread* worker = StartScriptedWorker(w, [] {});
        QTRY_VERIFY(worker->isFinished());
        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QPointer<QSystemTrayIcon> icon = w->trayIcon;
        bool iconAliveAfterMenu = false;
        WhenMenuOpens([](QMenu* menu) { ChooseMenuItem(menu, "Exit"); });
        QObject::connect(
            icon, &QSystemTrayIcon::activated, w, [&] { iconAliveAfterMenu = !icon.isNull(); }, Qt::DirectConnection);
        Q_EMIT icon->activated(QSystemTrayIcon::Context);
        QVERIFY(iconAliveAfterMenu);
        QVERIFY(!icon.isNull());
        QTRY_VERIFY(window.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(icon.isNull());
    }

    void trayMenuInKorean() {
        ScopedLanguage language("ko_KR.UTF-8");
        CProcessDlg::SetTrayAvailableForTesting([] { return true; });
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QStringList texts;
        WhenMenuOpens([&](QMenu* menu) {
            texts = MenuTexts(menu);
            ChooseMenuItem(menu, "Sealbrook 2.4");
        });
        w->OnTrayNotify(QSystemTrayIcon::Context);
        QCOMPARE(texts, (QStringList {"Sealbrook 2.4", QString::fromUtf8("정보"), "-", QString::fromUtf8("종료")}));
        // The first item restores.
        QTRY_VERIFY(w->isVisible());
        QCOMPARE(w->trayIconShown, 0);
    }

    // Without a notification area the window is minimised instead, never
    // hidden without a way back.
    void withoutATrayTheWindowIsMinimised() {
        CProcessDlg::SetTrayAvailableForTesting([] { return false; });
        writeFile("a", 10);
        CProcessDlg* w = openWindow("-e", {"a"});
        QTest::mouseClick(w->trayButton, Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(w->isMinimized());
        QCOMPARE(w->trayIconShown, 0);
        QVERIFY(w->trayIcon == nullptr);
    }

    void trayTipText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("line break") << "a\r\nb"
                                    << "a\nb";
        QTest::newRow("127") << QString(127, 'x') << QString(127, 'x');
        QTest::newRow("128") << QString(128, 'x') << QString(127, 'x');
        QTest::newRow("cut after the line break's first half") << QString(126, 'x') + "\r\nyy" << QString(126, 'x');
        QTest::newRow("character cut in half")
            << QString(126, 'x') + QString::fromUtf8("\xF0\x9F\x94\x92") << QString(126, 'x');
        QTest::newRow("Korean") << QString::fromUtf8("파일 암호화 완료") << QString::fromUtf8("파일 암호화 완료");
    }
    void trayTipText() {
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QCOMPARE(jobwindow::TrayTipText(text.toStdString()), tip);
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestProcessDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processdlg.moc"
