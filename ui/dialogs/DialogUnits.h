#pragma once
#include <QRect>

// The windows were laid out in dialog units of their template font; at 96
// dpi one unit is 7/4 pixel across and 14/8 pixel down. Each value is
// converted on its own and rounded to the nearest pixel, halves away from
// zero, the way the layouts were measured.
namespace ui {

constexpr int DialogUnitsToPixelsX(int units) { return (units * 7 + (units >= 0 ? 2 : -2)) / 4; }
constexpr int DialogUnitsToPixelsY(int units) { return (units * 14 + (units >= 0 ? 4 : -4)) / 8; }

constexpr QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    return QRect(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(width),
                 DialogUnitsToPixelsY(height));
}

}  // namespace ui
