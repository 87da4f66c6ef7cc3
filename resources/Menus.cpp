#include "resources/Menus.h"

namespace resources {
namespace {

constexpr MenuItem kTrayKorean[] = {
    {ID_TRAY_RESTORE, "Sealbrook 2.4"},
    {ID_TRAY_ABOUT, "정보"},
    {0, ""},
    {ID_TRAY_EXIT, "종료"},
};

constexpr MenuItem kTrayOther[] = {
    {ID_TRAY_RESTORE, "Sealbrook 2.4"},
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
