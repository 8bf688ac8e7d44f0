// The magician in the fourth scene: on the hero's signal he takes his casting pose, facing left.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kCastingPose = 757;
}  // namespace

TXL_EVENT(obj_magician_s4, Alarm_0) {
    L(1); self.sprite_index = kCastingPose;
    L(2); self.image_xscale = -1;
}
