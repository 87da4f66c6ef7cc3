#pragma once
#include <QString>
#include <QStringList>

#include "integration/registration/Layout.h"

namespace integration {

struct Outcome {
    bool ok = false;
    QStringList notes;  // what was done, and what was left alone
    QString error;      // why it failed; nothing of the attempt is left
};

// The per-user registration: Nautilus scripts, Thunar actions, the key
// store's key, and, when this session's desktop cannot see the
// installation's data folder, the user's own copies of the shared data
// files with their databases. A record of all of it lets Unregister take
// away exactly that.
class Registration {
public:
    explicit Registration(UserFolders folders) : folders_(std::move(folders)) {}

    QString ManifestPath() const;

    // Registers anew; an earlier registration is removed first.
    Outcome Register(const Installation& installation, bool korean);
    Outcome Unregister();

private:
    // `finally`: a removal the user asked for (the Nautilus scripts folder
    // stays, a running Thunar is told); otherwise a clean slate for a new
    // registration.
    Outcome RemoveRegistration(bool finally);

    UserFolders folders_;
};

}  // namespace integration
