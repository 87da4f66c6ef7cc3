#include "cli/CliTexts.h"

namespace cli {

std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // "\r\n" is one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            line.push_back(' ');
        } else {
            line.push_back(c);
        }
    }
    return line;
}

std::string PrintablePath(const std::string& path) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        const auto next = i + 1 < path.size() ? static_cast<unsigned char>(path[i + 1]) : 0;
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            shown += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += {'\\', 'u', '0', '0', hex[next >> 4], hex[next & 15]};
            ++i;
        } else {
            shown.push_back(static_cast<char>(c));
        }
    }
    return shown;
}

}  // namespace cli
