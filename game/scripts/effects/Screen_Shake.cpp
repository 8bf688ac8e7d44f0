// A heavy impact: every camera shakes at full strength and the pad rumbles for 15 steps, on both
// motors (argument0 0 or missing), the left (1), the right (2) or neither (anything else).
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
constexpr double kShake = 7.5;
}  // namespace

TXL_SCRIPT(init_shake) {
    L(1); const Value motors = argument[0].IsUndefined() ? Value(0) : argument[0];
    L(2); TXL_WITH(obj::obj_camera) self[v::shakeValue] = kShake;
    L(3); G[v::vib_val] = 1;
          G[v::vib_dur] = 1 / (kShake * 2);
          G[v::vibcontrol] = motors;
    return Value();
}
TXL_SCRIPT_ASSET(init_shake, init_shake)
