#include "messages/qt/ErrorBoxQt.h"

#include <QMessageBox>

#include "platform/qt/MessageBoxes.h"

namespace messages {

void ErrorBoxQt::ShowErrorBox(const std::string& caption, const std::string& text) {
    platform::qt::RunOwnerlessMessageBox(QString::fromStdString(caption), QString::fromStdString(text),
                                         QMessageBox::Critical, QMessageBox::Ok);
}

}  // namespace messages
