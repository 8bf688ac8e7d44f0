// What the cannons share: the shot's order (no player: look again next step; else the sound, the
// projectile, the next shot in 180 steps), the plain cannon's attachment test, its drawing of the
// barrel and base, and the solid block a block cannon makes of itself.
#pragma once

#include "Enemies_Shared.h"

namespace cannons {
using enemies::kWhite;

constexpr int kShotSound = 46, kPuffSprite = 1313, kRedBall = 310;
constexpr int kFirstShot = 90, kShotEvery = 180;
constexpr int kAttachmentTest = 0;
// The plain cannon's bases: on a floor, under a ceiling, on a wall to its right, to its left.
constexpr int kFloorBase = 8, kCeilingBase = 9, kRightWallBase = 10, kLeftWallBase = 11;
constexpr double kBarrelStep = 45;

// Alarm 0: without a player the shot waits a step; with one, the sound first, then what `fire`
// makes, and the next shot 180 steps on (unless something else arms it: `rearm` false).
template <class Fire>
inline void Shot(txl::Instance self, Fire fire, bool rearm = true) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); scr::audio_stop_play_sound({kShotSound, 0, false});
    L(3); fire();
    L(4); if (rearm) self.alarm[0] = kShotEvery;
}

// A ball at (x, y) flying `way` degrees at `speed`; its Create (and its puff) comes first.
inline Value Ball(txl::Instance self, const Value& x, const Value& y, const Value& way, double speed) {
    const Value ball = scr::instance_create({x, y, obj::obj_cannon_ball});
    TXL_WITH(ball) bi::motion_set({way, speed});
    return ball;
}

// The plain cannon's Create: facing right, first shot in 90, the attachment test, then its own
// block (after the test, so the test never finds it).
inline void BlockCannonCreate(txl::Instance self) {
    L(1); self[v::direct] = 0;
    L(2); self.alarm[0] = kFirstShot;
    L(3); self[v::u] = 0;
          self[v::d] = 0;
          self[v::l] = 0;
          self[v::r] = 0;
    L(4); bi::event_user(kAttachmentTest);
    L(5); scr::instance_create({self.x, self.y, obj::obj_solid});
}

// User event 0: a floor below (any semisolid), a ceiling above; only with neither, the walls.
inline void AttachmentTest(txl::Instance self) {
    L(1); if (bi::place_meeting({self.x, self.y + 1, obj::obj_semisolid}).Truthy()) self[v::d] = 1;
    L(2); if (bi::place_meeting({self.x, self.y - 1, obj::obj_solid}).Truthy()) self[v::u] = 1;
    L(3); if (self[v::d] == 0 && self[v::u] == 0) {
              if (bi::place_meeting({self.x - 1, self.y, obj::obj_solid}).Truthy()) self[v::l] = 1;
              if (bi::place_meeting({self.x + 1, self.y, obj::obj_solid}).Truthy()) self[v::r] = 1;
          }
}

// The barrel of its direction, then over it the base of the first flag set: floor, ceiling, right
// wall, left wall (the right wall wins over the left, though the test finds the left first).
inline void BlockCannonDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self[v::direct] / kBarrelStep, self.x, self.y, 1, 1, 0, kWhite, 1});
    L(2); int base = -1;
          if (self[v::d] == 1) base = kFloorBase;
          else if (self[v::u] == 1) base = kCeilingBase;
          else if (self[v::r] == 1) base = kRightWallBase;
          else if (self[v::l] == 1) base = kLeftWallBase;
          if (base >= 0) bi::draw_sprite({self.sprite_index, base, self.x, self.y});
}

// The plain cannon's muzzle: 8 pixels along its barrel from its middle (x + 8, y + 8).
inline Value MuzzleX(txl::Instance self) { return self.x + 8 + bi::lengthdir_x({8, self[v::direct]}); }
inline Value MuzzleY(txl::Instance self) { return self.y + 8 + bi::lengthdir_y({8, self[v::direct]}); }
}  // namespace cannons
