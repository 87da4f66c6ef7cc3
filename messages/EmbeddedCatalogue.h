#pragma once
#include <cstddef>

#include "messages/MessageTable.h"

namespace messages {

// A pair of catalogue files compiled into a program (sealbrook_add_catalogue
// in cmake/Catalogue.cmake), parsed when constructed. Each program keeps one
// in a function-local static, so it is parsed once, on first use.
class EmbeddedCatalogue {
public:
    struct Bytes {
        const unsigned char* data;
        std::size_t size;
    };
    EmbeddedCatalogue(Bytes english, Bytes korean);
    EmbeddedCatalogue(const EmbeddedCatalogue&) = delete;
    EmbeddedCatalogue& operator=(const EmbeddedCatalogue&) = delete;

    const CatalogueTables& tables() const { return tables_; }

private:
    MessageTable english_;
    MessageTable korean_;
    CatalogueTables tables_;
};

}  // namespace messages
