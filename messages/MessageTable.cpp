#include "messages/MessageTable.h"

#include <stdexcept>

namespace messages {
namespace {

[[noreturn]] void Bad(std::size_t lineNo, const char* what) {
    throw std::invalid_argument("catalogue line " + std::to_string(lineNo) + ": " + what);
}

}  // namespace

MessageTable MessageTable::Parse(std::string_view data) {
    MessageTable table;
    std::size_t lineNo = 0;
    while (!data.empty()) {
        ++lineNo;
        const auto eol = data.find('\n');
        std::string_view line = data.substr(0, eol);
        data = eol == std::string_view::npos ? std::string_view {} : data.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;

        std::size_t pos = 0;
        MessageId id = 0;
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
            id = id * 10 + static_cast<MessageId>(line[pos] - '0');
            if (id > 0xFFFF) Bad(lineNo, "number out of range");
            ++pos;
        }
        if (pos == 0) Bad(lineNo, "no number");
        if (pos >= line.size() || line[pos] != '\t') Bad(lineNo, "no tab after the number");
        ++pos;
        if (pos >= line.size() || line[pos] != '"') Bad(lineNo, "no opening quote");
        ++pos;
        std::string text;
        bool closed = false;
        for (; pos < line.size(); ++pos) {
            const char c = line[pos];
            if (c == '"') {
                closed = true;
                ++pos;
                break;
            }
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (++pos >= line.size()) Bad(lineNo, "escape at end of line");
            switch (line[pos]) {
            case 'r': text.push_back('\r'); break;
            case 'n': text.push_back('\n'); break;
            case 't': text.push_back('\t'); break;
            case '\\': text.push_back('\\'); break;
            case '"': text.push_back('"'); break;
            default: Bad(lineNo, "unknown escape");
            }
        }
        if (!closed) Bad(lineNo, "no closing quote");
        if (pos != line.size()) Bad(lineNo, "text after the closing quote");
        if (!table.entries_.emplace(id, std::move(text)).second) Bad(lineNo, "number given twice");
    }
    return table;
}

std::string_view MessageTable::Find(MessageId id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? std::string_view {} : std::string_view(it->second);
}

}  // namespace messages
