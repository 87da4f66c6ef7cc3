#pragma once
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class Command { Encrypt, Decrypt, Help, Upgrade, Verify, Info, Version };
enum class OverwritePolicy { Ask, Yes, No };

struct CliOptions {
    Command command = Command::Help;
    std::vector<std::string> files;
    std::optional<std::string> outputDir;
    std::optional<std::string> passwordFile;  // "-" = standard input
    OverwritePolicy overwrite = OverwritePolicy::Ask;
    bool mail = false;
    bool quiet = false;
    // encrypt: write legacy containers (they open without the password).
    bool legacyFormat = false;
    // Shell globs for what the walk of a folder among the files leaves out.
    std::vector<std::string> excludes;
    // info: one JSON object a line.
    bool json = false;
};

struct ParseResult {
    CliOptions options;
    std::string error;  // empty: the arguments are fine
};

// Reads the arguments after the program name. "--help" anywhere, or no
// arguments at all, asks for the help text; "--version" before "--", the
// version. "--" ends the options.
ParseResult ParseArguments(const std::vector<std::string>& args);

}  // namespace cli
