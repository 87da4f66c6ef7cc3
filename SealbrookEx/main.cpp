// SealbrookEx: started by the file manager with a mode switch and paths.
#include <QCoreApplication>

#include "SealbrookEx/SwitchTable.h"
#include "SealbrookEx/SealbrookExApp.h"
#include "platform/qt/QtTranslations.h"
#include "platform/SecretMemory.h"

int main(int argc, char** argv) {
    // A crash must not leave the password or a key in a core file.
    platform::DisableCoreDumps();
    // A rejected command line ends the program silently: no window, no
    // message, no file touched, and nothing of the desktop started.
    engine::CommandLine commandLine = sealbrookex::ReadCommandLine(argc, argv);
    if (!commandLine.Accept()) return 0;
    // The banner's web view shares its graphics contexts; this has to be set
    // before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CSealbrookExApp application(argc, argv, std::move(commandLine));
    platform::qt::InstallQtTranslations();
    return application.Run();
}
