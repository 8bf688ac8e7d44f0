// The registry of compiled functions and the name records, for the program's start-up, the
// data-file writer and tests; game code never needs it.
#pragma once

#include "Code_Function.h"
#include "Facade.h"

#include <cstdint>
#include <vector>

namespace txl {

// The compiled functions in code-index order (sorted by name, so the order never depends on
// the order of static initialisation), the name records, and the code index of a name (-1).
const std::vector<CompiledFunctionEntry>& CompiledFunctions();
int32_t CodeIndexOf(const char* exportedName);
const std::vector<VariableNameRecord*>& VariableRecords();  // without the null end
const std::vector<FunctionNameRecord*>& FunctionRecords();

// Hands the registry and the name records to the runner (g_CompiledCode and the loader's
// compiled-code service), and wraps the script preparation step so the game refuses to run
// while a name is unresolved.
void Install();
// False, listing each unresolved name on the console, while any record has no id.
bool CheckNames();

}  // namespace txl
