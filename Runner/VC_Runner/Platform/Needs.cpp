/*
 * Collects the checks that tables register and runs them on request to list the needs left empty.
 */
#include "Needs.h"

#include <algorithm>

namespace {
struct Table {
    const char* label;
    NeedsCheck check;
};
// Built on the first call, so static initialisers of other source files can register whatever
// order they run in.
std::vector<Table>& Tables() {
    static std::vector<Table> tables;
    return tables;
}
}  // namespace

bool Needs_Register(const char* label, NeedsCheck check) {
    Tables().push_back({label, check});
    return true;
}

std::vector<std::string> Needs_TableLabels() {
    std::vector<std::string> labels;
    for (const Table& table : Tables()) labels.emplace_back(table.label);
    std::sort(labels.begin(), labels.end());
    return labels;
}

std::vector<std::string> Needs_Missing() {
    std::vector<std::string> missing;
    // The lambda captures nothing, which lets it convert to the plain NeedsMissing pointer; the
    // result vector travels through user.
    for (const Table& table : Tables())
        table.check(
            [](const char* label, const char* need, void* user) {
                static_cast<std::vector<std::string>*>(user)->push_back(std::string(label) + " " + need);
            },
            &missing);
    return missing;
}
