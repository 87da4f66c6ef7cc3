#include "cli/CliTexts.h"

#include <cstddef>

extern const unsigned char kCliCatalogueEnglish[];
extern const std::size_t kCliCatalogueEnglish_size;
extern const unsigned char kCliCatalogueKorean[];
extern const std::size_t kCliCatalogueKorean_size;

namespace cli {

const app::CatalogueTables& CliCatalogue() {
    static const app::MessageTable english = app::MessageTable::Parse(
        {reinterpret_cast<const char*>(kCliCatalogueEnglish), kCliCatalogueEnglish_size});
    static const app::MessageTable korean = app::MessageTable::Parse(
        {reinterpret_cast<const char*>(kCliCatalogueKorean), kCliCatalogueKorean_size});
    static const app::CatalogueTables tables {&english, &korean};
    return tables;
}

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

}  // namespace cli
