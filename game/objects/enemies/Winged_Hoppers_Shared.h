// What the hopping winged shell walkers share with their wave-flying yellow kin: the hop off the
// ground, the shell dropped on its back when they are knocked over, and the wing sprite drawn in
// front of the yellow ones' body.
#pragma once

#include "Winged_Shells_Shared.h"
#include "../shells/Shells_Shared.h"

namespace enemies {
constexpr double kHopLand = -4, kHopWater = -2, kHighHopLand = -6, kHighHopWater = -3;

// Standing on the ground it leaves it at once, a pixel up so the landing does not stop the hop.
inline void HopOffTheGround(txl::Instance self, double land, double water) {
    L(2); if (self.gravity == 0) {
              self.y -= 1;
              self.vspeed = Value(self[v::swimming]).Truthy() ? water : land;
          }
}

// Stomped: the wings go and the walker of its colour goes on at its speed, still if it had none
// yet (its own first decision then starts it).
inline void WingedShellStompedAtItsSpeed(txl::Instance self, int32_t walker) {
    L(1); WingPuff(self, false);
    L(2); const Value walking = scr::instance_create({self.x, self.y, walker});
          txl::Of(walking).hspeed = self.hspeed;
    L(3); bi::instance_destroy();
}

// Knocked over: a puff, then the shell of its colour on its back with the walker inside, thrown
// up and away from the attacker unless the mount's tongue holds it.
inline void WingedShellKnocked(txl::Instance self, txl::Instance attacker, int shellSprite) {
    L(1); WingPuff(self, false);
    L(2); shells::Knocked(self, attacker, shellSprite);
}

// The yellow ones: the body first, the wing over it, both a pixel low and mirrored by the facing.
inline void WingOverBodyDraw(txl::Instance self) {
    L(2); walkers::CommonDraw(self);
    L(3); bi::draw_sprite_ext({kWingSprite, self[v::anim], bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1,
                               0, kWhite, 1});
}
}  // namespace enemies
