// The fire form's ice boomerang: the plain one's flight with a pale cyan light and, at the finer
// graphics levels, a trail of sparkles; enemies it can freeze turn into frozen blocks.
#include "Player_Boomerang.h"

using namespace player;

namespace {
constexpr int kSparkleEvery = 8, kSparkle = 7708;
constexpr int kLightWhite = 16777215, kLightAqua = 16776960;
}  // namespace

TXL_EVENT(obj_pavik_boomerang_ice, Create_0) {
    L(1); bi::event_inherited();
    LaunchBoomerang(self);
    L(7); if (G[v::graphiclevel] >= kTrailLevel) self.alarm[4] = kSparkleEvery;
          self[v::mylight] = FollowingLight(self, bi::merge_colour({kLightWhite, kLightAqua, 0.4}));
}

TXL_EVENT(obj_pavik_boomerang_ice, Destroy_0) { L(1); DropLight(self); }

// A sparkle up to 4 pixels either side and 8 below; a lowered graphics level ends the trail.
TXL_EVENT(obj_pavik_boomerang_ice, Alarm_4) {
    L(1); if (G[v::graphiclevel] >= kTrailLevel) {
              txl::Instance sparkle = txl::Of(scr::instance_create({self.x - 4 + bi::random(8), self.y + bi::random(8), obj::obj_smoke}));
              sparkle.image_speed = 0.1;
              sparkle.sprite_index = kSparkle;
              self.alarm[4] = kSparkleEvery;
          }
}
