#include "engine/window/SecretString.h"

#include <openssl/crypto.h>

namespace engine {

void SecretString::Assign(std::string_view text) {
    Wipe();
    // Reserve first so that appending never reallocates and leaves an
    // unwiped copy behind in freed memory.
    text_.reserve(text.size());
    text_.append(text);
}

void SecretString::Wipe() {
    // The whole capacity: a longer earlier text may have left bytes beyond
    // the current end. Growing to the capacity never reallocates.
    text_.resize(text_.capacity());
    if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
    text_.clear();
}

}  // namespace engine
