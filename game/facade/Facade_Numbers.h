// The runtime's number rules as the façade's own operations apply them in line (the library's
// side only: game code never includes this).
#pragma once

#include "Code_Main.h"

namespace txl {

// A number or a bool: against a number or bool constant the runtime compares it as a real (a
// bool holds 1 or 0).
[[gnu::always_inline]] inline bool ComparesAsReal(const RValue* v) { return v->kind == KIND_NUMBER || v->kind == KIND_BOOL; }

}  // namespace txl
