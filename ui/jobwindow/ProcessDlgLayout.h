#pragma once
#include <QColor>
#include <QRect>

#include "engine/window/CommandLine.h"
#include "ui/dialogs/DialogUnits.h"

// The job window's template: control ids, positions in dialog units, timers,
// tray ids and colours.
namespace jobwindow {

// Control ids.
inline constexpr int IDC_ABOUT = 1006;
inline constexpr int IDC_PERCENT = 1010;
inline constexpr int IDC_TIME = 1011;
inline constexpr int IDC_AUTO_EXIT = 1014;
inline constexpr int IDC_CANCEL = 1021;
inline constexpr int IDC_CLOSE = 1022;
inline constexpr int IDC_TRAY = 1023;
inline constexpr int IDC_EXIT = 1024;
inline constexpr int IDC_FILE_LIST = 1026;
inline constexpr int IDC_TOTAL = 1027;
inline constexpr int IDC_COMPLETE = 1028;
inline constexpr int IDC_REMAIN = 1029;
inline constexpr int IDC_FAILURE = 1030;

// The whole window: 376 x 298 dialog units, which is the pictures' 658 x 522.
inline constexpr int WINDOW_WIDTH = 658;
inline constexpr int WINDOW_HEIGHT = 522;
// The pictures' title band: pressing the mouse here moves the window.
inline constexpr int TITLE_BAND_WIDTH = 658;
inline constexpr int TITLE_BAND_HEIGHT = 61;

// Where a control of the template sits, in client pixels.
constexpr QRect ControlRect(int id) {
    switch (id) {
    case IDC_ABOUT: return ui::DialogUnitsToPixels(328, 12, 8, 8);
    case IDC_CANCEL: return ui::DialogUnitsToPixels(309, 273, 52, 17);
    case IDC_PERCENT: return ui::DialogUnitsToPixels(297, 58, 75, 28);
    case IDC_TIME: return ui::DialogUnitsToPixels(297, 90, 75, 12);
    case IDC_AUTO_EXIT: return ui::DialogUnitsToPixels(235, 277, 66, 10);
    case IDC_CLOSE: return ui::DialogUnitsToPixels(355, 12, 8, 8);
    case IDC_TRAY: return ui::DialogUnitsToPixels(341, 12, 8, 8);
    case IDC_EXIT: return ui::DialogUnitsToPixels(309, 273, 52, 17);
    case IDC_TOTAL: return ui::DialogUnitsToPixels(30, 119, 61, 8);
    case IDC_COMPLETE: return ui::DialogUnitsToPixels(111, 119, 61, 8);
    case IDC_REMAIN: return ui::DialogUnitsToPixels(192, 119, 61, 8);
    case IDC_FAILURE: return ui::DialogUnitsToPixels(273, 119, 61, 8);
    case IDC_FILE_LIST: return ui::DialogUnitsToPixels(13, 132, 351, 127);
    default: return {};
    }
}

// The auto-exit timer.
inline constexpr int AUTO_EXIT_TIMER = 1033;
inline constexpr int AUTO_EXIT_PERIOD_MS = 50;

// The tray icon and its menu commands.
inline constexpr int TRAY_ICON_ID = 130;
inline constexpr int WM_TRAYNOTIFY = 1025;
inline constexpr int IDM_ABOUTBOX = 16;
// The platform record holds 127 characters of tip and its terminator.
inline constexpr int TRAY_TIP_MAX = 127;

// The per-user key of the file-manager integration and its value.
inline constexpr char AUTO_EXIT_KEY[] = "AppID\\Sealbrook.DLL";
inline constexpr char AUTO_EXIT_VALUE[] = "AutoExit";

// The caption of the Cancel question: the program's name.
inline constexpr char PROGRAM_NAME[] = "SealbrookEx";

// Colours of the percentage and time labels.
inline constexpr QColor ENCRYPTION_GROUP_COLOUR {250, 139, 31};
inline constexpr QColor DECRYPTION_GROUP_COLOUR {88, 125, 244};

inline QColor GroupColour(const engine::SwitchRow& row) {
    return row.IsEncryptionGroup() ? ENCRYPTION_GROUP_COLOUR : DECRYPTION_GROUP_COLOUR;
}

// The template's font, "MS Shell Dlg" 9 point at 96 dpi, and the heavy
// faces of the two labels: a Korean-capable face stands in for all three.
inline constexpr char WINDOW_FONT_FAMILY[] = "Noto Sans CJK KR";
inline constexpr int WINDOW_FONT_PIXELS = 12;
inline constexpr int MIN_CHECK_BOX_FONT_PIXELS = 9;
inline constexpr int PERCENT_FONT_HEIGHT = 40;  // character cell height in pixels
inline constexpr int TIME_FONT_HEIGHT = 18;

}  // namespace jobwindow
