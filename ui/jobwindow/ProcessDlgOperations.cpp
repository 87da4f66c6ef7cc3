// The worker's operations on the window. Each is carried out on the
// user-interface thread while the worker waits, so the list's cell records,
// the labels and the tray icon are only ever touched by that thread.
#include <QMetaObject>
#include <QThread>

#include "messages/Catalogue.h"
#include "messages/ErrorBox.h"
#include "engine/window/WindowTexts.h"
#include "resources/Pictures.h"
#include "ui/dialogs/SkinButton.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/QuestionBox.h"
#include "ui/jobwindow/StaticText.h"
#include "ui/listctrlex/ListCtrlEx.h"

using namespace jobwindow;

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A window title holding a file name: "[*]" is Qt's placeholder for the
// modified mark and would vanish; doubled, it shows as it is.
QString TitleOf(const std::string& text) { return Text(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); }

constexpr int COLUMN_ESTIMATE = 3;
constexpr int COLUMN_PROGRESS = 4;
constexpr int COLUMN_STATE = 5;

}  // namespace

void CProcessDlg::OnUiThread(const std::function<void()>& operation) {
    if (QThread::currentThread() == thread()) {
        operation();
        return;
    }
    QMetaObject::invokeMethod(this, operation, Qt::BlockingQueuedConnection);
}

int CProcessDlg::ListRowOfInput(int input) const {
    // Each row carries its input's index as its data, and a header-click
    // sort moves the data with the row; the position on screen says nothing.
    const int count = fileList->GetItemCount();
    if (input >= 0 && input < count && fileList->GetItemData(input) == input) return input;
    for (int row = 0; row < count; ++row)
        if (fileList->GetItemData(row) == input) return row;
    return -1;
}

void CProcessDlg::SetCellText(int input, int column, const std::string& text) {
    const int row = ListRowOfInput(input);
    if (row < 0) return;
    fileList->SetItemText(row, column, Text(text));
}

void CProcessDlg::SetRowProgressNow(int input, std::uint32_t percent) {
    // The worker never creates rows or records: inputs without a row are
    // not touched.
    const int row = ListRowOfInput(input);
    if (row < 0) return;
    fileList->GetCellInfo(row, COLUMN_PROGRESS).progress = percent;
    fileList->RedrawCell(row, COLUMN_PROGRESS);
}

void CProcessDlg::SetRowProgress(int row, std::uint32_t percent) {
    OnUiThread([&] { SetRowProgressNow(row, percent); });
}

void CProcessDlg::ReportPreparingKey() {
    // The first file's state says what the job is doing until it starts.
    const std::string text = messages::LoadMessage(messages::msg::PREPARING_KEY);
    OnUiThread([&] {
        setWindowTitle(TitleOf(text));
        SetCellText(0, COLUMN_STATE, text);
    });
}

void CProcessDlg::ReportFileStarted(int row) {
    const std::string state = messages::LoadMessage(messages::msg::STATE_PROCESSING);
    OnUiThread([&] { SetCellText(row, COLUMN_STATE, state); });
}

void CProcessDlg::ReportProgress(const engine::ProgressReport& report) {
    const std::string percent = engine::PercentText(report.overallPercent);
    const std::string tip = engine::RunningTrayTip(report.titleId, report.overallPercent);
    const std::string title =
        engine::TitleText(report.overallPercent, report.fileName, report.fileIndex, report.fileCount);
    const std::string elapsed = engine::TimeText(report.elapsed);
    const std::string estimate = engine::TimeText(report.estimate);
    OnUiThread([&] {
        percentLabel->SetWindowText(Text(percent));
        UpdateTrayTipNow(tip);
        setWindowTitle(TitleOf(title));
        timeLabel->SetWindowText(Text(elapsed));
        SetCellText(report.row, COLUMN_ESTIMATE, estimate);
        SetRowProgressNow(report.row, report.filePercent);
    });
}

void CProcessDlg::ReportFileSkipped(const engine::SkipReport& report) {
    const std::string percent = engine::PercentText(report.overallPercent);
    const std::string tip = engine::RunningTrayTip(report.titleId, report.overallPercent);
    const std::string title =
        engine::TitleText(report.overallPercent, report.fileName, report.fileIndex, report.fileCount);
    const std::string elapsed = engine::TimeText(report.elapsed);
    const std::string state = messages::LoadMessage(messages::msg::STATE_COMPLETE);
    const std::string completed = engine::CompleteCountText(report.completedCount);
    const std::string remaining = engine::RemainCountText(report.remainingCount);
    OnUiThread([&] {
        percentLabel->SetWindowText(Text(percent));
        UpdateTrayTipNow(tip);
        setWindowTitle(TitleOf(title));
        timeLabel->SetWindowText(Text(elapsed));
        SetRowProgressNow(report.row, 100);
        SetCellText(report.row, COLUMN_STATE, state);
        completeLabel->SetWindowText(Text(completed));
        remainLabel->SetWindowText(Text(remaining));
    });
}

void CProcessDlg::ReportFileCompleted(int row) {
    const std::string state = messages::LoadMessage(messages::msg::STATE_COMPLETE);
    OnUiThread([&] { SetCellText(row, COLUMN_STATE, state); });
}

void CProcessDlg::ReportFileFailed(int row, const engine::PERROR_TYPES_T& error) {
    // The owner-less error box first; the row turns to "Failure" only once
    // it has been dismissed.
    messages::ShowErrorText(engine::FileErrorText(error));
    const std::string state = messages::LoadMessage(messages::msg::STATE_FAILURE);
    OnUiThread([&] { SetCellText(row, COLUMN_STATE, state); });
}

void CProcessDlg::RefreshCounters(int completed, int remaining, int failed) {
    const std::string completeText = engine::CompleteCountText(completed);
    const std::string remainText = engine::RemainCountText(remaining);
    const std::string failureText = engine::FailureCountText(failed);
    OnUiThread([&] {
        completeLabel->SetWindowText(Text(completeText));
        remainLabel->SetWindowText(Text(remainText));
        failureLabel->SetWindowText(Text(failureText));
    });
}

void CProcessDlg::ReportJobFinished(messages::MessageId jobEndId) { UpdateTrayTip(engine::FinishedTrayTip(jobEndId)); }

void CProcessDlg::SetBackgroundBitmap(int picture) {
    OnUiThread([&] { SetBackgroundBitmapNow(picture); });
}

void CProcessDlg::SetBackgroundBitmapNow(int picture) {
    backgroundBitmap = QPixmap();
    backgroundInfo = QSize();
    // A picture that fails to load is not drawn.
    backgroundBitmap = resources::LoadTransparentPicture(picture);
    if (!backgroundBitmap.isNull()) backgroundInfo = backgroundBitmap.deviceIndependentSize().toSize();
    update();
}

bool CProcessDlg::AskOverwrite(const std::string& fileName) {
    const QString text = Text(engine::OverwriteQuestionText(fileName));
    const QString caption = Text(messages::LoadMessage(messages::msg::OK));
    bool yes = false;
    OnUiThread([&] { yes = CurrentQuestionBox().AskYesNo(this, caption, text); });
    return yes;
}

bool CProcessDlg::AskPasswordAgain() {
    const std::string checking = messages::LoadMessage(messages::msg::CHECKING_PASSWORD);
    bool again = false;
    OnUiThread([&] {
        if (!askPasswordAgain || closing_) return;
        again = askPasswordAgain(*this);
        // The check of the new password takes a moment (a derivation per
        // salt) and runs on the worker: the window says what it waits for.
        if (!again) return;
        setWindowTitle(TitleOf(checking));
        SetCellText(0, COLUMN_STATE, checking);
    });
    return again;
}

void CProcessDlg::ReportFileRefused(int row) {
    const std::string state = messages::LoadMessage(messages::msg::STATE_FAILURE);
    OnUiThread([&] { SetCellText(row, COLUMN_STATE, state); });
}

void CProcessDlg::ShowExitButton() {
    OnUiThread([this] {
        cancelButton->hide();
        exitButton->show();
    });
}
