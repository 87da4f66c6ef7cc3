#pragma once
#include <optional>
#include <string>

namespace platform {

// A new random GUID as 32 upper-case hexadecimal digits (no braces, no
// hyphens), from the cryptographic random source; empty when the source
// fails.
std::optional<std::string> NewGuidText();

}  // namespace platform
