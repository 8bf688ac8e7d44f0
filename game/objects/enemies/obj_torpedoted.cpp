// The torpedo a torpedo box lets go: it sinks while it starts to move sideways, then cruises,
// speeding up to 3 to the right or 2 to the left, with a trail puff every 7 steps behind it. Only
// while cruising is it removed, 16 pixels past either side of the view. Everything else is the
// enemy parent's.
#include "Enemies_Shared.h"
#include "../effects/Effects_Shared.h"

using namespace enemies;

namespace {
constexpr int kCorpseSprite = 1477;
constexpr int kPuffEvery = 7;
constexpr double kThrust = 0.025, kTopRight = 3, kTopLeft = -2, kSettle = 0.0125, kMargin = 16;
constexpr double kPuffBehind = 16, kPuffBelow = 8;

using effects::CurrentView;
}  // namespace

TXL_EVENT(obj_torpedoted, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::xscale] = 1;
          self[v::deathsprite] = kCorpseSprite;
          self.image_speed = 0.5;
    L(3); self.alarm[0] = kPuffEvery;
}

// The puff behind it; with no facing, none.
TXL_EVENT(obj_torpedoted, Alarm_0) {
    L(1); self.alarm[0] = kPuffEvery;
    L(2); Value puff = kNoone;
          if (self[v::xscale] > 0) puff = scr::instance_create({self.x - kPuffBehind, self.y + kPuffBelow, obj::obj_smoke});
          else if (self[v::xscale] < 0)
              puff = scr::instance_create({self.x + kPuffBehind, self.y + kPuffBelow, obj::obj_smoke});
    L(3); if (puff != kNoone) {
              txl::Instance smoke = txl::Of(puff);
              smoke.sprite_index = kPuffSprite;
              smoke.image_speed = 0.3;
              smoke.image_index = 1;
          }
}

TXL_EVENT(obj_torpedoted, Step_0) {
    L(1); if (self[v::xscale] > 0) {
              self.hspeed = self.hspeed + kThrust;
              if (self.hspeed > kTopRight) self.hspeed = kTopRight;
          } else {
              self.hspeed = self.hspeed - kThrust;
              if (self.hspeed < kTopLeft) self.hspeed = kTopLeft;
          }
    // Never removed while it still sinks, however far out of view.
    L(2); if (self.vspeed > 0) {
              self.vspeed = self.vspeed - kSettle;
          } else if (self.vspeed == 0) {
              const Value vx = CurrentView(effects::kViewX), vw = CurrentView(effects::kViewW);
              if (self.x < vx - kMargin || self.x > vx + vw + kMargin) bi::instance_destroy();
          }
}

TXL_EVENT(obj_torpedoted, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), self[v::xscale], 1, 0, kWhite, 1});
}
