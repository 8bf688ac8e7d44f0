// The pipe plant's fireball: up from the mouth with a random sideways speed, bouncing along the
// floor by the character's height, burnt out at a wall, sizzled in lava, gone once it leaves the
// view to a side or below.
#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

using namespace enemies;

namespace {
constexpr int kFireballSprite = 469, kLightSprite = 698;
constexpr int kSpitSound = 49, kBurnOutSound = 24, kSizzleSound = 25;
constexpr int kLava = 656, kPoison = 658;
constexpr int kLavaSplash = 1362, kPoisonSplash = 1367, kOtherSplash = 1364;
constexpr double kFallCap = 3, kGravity = 0.4, kViewMargin = 16;
// The bounce off the floor of characters 0, 1 and 2; the others keep what the landing left.
constexpr double kBounce[] = {-4.5, -6.5, -3.5};
}  // namespace

TXL_EVENT(obj_piranha_fireball, Create_0) {
    L(1); bi::event_inherited();
    L(2); scr::audio_stop_play_sound({kSpitSound, 0, false});
    L(3); self.image_speed = 0.2;
    L(4); self[v::mylight] = kNoone;
          if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::mylight] = scr::instance_create({self.x, self.y, obj::obj_light_npc});
              txl::Instance light = txl::Of(self[v::mylight]);
              light.sprite_index = kLightSprite;
              light[v::target] = self.id;
              light.image_blend = bi::make_colour_rgb({248, 144, 32});
          }
    L(5); self.vspeed = -5;
          self.hspeed = bi::random_range({-3, 3});
          self.depth = -10;
}

// The light goes with the fireball, whatever ends it.
TXL_EVENT(obj_piranha_fireball, Destroy_0) {
    L(1); if (self[v::mylight] != kNoone) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

TXL_EVENT(obj_piranha_fireball, Step_0) {
    L(1); const Value character = G[v::player];
    L(2); self[v::prevhspeed] = self.hspeed;
    L(3); bi::event_user(actors::kWallStage);
          bi::event_user(actors::kVerticalStage);
    L(4); const Value lava = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                      obj::obj_lava, false, false});
          if (lava.Truthy()) {
              L(5); scr::audio_stop_play_sound({kSizzleSound, 0, false});
              L(6); const Value cx = (self.bbox_left + self.bbox_right) / 2;
                    const Value cy = (self.bbox_top + self.bbox_bottom) / 2;
                    txl::Of(scr::instance_create({cx, cy, obj::obj_smoke})).sprite_index = kPuffSprite;
              L(7); const Value liquid = txl::Of(lava).sprite_index;
                    txl::Of(scr::instance_create({cx, cy - 8, obj::obj_smoke})).sprite_index =
                        liquid == kLava ? kLavaSplash : liquid == kPoison ? kPoisonSplash : kOtherSplash;
              L(8); bi::instance_destroy();
          }
    L(9); if (self.hspeed != self[v::prevhspeed]) bi::event_user(0);
    L(10); if (self.gravity != 0) {
               if (self.vspeed > kFallCap) self.vspeed = kFallCap;
           } else {
               self.y -= 1;
               for (int c = 0; c < 3; ++c)
                   if (character == c) self.vspeed = kBounce[c];
           }
    L(11); self.gravity = kGravity;
    L(12); const Value vx = scr::__view_get({actors::kViewX, 0}), vy = scr::__view_get({actors::kViewY, 0});
           const Value vw = scr::__view_get({actors::kViewW, 0}), vh = scr::__view_get({actors::kViewH, 0});
           if (self.x < vx - kViewMargin || self.x > vx + vw + kViewMargin || self.y > vy + vh + kViewMargin)
               bi::instance_destroy();
}

TXL_COLLISION(obj_piranha_fireball, obj_playerparent) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

TXL_EVENT(obj_piranha_fireball, Other_10) {
    L(1); scr::audio_stop_play_sound({kBurnOutSound, 0, false});
    L(2); txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(3); bi::instance_destroy();
}

TXL_EVENT(obj_piranha_fireball, Draw_0) {
    L(1); bi::draw_sprite_ext({kFireballSprite, -1, bi::round(self.x), bi::round(self.y) + 1, bi::sign(self.hspeed), 1,
                               0, kWhite, 1});
}
