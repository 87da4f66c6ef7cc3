#pragma once
#include <string>
#include <string_view>

// Path helpers with the meaning the programs rely on. The separator is '/'.
namespace platform {

inline constexpr char PATH_SEPARATOR = '/';

// The file-name part: everything after the last separator (the whole path
// when there is none; empty when the path ends with a separator).
std::string_view FindFileName(std::string_view path);

// The path without its last extension: the last '.' of the file-name part
// and everything after it are removed. A name without a dot is kept whole.
std::string RemoveExtension(std::string_view path);

// The path without its last element (and without the separator before it).
// "/a/b" -> "/a", "/a" -> "/", "a" -> "".
std::string RemoveFileSpec(std::string_view path);

// The path with a trailing separator added when it has none.
std::string AddTrailingSeparator(std::string_view path);

// Whether something (file, folder, other) exists at the path.
bool PathExists(const std::string& path);

}  // namespace platform
