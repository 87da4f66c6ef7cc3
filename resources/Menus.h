#pragma once
#include <span>

// The tray menus, as data: one pop-up each, in the order shown.
namespace resources {

inline constexpr unsigned ID_TRAY_RESTORE = 32777;
inline constexpr unsigned ID_TRAY_ABOUT = 32776;
inline constexpr unsigned ID_TRAY_EXIT = 32775;

inline constexpr int MENU_TRAY_KOREAN = 163;
inline constexpr int MENU_TRAY_OTHER = 164;

struct MenuItem {
    unsigned commandId;  // 0 for a separator
    const char* text;    // UTF-8; empty for a separator

    bool IsSeparator() const { return commandId == 0; }
};

// The items of menu `id`; empty for an unknown number.
std::span<const MenuItem> LoadMenu(int id);

}  // namespace resources
