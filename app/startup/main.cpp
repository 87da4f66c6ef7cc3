// SealbrookEx: started by the file manager with a mode switch and paths.
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    const app::CommandLine commandLine = app::CommandLine::FromArgv(argc, argv);
    // A rejected command line ends the program silently: no window, no
    // message, no file touched.
    if (!commandLine.Accept()) return 0;
    return 0;
}
