/*
 * Gives bodies to the one-statement operations that the benchmark loops call, kept in a separate
 * translation unit from those loops. The define has to come before the include, because the
 * header's name macros are expanded there.
 */
#define TXL_NAMES_DEFINE  // this program's names are defined here
#include "FacadeBenchGame.h"

TXL_SCRIPT(scr_bench_add) { return argument[0]; }

namespace facade_bench {

Value BuiltinCall(const Value& a) { return bi::abs(a); }
Value BuiltinCallThreeArguments(const Value& a, const Value& b, const Value& c) { return bi::max({a, b, c}); }
Value ChainedBuiltinCall(const Value& a) { return bi::abs(bi::abs(a)); }
Value BuiltinResultsSum(const Value& a, const Value& b) { return bi::abs(a) + bi::abs(b); }
Value ScriptCall(const Value& a) { return scr::scr_bench_add(a); }
Value UserVariableRead(txl::Instance self) { return self[v::hp]; }
void FieldUpdate(txl::Instance self) { self.x += 1; }
bool OutOfRoom(txl::Instance self) { return self.x < 0 || self.x > 320 - 16 || self.y < 0 || self.y > 240 - 16; }

}  // namespace facade_bench
