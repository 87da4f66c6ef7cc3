#include "platform/KeyStore.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Paths.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Key names compare without regard to ASCII case, as registry keys do.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') return line.substr(1, line.size() - 2);
    return std::nullopt;
}

// The range [begin, end) of the key's lines after its header; nullopt when absent.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const std::vector<std::string>& lines,
                                                               std::string_view key) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (!name || !SameName(*name, key)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !SectionName(lines[end])) ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty() || PathExists(folder)) return true;
    if (!MakeFolders(RemoveFileSpec(folder))) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Replaces the file with the lines: written to a temporary file beside it,
// synced, then renamed over it, so a crash leaves the old file or the new.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += '\n';
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // The replacement keeps the mode the user gave the file.
    struct stat old {};
    bool ok = ::stat(path.c_str(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string KeyStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return AddTrailingSeparator(base) + "sealbrook/registry.ini";
}

bool KeyStore::KeyExists(std::string_view key) const {
    const auto lines = ReadLines(path_);
    return lines && FindSection(*lines, key).has_value();
}

std::optional<std::uint32_t> KeyStore::QueryDword(std::string_view key, std::string_view name) const {
    const auto lines = ReadLines(path_);
    if (!lines) return std::nullopt;
    const auto section = FindSection(*lines, key);
    if (!section) return std::nullopt;
    for (std::size_t i = section->first; i < section->second; ++i) {
        const std::string_view line = Trim((*lines)[i]);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || !SameName(Trim(line.substr(0, eq)), name)) continue;
        const std::string_view value = Trim(line.substr(eq + 1));
        std::uint32_t number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return std::nullopt;
        return number;
    }
    return std::nullopt;
}

bool KeyStore::SetDword(std::string_view key, std::string_view name, std::uint32_t value) const {
    auto lines = ReadLines(path_);
    if (!lines) return false;
    const auto section = FindSection(*lines, key);
    if (!section) return false;
    const std::string newLine = std::string(name) + "=" + std::to_string(value);
    for (std::size_t i = section->first; i < section->second; ++i) {
        const std::string_view line = Trim((*lines)[i]);
        const auto eq = line.find('=');
        if (eq != std::string_view::npos && SameName(Trim(line.substr(0, eq)), name)) {
            (*lines)[i] = newLine;
            return WriteLines(path_, *lines);
        }
    }
    lines->insert(lines->begin() + static_cast<std::ptrdiff_t>(section->second), newLine);
    return WriteLines(path_, *lines);
}

bool KeyStore::CreateKey(std::string_view key) const {
    auto lines = ReadLines(path_);
    if (!lines) {
        if (!MakeFolders(RemoveFileSpec(path_))) return false;
        lines.emplace();
    }
    if (FindSection(*lines, key)) return true;
    lines->push_back("[" + std::string(key) + "]");
    return WriteLines(path_, *lines);
}

bool KeyStore::DeleteKey(std::string_view key) const {
    auto lines = ReadLines(path_);
    if (!lines) return true;
    const auto section = FindSection(*lines, key);
    if (!section) return true;
    lines->erase(lines->begin() + static_cast<std::ptrdiff_t>(section->first - 1),
                 lines->begin() + static_cast<std::ptrdiff_t>(section->second));
    return WriteLines(path_, *lines);
}

}  // namespace platform
