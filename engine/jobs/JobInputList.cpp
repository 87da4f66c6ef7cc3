#include "engine/jobs/JobInputList.h"

#include <algorithm>

namespace engine {

std::vector<JobInput> NamedInputs(const std::vector<std::string>& inputs) {
    std::vector<JobInput> rows;
    rows.reserve(inputs.size());
    for (const std::string& input : inputs) {
        JobInput row;
        row.path = input;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<JobInput> ListJobInputs(JobWindow& window, const std::vector<std::string>& inputs, const WalkRules& rules,
                                    WalkCounts& counts, std::size_t batch) {
    if (std::none_of(inputs.begin(), inputs.end(), IsRealFolder)) return NamedInputs(inputs);

    std::vector<JobInput> rows;
    std::vector<InputRow> pending;
    pending.reserve(batch);
    window.ReplaceRows();
    ExpandInputs(
        inputs, rules,
        [&](JobInput&& input) {
        pending.push_back({std::string(input.ShownName()), input.size});
        rows.push_back(std::move(input));
        if (pending.size() >= batch) {
            window.AppendRows(pending);
            pending.clear();
        }
        },
        counts);
    if (!pending.empty()) window.AppendRows(pending);
    if (counts.skippedContainers > 0) window.ReportSkippedContainers(counts.skippedContainers);
    return rows;
}

}  // namespace engine
