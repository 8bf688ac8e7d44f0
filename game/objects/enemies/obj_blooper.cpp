// The squid: it sinks slowly while it rests, and whenever it finds itself more than 16 pixels
// below the player it thrusts up towards the player's side at 3, glides to a stop under friction,
// rests 40 steps (the first 20 on frame 1) and may thrust again. It never rises above 48 pixels
// below the top of view 0. It makes no test for water.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 215;
constexpr int kFree = 0, kThrusting = 1, kResting = 2;
constexpr int kRest = 40, kRestFrameAbove = 20;
constexpr double kBelowPlayer = 16, kThrust = 3, kFriction = 0.1, kSinkPull = 0.1, kSinkTop = 0.5, kCeiling = 48;
}  // namespace

TXL_EVENT(obj_blooper, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 1;
          self[v::xscale] = 1;
          self[v::ready] = kFree;
          self[v::deathsprite] = kCorpseSprite;
          self[v::swimming] = 1;
          self.image_speed = 0;
}

// The rest is over; this step's Step may thrust at once.
TXL_EVENT(obj_blooper, Alarm_0) { L(1); self[v::ready] = kFree; }

// Its own motion only, never the enemy parent's step.
TXL_EVENT(obj_blooper, Step_0) {
    // The way is chosen once, at the start: a player straight above gives up-left.
    L(1); if (bi::instance_exists(obj::obj_playerparent).Truthy() && !Value(self[v::ready]).Truthy() &&
              self.y > txl::Of(obj::obj_playerparent).y + kBelowPlayer) {
              self[v::ready] = kThrusting;
              self.gravity = 0;
              self.alarm[0] = kRest;
              bi::motion_set({txl::Of(obj::obj_playerparent).x > self.x ? 45 : 135, kThrust});
          }
    // Friction stops the glide at 0, never reversing it; the next step starts the rest.
    L(2); if (self[v::ready] == kThrusting) {
              self.friction = kFriction;
              if (self.speed == 0) {
                  self[v::ready] = kResting;
                  self.alarm[0] = kRest;
              }
          } else {
              self.friction = 0;
              self.gravity = kSinkPull;
              if (self.vspeed > kSinkTop) self.vspeed = kSinkTop;
          }
    // View 0's top, whichever view is current.
    L(3); const Value ceiling = scr::__view_get({actors::kViewY, 0}) + kCeiling;
          if (self.y < ceiling) self.y = ceiling;
}

// Frame 1 through the first 20 steps of a rest only.
TXL_EVENT(obj_blooper, Step_2) {
    L(1); self.image_index = self[v::ready] == kResting && self.alarm[0] > kRestFrameAbove ? 1 : 0;
}

// A pixel below its place.
TXL_EVENT(obj_blooper, Draw_0) {
    L(1); bi::draw_sprite_ext(
              {self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1, self[v::xscale], 1, 0, kWhite, 1});
}
