// sealbrook: encrypts and decrypts files from a terminal, with the same jobs
// as the desktop program.
#include <string>
#include <vector>

#include "cli/Sealbrook.h"
#include "platform/SecretMemory.h"

int main(int argc, char** argv) {
    // A crash must not leave the password or a key in a core file.
    platform::DisableCoreDumps();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return cli::RunSealbrook(args);
}
