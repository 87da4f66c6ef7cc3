/*
 * Builds Update's message catalogue once. Each embedded byte array is parsed into a message table
 * on the first call, and the pair is returned by reference for LoadMessage to pick a language
 * from.
 */
#include "update/Messages.h"

#include <cstddef>

extern const unsigned char kUpdateMessagesEnglish[];
extern const std::size_t kUpdateMessagesEnglish_size;
extern const unsigned char kUpdateMessagesKorean[];
extern const std::size_t kUpdateMessagesKorean_size;

namespace update {
namespace {

std::string_view Bytes(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

const app::CatalogueTables& UpdateCatalogue() {
    static const app::MessageTable english =
        app::MessageTable::Parse(Bytes(kUpdateMessagesEnglish, kUpdateMessagesEnglish_size));
    static const app::MessageTable korean =
        app::MessageTable::Parse(Bytes(kUpdateMessagesKorean, kUpdateMessagesKorean_size));
    // The pointers refer to the function-local statics above, which live until the program ends.
    static const app::CatalogueTables tables {&english, &korean};
    return tables;
}

}  // namespace update
