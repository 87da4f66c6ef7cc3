#include "SealbrookEx/LegacyUpgradeOffer.h"

#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/UpgradeFiles.h"
#include "engine/window/SecretString.h"

engine::JobResult DecryptAndOfferUpgrade(engine::JobWindow& window, const std::vector<engine::JobInput>& inputs,
                                         engine::JobOptions options) {
    // The password the decryption took, after any retry.
    engine::SecretString kept;
    options.keepPassword = &kept;
    std::vector<std::string> legacy;
    const engine::LegacyContainerNotice previous = options.legacyContainerOpened;
    options.legacyContainerOpened = [&legacy, &previous](const std::string& path) {
        legacy.push_back(path);
        if (previous) previous(path);
    };
    const engine::JobResult decrypted = engine::DecryptFiles(window, inputs, options);
    options.legacyContainerOpened = previous;
    options.keepPassword = nullptr;
    if (legacy.empty() || decrypted.cancelled || window.cancelRequested.IsSet() ||
        !window.AskUpgradeLegacy(static_cast<int>(legacy.size()))) {
        kept.Wipe();
        return decrypted;
    }
    window.password.Assign(kept.View());
    kept.Wipe();
    window.StartFollowUpJob(legacy);
    return engine::UpgradeFiles(window, legacy, options);
}
