/*
 * Trims the text to TRAY_TIP_MAX UTF-16 units without splitting a surrogate pair, then converts
 * its line breaks with DisplayText.
 */
#include "ui/jobwindow/TrayTip.h"

#include "ui/jobwindow/ProcessDlgLayout.h"
#include "ui/jobwindow/QuestionBox.h"

namespace jobwindow {

QString TrayTipText(const std::string& text) {
    QString tip = QString::fromStdString(text);
    if (tip.size() > TRAY_TIP_MAX) {
        tip.truncate(TRAY_TIP_MAX);
        if (tip.back().isHighSurrogate()) tip.chop(1);
    }
    return DisplayText(tip);
}

}  // namespace jobwindow
