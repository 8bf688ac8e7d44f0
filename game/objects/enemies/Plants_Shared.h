// What the plant enemies share beyond the pipe cycle: their fireballs' light, harm and drawing, and
// the jumping plants' leap, spit, kill puffs and drawing.
#pragma once

#include "Enemies_Shared.h"

namespace enemies {
constexpr int kFireSound = 25;
constexpr double kFireballLightRadius = 16;

// Fireballs glow only in a room with lighting; the light follows them by itself.
inline void FireballLight(txl::Instance self) {
    L(1); if (bi::instance_exists(obj::obj_lightcontrol).Truthy()) {
              self[v::mylight] = scr::instance_create({0, 0, obj::obj_light_npc});
              txl::Instance light = txl::Of(self[v::mylight]);
              light[v::target] = self.id;
              light[v::radius] = kFireballLightRadius;
              light[v::yoffset] = 0;
              light.image_blend = bi::make_colour_rgb({248, 144, 32});
          } else {
              self[v::mylight] = kNoone;
          }
}

// The light goes with the fireball, whatever ends it.
inline void FireballDropLight(txl::Instance self) {
    L(1); if (self[v::mylight] != kNoone) TXL_WITH(self[v::mylight]) bi::instance_destroy();
}

// Every step of contact hurts; the fireball stays.
inline void FireballHurt(txl::Instance self, txl::Instance other) {
    L(1); TXL_WITH(other.id) bi::event_user(0);
}

// Mirrored by the sign of its horizontal speed: none, and it is drawn with no width.
inline void FireballDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), bi::sign(self.hspeed), 1, 0,
                               kWhite, 1});
}

// The jumping plants: a leap of 2 pixels a step, slowing by 0.025 a step from 16 pixels up, the
// descent at 0.5 plus that step's 0.025; the fire-spitting kind holds its mouth from 80 pixels
// up and spits once past 88.
constexpr int kJumpOverlaySprite = 1101;
constexpr double kJumpLaunch = -2, kJumpClear = 16, kJumpSlow = 0.025, kJumpDescent = 0.5;
constexpr double kJumpHoldMouth = 80, kJumpSpitHeight = 88, kJumpAnimation = 0.15, kJumpOverlaySpeed = 0.3;
constexpr int kJumpRest = 60;
constexpr double kJumpSpitDrop = 8, kJumpSpitSpeed = 1;

inline void JumpCreate(txl::Instance self) {
    L(1); bi::event_inherited();
    L(2); self[v::type] = 0;
          self[v::vulnerable] = 0;
          self[v::stomp] = 2;
          self[v::edible] = 0;
          self[v::anim] = 0;
          self[v::fire] = 0;
          self[v::ready] = 0;
          self.depth = 10;
          self.image_speed = kJumpAnimation;
          self.alarm[0] = 1;
}

// Alarm 0: no player, or the first one not where this kind leaps (near the pipe or away from
// it): look again next step; else leap.
inline void JumpLaunchCheck(txl::Instance self, bool leapsWhenNear) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) {
              self.alarm[0] = 1;
              return;
          }
    L(2); if (PlantPlayerNear(self) != leapsWhenNear) {
              self.alarm[0] = 1;
              return;
          }
    L(3); self.vspeed = kJumpLaunch;
}

// The tests read the position before this step's motion.
inline void JumpStep(txl::Instance self) {
    L(1); if (self[v::ready] == 0 && self.y < self.ystart - kJumpClear) {
              if (self.vspeed > kJumpDescent) {
                  self.vspeed = kJumpDescent;
                  self[v::ready] = 1;
              }
              self.vspeed += kJumpSlow;
              if (self.y < self.ystart - kJumpHoldMouth && self[v::type] == 1) {
                  self.image_speed = 0;
                  self.image_index = 0;
                  if (self[v::fire] == 0 && self.y < self.ystart - kJumpSpitHeight) {
                      self[v::fire] = 1;
                      self.alarm[1] = 1;
                  }
              }
    L(2); } else if (self[v::ready] == 1 && self.y > self.ystart) {
              self.vspeed = 0;
              self.y = self.ystart;
              self.alarm[0] = kJumpRest;
              self[v::ready] = 0;
              self[v::fire] = 0;
          }
    L(3); self[v::anim] += kJumpOverlaySpeed;
    L(4); if (self[v::ready] == 1 && self.image_speed == 0) self.image_speed = kJumpAnimation;
}

// Alarm 1: two arcing fireballs from 8 pixels below the mouth, one to each side.
inline void JumpSpit(txl::Instance self) {
    L(1); scr::audio_stop_play_sound({kFireSound, 0, false});
    L(2); txl::Of(scr::instance_create({self.x, self.y + kJumpSpitDrop, obj::obj_plantfire2})).hspeed = kJumpSpitSpeed;
    L(3); txl::Of(scr::instance_create({self.x, self.y + kJumpSpitDrop, obj::obj_plantfire2})).hspeed = -kJumpSpitSpeed;
}

// User event 0: one puff 8 pixels below the mouth, gone.
inline void JumpKilled(txl::Instance self) {
    L(1); txl::Of(scr::instance_create({self.x, self.y + 8, obj::obj_smoke})).sprite_index = kPuffSprite;
    L(2); bi::instance_destroy();
}

inline void JumpDraw(txl::Instance self) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
    L(2); bi::draw_sprite_ext({kJumpOverlaySprite, self[v::anim], bi::round(self.x), bi::round(self.y), 1, 1, 0, kWhite, 1});
}
}  // namespace enemies
