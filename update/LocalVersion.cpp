/*
 * Turns the fixed file version of a PE image into the local fields of a VersionCheck: a dotted
 * string for display and a number, built from the parts written together, for comparison with the
 * remote number.
 */
#include "update/LocalVersion.h"

#include "update/PeVersion.h"

namespace update {

int ReadLocalVersion(const std::string& path, VersionCheck& check) {
    if (path.empty()) return 0;
    const update::PeVersionResult result = update::ReadPeFileVersion(path);
    // On any failure `check` is left untouched, so both local fields keep their defaults.
    if (!result.ok()) return 0;
    const auto parts = result.version.Parts();
    std::string dotted;
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) dotted += '.';
        dotted += std::to_string(parts[i]);
        joined += std::to_string(parts[i]);
    }
    check.localVersion = dotted;
    // Parts of more than one digit run together: 2.4.10.0 gives 24100.
    check.localNumber = ReadDecimalNumber(joined);
    return 1;
}

}  // namespace update
