#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace platform::qt {
namespace {

int RunOnGuiThread(const QString& caption, const QString& text, int icon, int buttons) {
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), caption, text,
                    static_cast<QMessageBox::StandardButtons>(buttons));
    // exec() would make an ownerless box application-modal and disable the
    // job window; a local loop keeps the other windows usable.
    box.setWindowModality(Qt::NonModal);
    box.setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    loop.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked != nullptr ? static_cast<int>(box.standardButton(clicked)) : static_cast<int>(QMessageBox::NoButton);
}

}  // namespace

int RunOwnerlessMessageBox(const QString& caption, const QString& text, int icon, int buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return QMessageBox::NoButton;
    if (QThread::currentThread() == app->thread())
        return RunOnGuiThread(caption, text, icon, buttons);
    int result = QMessageBox::NoButton;
    QMetaObject::invokeMethod(
        app, [&] { result = RunOnGuiThread(caption, text, icon, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace platform::qt
