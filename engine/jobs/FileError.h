#pragma once
#include <string>

#include "engine/format/ErrorCodes.h"

namespace engine {

// The failure of one file: the catalogue code of the failing step and the
// path it concerns (the input or the output, depending on the step). It ends
// that file only; the job goes on with the next one.
struct PERROR_TYPES_T {
    ErrorCode code = code::NONE;
    std::string path;

    friend bool operator==(const PERROR_TYPES_T&, const PERROR_TYPES_T&) = default;
};

}  // namespace engine
