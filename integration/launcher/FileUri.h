#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace integration {

// The local path of a "file:" URI as file managers hand them out
// ("file:///home/u/a%20b.txt", "file://localhost/tmp/x"): the host must be
// empty or "localhost", the path absolute, every "%XY" a valid escape and
// none of them a NUL. Anything else gives nullopt.
std::optional<std::string> LocalPathFromUri(std::string_view uri);

}  // namespace integration
