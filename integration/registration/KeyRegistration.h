#pragma once
#include <QString>

#include "integration/registration/FileLedger.h"
#include "integration/registration/Manifest.h"

namespace integration {

// The key that the job window keeps "exit after complete" in. The window
// opens it and never creates it, so the registration does, with "AutoExit"
// off; a value the user already has is kept.
inline constexpr char AUTO_EXIT_KEY[] = "AppID\\Sealbrook.DLL";
inline constexpr char AUTO_EXIT_VALUE[] = "AutoExit";

bool RegisterKey(FileLedger& ledger, Manifest& manifest, QString* error);

// Deletes the key when the registration made it, and the store's file when
// the registration made that and nothing else is left in it.
void UnregisterKey(const Manifest::Key& record);

}  // namespace integration
