#pragma once
// A private scratch folder for a fuzz target, on a memory-backed file
// system when there is one, removed with everything in it at exit.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fuzzsupport {

class Sandbox {
public:
    // <base>/sealbrook-fuzz-<name>-XXXXXX, where base is $SEALBROOK_FUZZ_WORK,
    // else /dev/shm, else the temporary folder. Aborts when it cannot be made:
    // a fuzz target without its folder would test nothing.
    explicit Sandbox(const std::string& name);
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox();

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

    // Every entry of the folder (hidden ones too), sorted by name.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

[[nodiscard]] bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

}  // namespace fuzzsupport
