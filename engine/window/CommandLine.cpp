#include "engine/window/CommandLine.h"

#include "platform/Paths.h"

namespace engine {

bool CommandLine::Accept() const {
    if (args_.size() <= 1) return false;  // only the program
    if (args_.size() <= 2) return false;  // a switch and no path
    return platform::PathExists(args_[2]);
}

std::vector<std::string> CommandLine::Inputs() const {
    if (args_.size() <= 2) return {};
    return {args_.begin() + 2, args_.end()};
}

}  // namespace engine
