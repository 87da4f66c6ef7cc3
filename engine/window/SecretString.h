#pragma once
#include <cstddef>
#include <string_view>

namespace engine {

// A password held by the window until the job has hashed it, in memory that
// core dumps leave out (locked where the limit allows). Its bytes are wiped
// when it is emptied, reassigned or destroyed; it cannot be copied, so no
// stray copy outlives the wipe.
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string_view text) { Assign(text); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    ~SecretString() { Release(); }

    // Throws std::bad_alloc without memory; the old text is wiped either way.
    void Assign(std::string_view text);
    // Zeroes the bytes and leaves the text empty (length 0).
    void Wipe();

    std::string_view View() const { return {bytes_ == nullptr ? "" : bytes_, size_}; }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

private:
    void Release();

    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
