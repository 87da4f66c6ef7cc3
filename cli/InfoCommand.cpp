#include "cli/InfoCommand.h"

#include "messages/Catalogue.h"
#include "cli/CliTexts.h"
#include "cli/Sealbrook.h"
#include "cli/TerminalWindow.h"

namespace cli {
namespace {

// The length of the UTF-8 sequence at `i`, or 0 when it is not one.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (length == 2 && lead < 0xC2) return 0;
    if (length == 3 && ((lead == 0xE0 && byte(i + 1) < 0xA0) || (lead == 0xED && byte(i + 1) >= 0xA0))) return 0;
    if (length == 4 && ((lead == 0xF0 && byte(i + 1) < 0x90) || lead > 0xF4 || (lead == 0xF4 && byte(i + 1) >= 0x90)))
        return 0;
    return length;
}

std::string SizeText(const engine::ContainerInfo& info) {
    if (info.PlainSizeExact()) return std::to_string(info.plainSizeMin);
    return CliMessage(text::SIZE_RANGE, std::to_string(info.plainSizeMin), std::to_string(info.plainSizeMax));
}

// Legacy: the low four bits of the version byte, 2 or 3.
int FormatNumber(const engine::ContainerInfo& info) {
    if (info.version == engine::FormatVersion::Legacy) return info.versionByte & engine::FORMAT_VERSION_MASK;
    return static_cast<int>(info.version);
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string InfoJson(const std::string& path, engine::ErrorCode error, const engine::ContainerInfo& info) {
    std::string json = "{\"file\":" + JsonString(path);
    if (error != engine::code::NONE) {
        return json + ",\"error\":" + std::to_string(error) +
               ",\"message\":" + JsonString(OneLine(messages::LoadMessage(error))) + "}";
    }
    json += ",\"format\":" + std::to_string(FormatNumber(info));
    json += ",\"versionByte\":" + std::to_string(info.versionByte);
    if (info.version == engine::FormatVersion::Legacy) {
        json += ",\"kdf\":null,\"kdfCost\":null";
    } else {
        json += ",\"kdf\":\"scrypt\",\"kdfCost\":" + std::to_string(info.kdfCost);
    }
    json += ",\"containerSize\":" + std::to_string(info.containerSize);
    json += ",\"plainSizeMin\":" + std::to_string(info.plainSizeMin);
    json += ",\"plainSizeMax\":" + std::to_string(info.plainSizeMax);
    json += std::string(",\"opensWithoutPassword\":") + (info.OpensWithoutPassword() ? "true" : "false");
    return json + "}";
}

int RunInfo(const std::vector<std::string>& files, bool json, std::FILE* out, std::FILE* err) {
    int status = EXIT_ALL_COMPLETED;
    for (const std::string& path : files) {
        engine::ContainerInfo info;
        const engine::ErrorCode error = engine::ReadContainerInfo(path, info);
        if (error != engine::code::NONE) status = EXIT_FILE_FAILED;
        if (json) {
            std::fprintf(out, "%s\n", InfoJson(path, error, info).c_str());
            continue;
        }
        if (error != engine::code::NONE) {
            std::fprintf(err, "%s\n", FailureLine({error, path}).c_str());
            continue;
        }
        const std::string shown = PrintablePath(path);
        if (info.OpensWithoutPassword()) {
            std::fprintf(out, "%s\n%s\n",
                         CliMessage(text::INFO_LEGACY, shown, FormatNumber(info), SizeText(info)).c_str(),
                         CliMessage(text::LEGACY_EXPOSED).c_str());
        } else {
            std::fprintf(out, "%s\n",
                         CliMessage(text::INFO_KEYED, shown, FormatNumber(info), static_cast<int>(info.kdfCost),
                                    SizeText(info))
                             .c_str());
        }
    }
    std::fflush(out);
    std::fflush(err);
    return status;
}

}  // namespace cli
