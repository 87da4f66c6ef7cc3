#pragma once
// A broken promise in a fuzz target: say which one and where, then abort.
// libFuzzer reports the abort as a crash and keeps the input; the replay
// tests of the normal suite fail on it the same way.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line, const std::string& detail = {}) {
    std::fprintf(stderr, "%s:%d: promise broken: %s%s%s\n", file, line, condition, detail.empty() ? "" : " -- ",
                 detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzzsupport::Fail(#condition, __FILE__, __LINE__))

// As FUZZ_CHECK, with a text that explains the failure (built only then).
#define FUZZ_CHECK_MSG(condition, detail) \
    ((condition) ? static_cast<void>(0) : ::fuzzsupport::Fail(#condition, __FILE__, __LINE__, (detail)))
