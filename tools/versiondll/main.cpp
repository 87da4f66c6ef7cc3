// Writes a resource-only DLL whose version resource carries the given
// version: sb_versiondll OUTPUT A.B.C.D
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "VersionDll.h"

namespace {

bool ParseVersion(std::string_view text, std::array<std::uint16_t, 4>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) {
            if (text.empty() || text.front() != '.') return false;
            text.remove_prefix(1);
        }
        std::uint32_t value = 0;
        std::size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
            if (value > 0xFFFF) return false;
            ++digits;
        }
        if (digits == 0) return false;
        parts[i] = static_cast<std::uint16_t>(value);
        text.remove_prefix(digits);
    }
    return text.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::array<std::uint16_t, 4> parts {};
    if (argc != 3 || !ParseVersion(argv[2], parts)) {
        std::fprintf(stderr, "usage: %s OUTPUT A.B.C.D (each part 0..65535)\n", argc > 0 ? argv[0] : "sb_versiondll");
        return 2;
    }
    const std::string output = argv[1];
    const std::string temporary = output + ".tmp";
    const auto bytes = versiondll::BuildVersionDll(parts);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // Replace the old file only once the new one is complete.
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::perror(output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
