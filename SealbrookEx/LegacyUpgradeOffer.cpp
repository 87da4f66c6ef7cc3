#include "SealbrookEx/LegacyUpgradeOffer.h"

#include "engine/jobs/DecryptFiles.h"
#include "engine/jobs/UpgradeFiles.h"
#include "engine/window/SecretString.h"

engine::JobResult DecryptAndOfferUpgrade(engine::JobWindow& window, const std::vector<engine::JobInput>& inputs,
                                         engine::JobOptions options) {
    engine::SecretString kept(window.password.View());
    std::vector<std::string> legacy;
    const engine::LegacyContainerNotice previous = options.legacyContainerOpened;
    options.legacyContainerOpened = [&legacy, &previous](const std::string& path) {
        legacy.push_back(path);
        if (previous) previous(path);
    };
    const engine::JobResult decrypted = engine::DecryptFiles(window, inputs, options);
    options.legacyContainerOpened = previous;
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
