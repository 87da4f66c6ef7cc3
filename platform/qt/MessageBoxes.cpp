#include "platform/qt/MessageBoxes.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

namespace platform::qt {
namespace {

QPointer<QWidget>& Anchor() {
    static QPointer<QWidget> anchor;
    return anchor;
}

int RunOnGuiThread(const QString& caption, const QString& text, int icon, int buttons) {
    // Parented to a shown anchor, the box is its transient and the window
    // manager keeps it above; a hidden anchor (the window in the tray) would
    // take the box out of sight with it.
    QWidget* anchor = Anchor();
    if (anchor != nullptr && !anchor->isVisible()) anchor = nullptr;
    QPointer<QMessageBox> box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), caption, text,
                                                static_cast<QMessageBox::StandardButtons>(buttons), anchor);
    box->setTextFormat(Qt::PlainText);
    // exec() would make the box modal and freeze the job window; a local
    // loop keeps every window usable.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QObject::connect(box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    // Deleted with its anchor while open: the loop must still end.
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->show();
    box->raise();
    box->activateWindow();
    loop.exec();
    if (box.isNull()) return QMessageBox::NoButton;
    QAbstractButton* clicked = box->clickedButton();
    const int result =
        clicked != nullptr ? static_cast<int>(box->standardButton(clicked)) : static_cast<int>(QMessageBox::NoButton);
    delete box.data();
    return result;
}

}  // namespace

void SetMessageBoxAnchor(QWidget* window) { Anchor() = window; }

int RunOwnerlessMessageBox(const QString& caption, const QString& text, int icon, int buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return QMessageBox::NoButton;
    if (QThread::currentThread() == app->thread()) return RunOnGuiThread(caption, text, icon, buttons);
    int result = QMessageBox::NoButton;
    QMetaObject::invokeMethod(
        app, [&] { result = RunOnGuiThread(caption, text, icon, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace platform::qt
