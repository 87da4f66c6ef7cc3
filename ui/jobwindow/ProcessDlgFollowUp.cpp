// The question about legacy containers at the end of a decryption, and the
// job that follows it on the same window.
#include "messages/Catalogue.h"
#include "engine/window/WindowTexts.h"
#include "ui/jobwindow/ProcessDlg.h"
#include "ui/jobwindow/QuestionBox.h"
#include "ui/jobwindow/StaticText.h"
#include "ui/listctrlex/ListCtrlEx.h"

using namespace jobwindow;

bool CProcessDlg::AskUpgradeLegacy(int count) {
    const QString text = QString::fromStdString(messages::LoadMessage(messages::msg::LEGACY_UPGRADE_QUESTION, count));
    const QString caption = QString::fromStdString(messages::LoadMessage(messages::msg::LEGACY_UPGRADE_CAPTION));
    bool yes = false;
    OnUiThread([&] { yes = CurrentQuestionBox().AskYesNo(this, caption, text); });
    return yes;
}

void CProcessDlg::StartFollowUpJob(const std::vector<std::string>& inputs) {
    const std::string percent = engine::PercentText(0);
    const std::string elapsed = engine::TimeText({});
    OnUiThread([&] {
        fileList->DeleteAllItems();
        FillRows(inputs);
        percentLabel->SetWindowText(QString::fromStdString(percent));
        timeLabel->SetWindowText(QString::fromStdString(elapsed));
    });
}
