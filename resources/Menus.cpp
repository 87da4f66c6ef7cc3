#include "resources/Menus.h"

#include <array>
#include <cstddef>

#include "BuildSettings.h"

namespace resources {
namespace {

// "Sealbrook 2.4": the product and its short version.
constexpr auto kRestoreText = [] {
    std::array<char, sizeof BuildSettings::productName + sizeof BuildSettings::shortVersion> text {};
    std::size_t n = 0;
    for (const char* p = BuildSettings::productName; *p != 0; ++p) text[n++] = *p;
    text[n++] = ' ';
    for (const char* p = BuildSettings::shortVersion; *p != 0; ++p) text[n++] = *p;
    return text;
}();

constexpr MenuItem kTrayKorean[] = {
    {ID_TRAY_RESTORE, kRestoreText.data()},
    {ID_TRAY_ABOUT, "정보"},
    {0, ""},
    {ID_TRAY_EXIT, "종료"},
};

constexpr MenuItem kTrayOther[] = {
    {ID_TRAY_RESTORE, kRestoreText.data()},
    {ID_TRAY_ABOUT, "About"},
    {0, ""},
    {ID_TRAY_EXIT, "Exit"},
};

}  // namespace

std::span<const MenuItem> LoadMenu(int id) {
    switch (id) {
    case MENU_TRAY_KOREAN: return kTrayKorean;
    case MENU_TRAY_OTHER: return kTrayOther;
    default: return {};
    }
}

}  // namespace resources
