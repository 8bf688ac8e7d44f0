// What the bouncing fireballs share: the light they carry, the move with its sizzle in a liquid, the burn-out at a wall,
// the bounce by the playable character, and the end beyond the view's sides or bottom.
#pragma once

#include "Enemies_Shared.h"
#include "../actors/Actor_Constants.h"

namespace enemies {
constexpr int kFireballBurnOutSound = 24, kFireballSizzleSound = 25;
constexpr int kLiquidChoco = 656, kLiquidPoison = 658;
constexpr int kChocoSplash = 1362, kPoisonSplash = 1367, kLavaSplash = 1364;
constexpr double kFireballFallCap = 3, kFireballGravity = 0.4, kFireballViewMargin = 16;
// The bounce off the floor of characters 0, 1 and 2; the others keep what the landing left.
constexpr double kFireballBounce[] = {-4.5, -6.5, -3.5};

// The move, then: a liquid sizzles it out (a puff at its centre, the liquid's splash 8 above); a
// changed horizontal speed is a wall (user event 0); on a floor it rises a pixel and bounces by
// the character, in the air its fall is held at 3; beyond the view's sides or bottom by 16 it
// goes. Each stage runs even after an earlier one destroyed it.
inline void FireballBounceStep(txl::Instance self) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_user(actors::kWallStage);
          bi::event_user(actors::kVerticalStage);
    L(3); const Value lava = bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                      obj::obj_lava, false, false});
          if (lava.Truthy()) {
              L(4); scr::audio_stop_play_sound({kFireballSizzleSound, 0, false});
              L(5); const Value cx = (self.bbox_left + self.bbox_right) / 2;
                    const Value cy = (self.bbox_top + self.bbox_bottom) / 2;
                    txl::Of(scr::instance_create({cx, cy, obj::obj_smoke})).sprite_index = kPuffSprite;
              L(6); const Value liquid = txl::Of(lava).sprite_index;
                    txl::Of(scr::instance_create({cx, cy - 8, obj::obj_smoke})).sprite_index =
                        liquid == kLiquidChoco ? kChocoSplash : liquid == kLiquidPoison ? kPoisonSplash : kLavaSplash;
              L(7); bi::instance_destroy();
          }
    L(8); if (self.hspeed != self[v::prevhspeed]) bi::event_user(0);
    L(9); if (self.gravity != 0) {
              if (self.vspeed > kFireballFallCap) self.vspeed = kFireballFallCap;
          } else {
              self.y -= 1;
              for (int c = 0; c < 3; ++c)
                  if (G[v::player] == c) self.vspeed = kFireballBounce[c];
          }
    L(10); self.gravity = kFireballGravity;
    L(11); const Value vx = scr::__view_get({actors::kViewX, 0}), vy = scr::__view_get({actors::kViewY, 0});
           const Value vw = scr::__view_get({actors::kViewW, 0}), vh = scr::__view_get({actors::kViewH, 0});
           if (self.x < vx - kFireballViewMargin || self.x > vx + vw + kFireballViewMargin ||
               self.y > vy + vh + kFireballViewMargin)
               bi::instance_destroy();
}

// The orange light that follows it, made at (x, y) while the room has lighting; else noone.
inline Value FireballLight(txl::Instance self, const Value& x, const Value& y) {
    if (!bi::instance_exists(obj::obj_lightcontrol).Truthy()) return kNoone;
    const Value light = scr::instance_create({x, y, obj::obj_light_npc});
    TXL_WITH(light) {
        self[v::target] = other.id;
        self.image_blend = bi::make_colour_rgb({248, 144, 32});
    }
    return light;
}

// The light goes with the fireball, whatever ends it.
inline void FireballLightOut(txl::Instance self) {
    L(1); if (self[v::mylight] != kNoone) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

// At a wall: the burn-out sound, a puff where it was, gone.
inline void FireballBurnOut(txl::Instance self) {
    L(1); scr::audio_stop_play_sound({kFireballBurnOutSound, 0, false});
    L(2); txl::Of(scr::instance_create({self.x, self.y, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(3); bi::instance_destroy();
}
}  // namespace enemies
