#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace versiondll {

// A resource-only 32-bit Windows DLL whose only resource is a version
// resource (VS_VERSIONINFO with VS_FIXEDFILEINFO) giving `parts` as file and
// product version. Deterministic: the same parts give the same bytes.
std::vector<std::uint8_t> BuildVersionDll(const std::array<std::uint16_t, 4>& parts);

}  // namespace versiondll
