#include "Needs.h"

namespace {
std::vector<NeedsCheck>& Tables() {
    static std::vector<NeedsCheck> tables;
    return tables;
}
}  // namespace

bool Needs_Register(NeedsCheck check) {
    Tables().push_back(check);
    return true;
}

size_t Needs_TableCount() { return Tables().size(); }

std::vector<std::string> Needs_Missing() {
    std::vector<std::string> missing;
    for (NeedsCheck check : Tables())
        check(
            [](const char* label, const char* need, void* user) {
                static_cast<std::vector<std::string>*>(user)->push_back(std::string(label) + " " + need);
            },
            &missing);
    return missing;
}
