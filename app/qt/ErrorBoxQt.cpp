#include "app/qt/ErrorBoxQt.h"

#include <QMessageBox>

#include "platform/qt/MessageBoxes.h"

namespace app {

void ErrorBoxQt::ShowErrorBox(const std::string& caption, const std::string& text) {
    platform::qt::RunOwnerlessMessageBox(QString::fromStdString(caption), QString::fromStdString(text),
                                         QMessageBox::Critical, QMessageBox::Ok);
}

}  // namespace app
