// sealbrook-open: started by file managers that can only hand over URIs
// safely (Nemo quotes them, and a URI holds no quote or backslash). Turns
// each local "file:" URI into its path and replaces itself with SealbrookEx
// from its own folder:
//
//   sealbrook-open SWITCH URI...   ->   SealbrookEx SWITCH PATH...
//
// No shell is involved; every path stays one argument. A URI that names no
// local file is passed on as it is, so SealbrookEx reports it like any
// other input it cannot open.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "integration/launcher/FileUri.h"
#include "platform/Paths.h"

namespace {

std::string OwnFolder() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    return platform::RemoveFileSpec(std::string(buffer.data(), static_cast<std::size_t>(n)));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "sealbrook-open: cannot find its own folder\n");
        return 127;
    }
    const std::string program = platform::AddTrailingSeparator(folder) + "SealbrookEx";

    std::vector<std::string> args;
    args.push_back(program);
    if (argc > 1) args.emplace_back(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const auto path = integration::LocalPathFromUri(argv[i]);
        args.push_back(path ? *path : std::string(argv[i]));
    }

    std::vector<char*> execArgs;
    for (auto& a : args) execArgs.push_back(a.data());
    execArgs.push_back(nullptr);
    ::execv(program.c_str(), execArgs.data());
    std::fprintf(stderr, "sealbrook-open: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
