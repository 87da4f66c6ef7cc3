#include "platform/Paths.h"

#include <sys/stat.h>

namespace platform {

std::string_view FindFileName(std::string_view path) {
    const auto slash = path.rfind(PATH_SEPARATOR);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string RemoveExtension(std::string_view path) {
    const std::string_view name = FindFileName(path);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(path);
    return std::string(path.substr(0, path.size() - name.size() + dot));
}

std::string RemoveFileSpec(std::string_view path) {
    const auto slash = path.rfind(PATH_SEPARATOR);
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string AddTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (result.empty() || result.back() != PATH_SEPARATOR) result.push_back(PATH_SEPARATOR);
    return result;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace platform
