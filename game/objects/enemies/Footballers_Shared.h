// What the charging footballer and its children share: the unhurt test that keeps a child's own
// behaviour, the wall stop, the swim zone at the top edge, and the throwers' wind-up and throw.
#pragma once

#include "Enemies_Shared.h"

namespace footballers {
using enemies::kWhite;

constexpr int kVerticalMove = 4, kFacing = 8;
constexpr int kHurtSprite = 342, kJumpSprite = 343;
// Thrown things leave this far in front of the thrower.
constexpr double kAhead = 18;
constexpr int kWindUpFor = 30;

// Never hurt by a stomp: a child keeps its own behaviour; hurt once, it is a charging footballer.
inline bool Unhurt(txl::Instance self) { return self[v::hp] == 3; }

inline Value Ahead(txl::Instance self, double distance) { return self.x + distance * bi::sign(self[v::xscale]); }

// A column of solid at x, from 4 rows under its top to its bottom row.
inline bool SolidAt(txl::Instance self, const Value& x) {
    return bi::collision_rectangle({x, self.bbox_top + 4, x, self.bbox_bottom - 1, obj::obj_solid, false, false})
        .Truthy();
}

// A wall within this step's travel: the step's sideways motion is taken back, the speed kept.
inline void WallStop(txl::Instance self) {
    if (self.hspeed < 0 && SolidAt(self, self.bbox_left + self.hspeed)) self.x += self[v::xx];
    if (self.hspeed > 0 && SolidAt(self, self.bbox_right + self.hspeed)) self.x -= self[v::xx];
}

// The top edge entering the swim zone stops a fall where it is; leaving it, no longer swimming.
inline void SwimCheck(txl::Instance self) {
    const Value water = bi::collision_rectangle(
        {self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_swim, false, false});
    if (water.Truthy() && !Value(self[v::swimming]).Truthy()) {
        self[v::swimming] = true;
        self.gravity = 0;
        if (self.vspeed > 0) self.vspeed = 0;
    } else if (!water.Truthy() && Value(self[v::swimming]).Truthy()) {
        self[v::swimming] = false;
    }
}

// The passing and digging footballers: they lob what they throw from in front of them, a pixel
// higher, at (hspeed, vspeed) with the sideways speed along their facing.
inline void Lob(txl::Instance self, int32_t object, double hspeed, double vspeed) {
    const Value ball = scr::instance_create({Ahead(self, kAhead), self.y, object});
    txl::Instance made = txl::Of(ball);
    made.hspeed = hspeed * bi::sign(self[v::xscale]);
    made.y -= 1;
    made.vspeed = vspeed;
}

// Alarm 0 of the throwers, the wind-up: hurt, the parent's; no player, again next step; the
// digger shows its digging sprite held at its first frame.
inline void ThrowerWindUp(txl::Instance self, int digSprite = -1) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(3); if (digSprite >= 0) {
              self.sprite_index = digSprite;
              self.image_speed = 0;
              self.image_index = 0;
          }
    L(4); self[v::ready] = 1;
          self.alarm[1] = kWindUpFor;
}

// Their Step: standing in place, turning to the player only while idle.
inline void ThrowerStep(txl::Instance self) {
    L(1); if (!Unhurt(self)) {
              bi::event_inherited();
              return;
          }
    L(2); bi::event_user(kVerticalMove);
    L(3); if (self[v::ready] == 0) bi::event_user(kFacing);
}

// Stomped: whatever throw was under way is dropped for good.
inline void ThrowerStomped(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
          self.alarm[0] = -1;
          self.alarm[1] = -1;
          self.alarm[2] = -1;
}

// The footballer's pose at its rounded place (shifted right by `shake`) one pixel low, mirrored
// about the middle of its picture, which stays over its box: the poses' origins are at their left
// edges, and a mirror about that edge drew a footballer facing left a whole width left of where it
// stands.
inline void FootballerDraw(txl::Instance self, const Value& shake) {
    Value x = bi::round(self.x) + shake;
    if (self[v::xscale] < 0) x += bi::sprite_get_width(self.sprite_index) - bi::sprite_get_xoffset(self.sprite_index) * 2;
    bi::draw_sprite_ext({self.sprite_index, self.image_index, x, bi::round(self.y) + 1, self[v::xscale], 1, 0, kWhite, 1});
}

// Drawn as the parent draws, with what it holds in front of it during the wind-up (x rounded only).
inline void ThrowerDraw(txl::Instance self, int heldSprite) {
    L(1); bi::event_inherited();
    L(2); if (self[v::ready] == 1)
              bi::draw_sprite_ext({heldSprite, 0, bi::round(self.x) + kAhead * bi::sign(self[v::xscale]), self.y + 1,
                                   self[v::xscale], 1, 0, kWhite, 1});
}
}  // namespace footballers
