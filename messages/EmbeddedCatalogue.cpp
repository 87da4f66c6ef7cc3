#include "messages/EmbeddedCatalogue.h"

#include <string_view>

namespace messages {
namespace {

std::string_view View(EmbeddedCatalogue::Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data), bytes.size};
}

}  // namespace

EmbeddedCatalogue::EmbeddedCatalogue(Bytes english, Bytes korean)
    : english_(MessageTable::Parse(View(english))),
      korean_(MessageTable::Parse(View(korean))),
      tables_ {&english_, &korean_} {}

}  // namespace messages
