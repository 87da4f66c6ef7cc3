/*
 * Implements QtUpdateBox with modal QMessageBox dialogs that have no parent; both methods go
 * through Run, which converts line ends and shows the text as plain text.
 */
#include "update/UpdateBox.h"

#include <QMessageBox>

namespace update {
namespace {

// The texts carry Windows line ends; a Qt label wants plain line feeds.
QString Display(const std::string& text) {
    return QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

int Run(QMessageBox::Icon icon, const std::string& title, const std::string& text,
        QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, Display(title), Display(text), buttons, nullptr);
    // Plain text, so characters that look like markup in a message or a path are shown as written.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

}  // namespace

bool QtUpdateBox::AskYesNo(const std::string& title, const std::string& text) {
    // Any result other than Yes, such as closing the box, gives false.
    return Run(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUpdateBox::ShowError(const std::string& title, const std::string& text) {
    Run(QMessageBox::Critical, title, text, QMessageBox::Ok);
}

}  // namespace update
