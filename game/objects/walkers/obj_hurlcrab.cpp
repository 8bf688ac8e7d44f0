// The rock-throwing crab: faces the player and, every one to three seconds, winds up, hops and
// throws a rock straight ahead, unless the player is right beside it. A placed crab told to walk
// follows the player at half a pixel a step.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kNormalSprite = 9056, kWindUpSprite = 9057, kRemainsSprite = 9058;
constexpr double kBeside = 32, kRockAhead = 11, kRockUp = 7, kRockSpeed = 1.75;
constexpr int kWindUpFor = 30, kWalkAfter = 30;
Value NextThrow() { return 60 + bi::round(bi::random(120)); }
bool Walking(txl::Instance self) { return Value(self[v::walk]).Truthy(); }
bool WallAtEdge(txl::Instance self, const Value& edge) {
    return bi::collision_rectangle({edge + self.hspeed, self.bbox_top + 4, edge + self.hspeed, self.bbox_bottom - 1,
                                    obj::obj_solid, false, false})
        .Truthy();
}
}  // namespace

TXL_EVENT(obj_hurlcrab, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self.image_speed = 0.15;
          self[v::deathsprite] = kRemainsSprite;
          self[v::stompsprite] = kRemainsSprite;
          self[v::jump] = 0;
          self[v::walk] = false;
    L(3); self.alarm[10] = 2;
          self.alarm[0] = NextThrow();
}

TXL_EVENT(obj_hurlcrab, Alarm_10) {
    L(1); if (Walking(self) && self.hspeed == 0) {
              L(2); self.hspeed = PlayerRightOf(self) ? 0.5 : -0.5;
          }
}

// Not in the air, and not with the player within 32 pixels (32 itself is far enough).
TXL_EVENT(obj_hurlcrab, Alarm_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy() || self.gravity > 0 ||
              (txl::Of(obj::obj_playerparent).x > self.x - kBeside && txl::Of(obj::obj_playerparent).x < self.x + kBeside)) {
              self.alarm[0] = 1;
              return;
          }
    L(2); self.sprite_index = kWindUpSprite;
          self.image_speed = 0.1;
          self.image_index = 0;
          self.hspeed = 0;
          self.alarm[1] = kWindUpFor;
}

TXL_EVENT(obj_hurlcrab, Alarm_1) {
    L(1); self.vspeed = -3.3;
          self.y -= 1;
          self[v::jump] = 1;
}

// The rock leaves at the top of the hop; the crab drifts back until it lands, and a standing crab
// never slides along the ground.
TXL_EVENT(obj_hurlcrab, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (Walking(self)) bi::event_user(6);
    L(3); if (self.sprite_index != kWindUpSprite) {
              const double dir = PlayerRightOf(self) ? 1 : -1;
              self[v::xscale] = dir;
              if (Walking(self)) self.hspeed = 0.5 * dir;
          } else if (self[v::jump] == 1 && self.vspeed > 0) {
              L(4); self.sprite_index = kNormalSprite;
                    self.image_speed = 0.15;
                    self[v::jump] = 0;
              L(5); const Value dir = bi::sign(self[v::xscale]);
                    self.hspeed = dir * -0.5;
              L(6); Value rock = scr::instance_create({self.x + dir * kRockAhead, self.y - kRockUp, obj::obj_hurlcrab_rock});
                    TXL_WITH(rock) {
                        self.hspeed = dir * kRockSpeed;
                        self[v::xscale] = dir;
                    }
              L(7); self.alarm[0] = NextThrow();
                    self.alarm[2] = kWalkAfter;
          }
    L(8); if (!Walking(self) && self.gravity == 0 && self.hspeed != 0) self.hspeed = 0;
}

TXL_EVENT(obj_hurlcrab, Alarm_2) { L(1); self.hspeed = 0.5 * Value(self[v::xscale]); }

TXL_EVENT(obj_hurlcrab, Other_7) {
    L(1); if (self.sprite_index == kWindUpSprite) {
              self.image_speed = 0;
              self.image_index = 1;
          }
}

// Pressed against a wall, not stopped by it.
TXL_EVENT(obj_hurlcrab, Other_13) {
    L(1); if (self.hspeed < 0 && WallAtEdge(self, self.bbox_left)) self.x += 0.5;
    L(2); if (self.hspeed > 0 && WallAtEdge(self, self.bbox_right)) self.x -= 0.5;
}

// The ledge turn every walking enemy makes.
TXL_EVENT(obj_hurlcrab, Other_16) { L(1); bi::event_inherited(); }

TXL_EVENT(obj_hurlcrab, Other_11) { StompRemoval(self); }

TXL_EVENT(obj_hurlcrab, Draw_0) { CommonDraw(self); }
