#pragma once
#include <QRect>

class QWidget;

// Windows kept inside the screen's available area (without panels and
// docks): at high scale factors a window can be larger than the screen, and
// a centred one then starts above its top edge, title band out of reach.
namespace platform::qt {

// `window` moved the least distance so that it lies inside `available`,
// first made no larger than `available` in each direction.
QRect FitInside(const QRect& window, const QRect& available);

// Moves, and where it must shrinks, the top-level `window` into the
// available area of the screen it is on (or the primary screen).
void KeepInsideScreen(QWidget* window);

}  // namespace platform::qt
