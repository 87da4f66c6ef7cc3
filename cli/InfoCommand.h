#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "engine/format/ContainerInfo.h"

namespace cli {

// `sealbrook info`: each file's header, read without the password, as a line
// of text (with the exposure of a legacy container stated on a line of its
// own) or as one JSON object a line. A file that is no readable container
// prints its failure line on `err` (as JSON: an object with "error").
// EXIT_ALL_COMPLETED when every file was read, else EXIT_FILE_FAILED.
int RunInfo(const std::vector<std::string>& files, bool json, std::FILE* out = stdout, std::FILE* err = stderr);

// One file as a JSON object (no line break): the header's facts, or the
// failure's code and message when `error` is not NONE.
std::string InfoJson(const std::string& path, engine::ErrorCode error, const engine::ContainerInfo& info);

// A JSON string literal: quotes, backslashes and control characters escaped,
// bytes that are not UTF-8 replaced by U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace cli
