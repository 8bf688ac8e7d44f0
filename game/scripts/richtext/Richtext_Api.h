// What the public-call files share: binding a table of the library's functions to global names,
// as each script asset's global body does.
#pragma once

#include "Facade.h"

#include <cstddef>

namespace rt {

// Not const: the name records are resolved in place at start-up.
struct GlobalCall {
    txl::VariableName name;
    ScriptFunction function;
};

template <size_t N>
void BindGlobalCalls(txl::Instance global, const GlobalCall (&calls)[N]) {
    for (const GlobalCall& c : calls) global[c.name] = txl::Method(c.function, global);
}

}  // namespace rt
