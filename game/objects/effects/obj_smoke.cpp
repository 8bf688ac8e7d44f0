// The general puff of smoke: plays once and goes; the fast smoke sprite plays at 0.5.
#include "Effects_Shared.h"

namespace {
constexpr int kFastSmoke = 1356;
}  // namespace

TXL_EVENT(obj_smoke, Create_0) { L(1); self.image_speed = 0.2; }

// Every step, so a sprite set after creation gets its speed from the next step.
TXL_EVENT(obj_smoke, Step_0) {
    L(1); if (self.sprite_index == kFastSmoke) self.image_speed = 0.5;
}

TXL_EVENT(obj_smoke, Other_7) { L(1); bi::instance_destroy(); }
