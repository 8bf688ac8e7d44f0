// The end-to-end test game's objects as its data file lists them: each object with the events
// its compiled functions define, found by their exported names in the registry of compiled
// functions (so a code entry's row, which is its code index, follows the registry too).
#pragma once

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>

#include "Facade_Registry.h"
#include "ObjectChunk.h"

namespace e2e_game {

// "<Event>_<n>" after an object's prefix, as the exported names spell events.
inline bool ParseEvent(const std::string& rest, datafile::ObjectEvent* out) {
    static const std::pair<const char*, int32_t> kTypes[] = {{"Create", 0}, {"Destroy", 1}, {"Alarm", 2}, {"Step", 3},
                                                             {"Other", 7},  {"Draw", 8},   {"CleanUp", 12}};
    size_t underscore = rest.rfind('_');
    if (underscore == std::string::npos) return false;
    for (const auto& [word, type] : kTypes)
        if (rest.compare(0, underscore, word) == 0 && std::strlen(word) == underscore) {
            out->type = type;
            out->subevent = std::atoi(rest.c_str() + underscore + 1);
            return true;
        }
    return false;
}

inline datafile::ObjectEntry Object(const std::string& name) {
    const std::vector<CompiledFunctionEntry>& functions = txl::CompiledFunctions();
    datafile::ObjectEntry e;
    e.name = name;
    const std::string prefix = "txl_Object_" + name + "_";
    for (size_t i = 0; i < functions.size(); ++i) {
        std::string exported = functions[i].name;
        datafile::ObjectEvent event;
        if (exported.compare(0, prefix.size(), prefix) != 0 || !ParseEvent(exported.substr(prefix.size()), &event))
            continue;
        event.code_index = int32_t(i);
        e.events.push_back(event);
    }
    return e;
}

}  // namespace e2e_game
