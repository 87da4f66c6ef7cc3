#include "app/Catalogue.h"

#include <cstddef>

extern const unsigned char kCatalogueEnglish[];
extern const std::size_t kCatalogueEnglish_size;
extern const unsigned char kCatalogueKorean[];
extern const std::size_t kCatalogueKorean_size;

namespace app {
namespace {

std::string_view Bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

const CatalogueTables& SealbrookCatalogue() {
    // Parsed once, on first use; static initialisation is thread-safe.
    static const MessageTable english = MessageTable::Parse(Bytes(kCatalogueEnglish, kCatalogueEnglish_size));
    static const MessageTable korean = MessageTable::Parse(Bytes(kCatalogueKorean, kCatalogueKorean_size));
    static const CatalogueTables tables {&english, &korean};
    return tables;
}

}  // namespace app
