#pragma once
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "engine/window/CommandLine.h"
#include "engine/window/JobWindow.h"

class QCheckBox;
class QThread;
class CSkinButton;
namespace ListCtrlEx {
class CListCtrlEx;
}
namespace banner {
class CBannerDlg;
}

namespace jobwindow {
class StaticText;
}

// The program's main window: a borderless window that lists the inputs with
// their size, estimate, progress bar and state, shows the overall
// percentage, the elapsed time and four counters, and offers Cancel (later
// Exit), close, move-to-tray and About buttons and an "exit after complete"
// check box.
//
// The window belongs to the user-interface thread. The worker drives it
// through the engine::JobWindow operations, each of which is carried out on
// the user-interface thread while the worker waits; the worker's row r is
// input r, found on screen wherever the user's sorting has moved it.
class CProcessDlg final : public QWidget, public engine::JobWindow {
    Q_OBJECT

public:
    explicit CProcessDlg(engine::CommandLine commandLine, QWidget* parent = nullptr);
    ~CProcessDlg() override;

    // Builds the controls of the template and initialises them (the list
    // filled from the inputs, the counters at their start, Cancel shown,
    // Exit hidden). False when the window could not be created.
    bool Create();

    const engine::CommandLine& commandLine() const { return commandLine_; }
    const engine::SwitchRow& switchRow() const { return commandLine_.SwitchInfo(); }

    // The worker's operations (engine::JobWindow); callable from any thread.
    void SetRowProgress(int row, std::uint32_t percent) override;
    void UpdateTrayTip(const std::string& text) override;
    void ReportPreparingKey() override;
    void ReportFileStarted(int row) override;
    void ReportProgress(const engine::ProgressReport& report) override;
    void ReportFileSkipped(const engine::SkipReport& report) override;
    void ReportFileCompleted(int row) override;
    void ReportFileFailed(int row, const engine::PERROR_TYPES_T& error) override;
    void RefreshCounters(int completed, int remaining, int failed) override;
    void ReportJobFinished(messages::MessageId jobEndId) override;
    void SetBackgroundBitmap(int picture) override;
    bool AskOverwrite(const std::string& fileName) override;
    // Rows of files found in selected folders (ProcessDlgRows.cpp).
    void ReplaceRows() override;
    void AppendRows(const std::vector<engine::InputRow>& rows) override;
    void ReportSkippedContainers(int count) override;
    bool AskUpgradeLegacy(int count) override;
    void StartFollowUpJob(const std::vector<std::string>& inputs) override;
    // Through `askPasswordAgain` on the user-interface thread; false when it
    // is not set. A new password accepted: the window says it is checking it.
    bool AskPasswordAgain() override;
    // The row's state "Failure", without a box.
    void ReportFileRefused(int row) override;
    // The worker's last change before it sets jobFinished: Exit replaces
    // Cancel. Callable from any thread.
    void ShowExitButton();

    // Handlers.
    void OnAbout();
    void OnClickCancel();
    void OnClickAutoExit();
    void OnTimer();
    void MoveToTray();
    void RestoreFromTray();
    void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
    void OnTrayCommand(unsigned commandId);
    // Carries out a tray command once control is back in the event loop.
    void QueueTrayCommand(unsigned commandId);
    // Destroys the window once the worker (if one was started) has ended;
    // until then the window stays and keeps serving the worker. Requests
    // that arrive meanwhile are absorbed.
    void CloseJobWindow();

    // Whether a client point lies in the pictures' title band.
    static bool IsInTitleBand(QPoint clientPoint);
    // Whether the desktop has a notification area (tests replace it).
    static void SetTrayAvailableForTesting(std::function<bool()> available);
    static bool IsTrayAvailable();
    // Whether the tray reports double clicks (tests replace the answer).
    static bool TraySendsDoubleClicks();
    static void SetTraySendsDoubleClicksForTesting(std::function<bool()> sends);

    bool isClosing() const { return closing_; }
    bool isCancelQuestionOpen() const { return questionOpen_; }

    // Members shared with start-up and the worker.
    QIcon appIcon;
    jobwindow::StaticText* timeLabel = nullptr;
    jobwindow::StaticText* percentLabel = nullptr;
    jobwindow::StaticText* totalLabel = nullptr;
    jobwindow::StaticText* completeLabel = nullptr;
    jobwindow::StaticText* remainLabel = nullptr;
    jobwindow::StaticText* failureLabel = nullptr;
    QCheckBox* autoExitCheck = nullptr;
    ListCtrlEx::CListCtrlEx* fileList = nullptr;
    std::int32_t autoExit = 0;
    CSkinButton* cancelButton = nullptr;
    CSkinButton* exitButton = nullptr;
    CSkinButton* closeButton = nullptr;
    CSkinButton* trayButton = nullptr;
    CSkinButton* aboutButton = nullptr;
    QSize backgroundInfo;
    QPixmap backgroundBitmap;
    QFont percentFont;
    QFont timeFont;
    // The worker, null until start-up starts it; the window waits for it
    // before it closes and deletes it.
    QThread* workerThread = nullptr;
    QPointer<banner::CBannerDlg> bannerDlg;
    std::uint8_t bannerEnabled = 0;
    QSystemTrayIcon* trayIcon = nullptr;
    std::uint8_t trayIconShown = 0;
    QTimer autoExitTimer;
    // Asks the user for the password again (start-up sets it): true when it
    // has put a new password, and the output folder, in the window.
    std::function<bool(CProcessDlg& window)> askPasswordAgain;

Q_SIGNALS:
    // The window has been destroyed by CloseJobWindow (the object goes next).
    void jobWindowDestroyed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnInitDialog();
    void CreateSkinButtons();
    void CreateFonts();
    void InitListColumns();
    void FillFileList();
    // Row `input` at the end of the list: its number, name, size, an
    // unknown estimate, an empty bar and "Wait".
    void InsertInputRow(int input, const QString& name, const QString& sizeText);
    // The total and remain counters for `count` rows none of which has started.
    void ShowRowCount(int count);
    // One waiting row per input, row k for input k, and the counters.
    void FillRows(const std::vector<std::string>& inputs);
    void InitToolTips();
    void ReadAutoExitSetting();
    void ApplyColours();
    void FitCheckBoxText();
    void OnDestroy();
    void ShowTitleBandMenu(const QPoint& globalPosition);
    // The list row that shows input `input` now; -1 when there is none.
    int ListRowOfInput(int input) const;
    void SetCellText(int input, int column, const std::string& text);
    void SetRowProgressNow(int input, std::uint32_t percent);
    void UpdateTrayTipNow(const std::string& text);
    void SetBackgroundBitmapNow(int picture);
    void DestroyAfterWorker();
    void WaitForWorker();
    // Runs `operation` on the user-interface thread; from another thread the
    // caller waits until it has been done.
    void OnUiThread(const std::function<void()>& operation);

    engine::CommandLine commandLine_;
    bool created_ = false;
    bool closing_ = false;
    bool questionOpen_ = false;
    bool destroyed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};
