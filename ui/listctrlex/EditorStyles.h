#pragma once
// Style bits of the in-place editors that the Qt editors honour.
#include <cstdint>

namespace ListCtrlEx {

inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020;
inline constexpr std::uint32_t ES_READONLY = 0x0800;

}  // namespace ListCtrlEx
