// The façade side of facade_bench: each function is one statement of an event, compiled as game
// code is (tolvane_game_sources), called from the optimised benchmark loop.
#pragma once

#include "Facade.h"

TXL_DEFINE_VARIABLE(hp)
TXL_DEFINE_BUILTIN(abs)
TXL_DEFINE_BUILTIN(max)
TXL_DECLARE_SCRIPT(scr_bench_add)

namespace facade_bench {

Value BuiltinCall(const Value& a);                                        // bi::abs(a)
Value BuiltinCallThreeArguments(const Value& a, const Value& b, const Value& c);  // bi::max({a, b, c})
Value ChainedBuiltinCall(const Value& a);                                 // bi::abs(bi::abs(a))
Value BuiltinResultsSum(const Value& a, const Value& b);                  // bi::abs(a) + bi::abs(b)
Value ScriptCall(const Value& a);                                         // scr::scr_bench_add(a)
Value UserVariableRead(txl::Instance self);                               // self[v::hp]
void FieldUpdate(txl::Instance self);                                     // self.x += 1
bool OutOfRoom(txl::Instance self);  // self.x < 0 || self.x > 304 || self.y < 0 || self.y > 224

}  // namespace facade_bench
