#include "platform/qt/ScreenFit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform::qt {

QRect FitInside(const QRect& window, const QRect& available) {
    if (!available.isValid()) return window;
    QRect fitted = window;
    fitted.setWidth(std::min(window.width(), available.width()));
    fitted.setHeight(std::min(window.height(), available.height()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

void KeepInsideScreen(QWidget* window) {
    if (window == nullptr) return;
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (screen == nullptr) screen = window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The frame (title bar, borders) stays on the screen too; move() places
    // a window by its frame.
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitInside(frame, screen->availableGeometry());
    const QSize inner = fitted.size() - (frame.size() - window->size());
    if (inner != window->size()) {
        // Fixed-size windows are shrunk too: the title band and the top of
        // the window matter more than the rest.
        if (window->minimumSize() == window->maximumSize()) window->setFixedSize(inner);
        else window->resize(inner);
    }
    if (fitted.topLeft() != frame.topLeft()) window->move(fitted.topLeft());
}

}  // namespace platform::qt
