#pragma once
#include <string>
#include <string_view>

namespace engine {

// A password held by the window until the job has hashed it. Its bytes are
// wiped when it is emptied, reassigned or destroyed; it cannot be copied, so
// no stray copy outlives the wipe.
class SecretString {
public:
    SecretString() = default;
    explicit SecretString(std::string_view text) { Assign(text); }
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;
    ~SecretString() { Wipe(); }

    void Assign(std::string_view text);
    // Zeroes the bytes and leaves the text empty (length 0).
    void Wipe();

    std::string_view View() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }

private:
    std::string text_;
};

}  // namespace engine
