// The green spiny the green cloud rider throws: its corpse is its own sprite, it walks on at no
// more than 1 once on the ground, and goes when more than 16 pixels out of view. Stomp reactions
// and knocks are the enemy parent's.
#include "Spinies_Shared.h"

using namespace walkers;

namespace {
constexpr double kTopWalk = 1;
}  // namespace

TXL_EVENT(obj_spiny_green, Create_0) { SpinyCreate(self, self.sprite_index); }

TXL_EVENT(obj_spiny_green, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self.gravity == 0 && bi::abs(self.hspeed) > kTopWalk) self.hspeed = self.hspeed > 0 ? kTopWalk : -kTopWalk;
    L(3); RemoveOutsideView(self);
}

TXL_EVENT(obj_spiny_green, Draw_0) { CommonDraw(self); }
