#include "SealbrookEx/PasswordRetry.h"

#include <QDialog>
#include <QEventLoop>

#include "ui/dialogs/PasswordDlg.h"
#include "ui/jobwindow/ProcessDlg.h"

bool AskPasswordAgain(CProcessDlg& window) {
    // Owned by the job window, so that the window manager keeps it above
    // the window the user may click meanwhile.
    CPasswordDlg dialog(window.commandLine(), &window);
    dialog.keepOutputFolder(window.outputFolder);
    // Not modal, for the same reason as at start-up: the boxes the dialog
    // raises have no owner and must stay reachable.
    QEventLoop waitForAnswer;
    QObject::connect(&dialog, &QDialog::finished, &waitForAnswer, &QEventLoop::quit);
    dialog.show();
    waitForAnswer.exec();
    if (dialog.result() != QDialog::Accepted) return false;
    dialog.handOverPassword([&window](std::string_view password) { window.password.Assign(password); });
    window.outputFolder = dialog.chosenOutputPath();
    return true;
}
