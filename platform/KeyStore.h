#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A small per-user key store in place of the registry: one INI file with one
// section per key path ("[AppID\Sealbrook.DLL]") and "Name=Value" lines. A
// key exists when its section exists; a DWORD value is stored as a decimal
// number. Opening never creates anything: the keys belong to whoever
// registered them (the file-manager integration).
class KeyStore {
public:
    // $XDG_CONFIG_HOME/sealbrook/registry.ini, or ~/.config/sealbrook/registry.ini.
    static std::string DefaultPath();

    explicit KeyStore(std::string path = DefaultPath()) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    // Whether the key exists (the file is there and has the section).
    bool KeyExists(std::string_view key) const;

    // The DWORD value of an existing key; nullopt when the key or the value
    // is missing or the value is not a number of 32 bits.
    std::optional<std::uint32_t> QueryDword(std::string_view key, std::string_view name) const;

    // Writes a DWORD value into an existing key. False, and nothing written,
    // when the key does not exist or the file cannot be replaced.
    bool SetDword(std::string_view key, std::string_view name, std::uint32_t value) const;

    // For the integration's registration: creates the key (and the file and
    // its folder) when missing, and removes a key with all its values.
    bool CreateKey(std::string_view key) const;
    bool DeleteKey(std::string_view key) const;

private:
    std::string path_;
};

}  // namespace platform
