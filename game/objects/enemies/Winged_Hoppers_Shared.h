// What the hopping winged shell walkers share with their wave-flying yellow kin and the big and
// classic ones: the hop off the ground, the stomp that keeps their speed, the shell dropped on its
// back when they are knocked over, and the wing sprite drawn in front of the body.
#pragma once

#include "Winged_Shells_Shared.h"
#include "../shells/Shells_Shared.h"

namespace enemies {
constexpr double kHopLand = -4, kHopWater = -2, kHighHopLand = -6, kHighHopWater = -3;

// Standing on the ground it leaves it at once, a pixel up unless told not to (the big ones take
// their hop from where they stand).
inline void HopOffTheGround(txl::Instance self, double land, double water, bool lift = true) {
    L(2); if (self.gravity == 0) {
              if (lift) self.y -= 1;
              self.vspeed = Value(self[v::swimming]).Truthy() ? water : land;
          }
}

// Stomped: the walker of its colour goes on at the speed given (its own, still if it had none
// yet: its own first decision then starts it); the wings puff away where they are drawn so.
inline void WalkerReplaces(txl::Instance self, int32_t walker, const Value& speed) {
    L(1); const Value walking = scr::instance_create({self.x, self.y, walker});
    L(2); txl::Of(walking).hspeed = speed;
    L(3); bi::instance_destroy();
}
inline void WingedShellStompedAtItsSpeed(txl::Instance self, int32_t walker) {
    L(1); WingPuff(self, false);
    L(2); WalkerReplaces(self, walker, self.hspeed);
}

// Knocked over: a puff, then the shell of its colour on its back with the walker inside, thrown
// up and away from the attacker unless the mount's tongue holds it.
inline void WingedShellKnocked(txl::Instance self, txl::Instance attacker, int shellSprite) {
    L(1); WingPuff(self, false);
    L(2); shells::Knocked(self, attacker, shellSprite);
}

// The yellow and classic ones: the body first, the wing over it, both a pixel low and mirrored by
// the facing; the big ones' wing is twice the size, 16 pixels higher.
inline void WingOverBodyDraw(txl::Instance self, double wingScale = 1, double wingDrop = 1) {
    L(2); walkers::CommonDraw(self);
    L(3); bi::draw_sprite_ext({kWingSprite, self[v::anim], bi::round(self.x), bi::round(self.y) + wingDrop,
                               wingScale * self[v::xscale], wingScale, 0, kWhite, 1});
}

// The flags of the big and classic ones, after their parent's.
inline void PlainWingedCreate(txl::Instance self, int edible, int deathSprite, bool patrols) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = edible;
          self[v::deathsprite] = deathSprite;
          if (patrols) self[v::dir] = -1;
          self[v::anim] = 0;
          self.image_speed = 0.15;
          self.alarm[10] = 2;
}

// The patrollers' first decision: the bob starts downward and the way is toward the first player.
inline void PatrolStart(txl::Instance self) {
    L(1); self.vspeed = 0.5;
    L(2); self[v::dir] = DirToFirstPlayer(self);
}
}  // namespace enemies
