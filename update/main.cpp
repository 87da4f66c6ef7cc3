// Update: compares the installed version with the published one and offers
// the download page when a newer one exists. Takes no arguments.
#include <cstdlib>

#include "platform/qt/QtTranslations.h"
#include "update/UpdateApp.h"
#include "platform/SecretMemory.h"

int main(int argc, char** argv) {
    // A crash must not leave the password or a key in a core file.
    platform::DisableCoreDumps();
    update::CUpdateApp app(argc, argv);
    platform::qt::InstallQtTranslations();
    // Lets automated runs skip the start-up wait; users never set it.
    if (!qEnvironmentVariableIsEmpty("SEALBROOK_UPDATE_NO_WAIT")) app.SetWaitForTesting([](auto) {});
    return app.InitInstance() ? app.exec() : EXIT_SUCCESS;
}
