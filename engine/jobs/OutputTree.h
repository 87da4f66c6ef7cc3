#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// The folders a job creates when it rebuilds a selected folder's tree under
// another output folder. Each missing level is created owner-only while the
// job writes into it, and gets the permission bits of its source folder when
// the job ends (a read-only source folder would refuse the files otherwise).
// Folders that already exist are used as they are and never changed.
class OutputTree {
public:
    // Makes sure `outputRoot + treeFolder` exists ("OUT/" + "Taxes/2025/"),
    // each level made after `sourceRoot + level`. Returns the folder that
    // could not be created, or empty.
    std::string Ensure(const std::string& outputRoot, const std::string& sourceRoot, std::string_view treeFolder);
    // The created folders get their source bits, deepest first.
    void Finish();

private:
    std::set<std::string> present_;
    std::map<std::string, unsigned> created_;  // folder -> its final bits
};

}  // namespace engine
