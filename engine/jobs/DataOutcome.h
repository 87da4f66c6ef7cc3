#pragma once
#include <string>

#include "engine/jobs/FileError.h"

namespace engine {

// What became of the data part of one file.
struct DataOutcome {
    enum Kind { Completed, Failed, Cancelled } kind = Completed;
    PERROR_TYPES_T error;

    static DataOutcome Fail(ErrorCode code, const std::string& path) { return {Failed, {code, path}}; }
};

}  // namespace engine
