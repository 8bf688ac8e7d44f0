// A script error as game code catches it: `try { ... } catch (const txl::ScriptError& e)`, as
// script code's try and catch, `e.GetValue()` being the caught value.
#pragma once

#include "Code_ABI.h"

namespace txl {
using ScriptError = abi::ScriptError;
}  // namespace txl
