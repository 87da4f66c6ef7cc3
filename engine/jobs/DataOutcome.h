#pragma once
#include <string>

#include "engine/jobs/FileError.h"

namespace engine {

// What became of the data part of one file.
struct DataOutcome {
    // Kept: the file needs no work; nothing is written and it counts as
    // complete.
    enum Kind { Completed, Failed, Cancelled, Kept } kind = Completed;
    PERROR_TYPES_T error;

    static DataOutcome Fail(ErrorCode code, const std::string& path) { return {Failed, {code, path}}; }
};

}  // namespace engine
