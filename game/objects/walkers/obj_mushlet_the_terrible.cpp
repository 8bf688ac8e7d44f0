// The giant mushroom walker, a mini-boss: waits 100 steps, then walks at the player; each stomp
// squashes it flat, it springs back and walks on faster (3 / hp a step); the eighth defeats it:
// it swells, rises, shrinks away turning and goes up in smoke.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kWalkSprite = 9060, kSquashedSprite = 9061, kPuffSprite = 9062;
constexpr int kSwellSound = 1033, kVanishSound = 1034;
constexpr int kWaiting = 0, kSquashed = 1, kSpringing = 2, kRested = 3, kSwelling = 4, kShrinking = 5;
constexpr int kFirstWalk = 100, kFlatFor = 32, kWalkAgain = 32;
constexpr double kRise = -16;
}  // namespace

// Scaled about the point 16 below its origin while squashed and springing back.
TXL_EVENT(obj_mushlet_the_terrible, Draw_0) {
    L(1); if (self[v::state] == kSquashed || self[v::state] == kSpringing) {
              scr::draw_sprite_stretched_origin({self.sprite_index, -1, 0, -16, self[v::xscale], self[v::yscale]});
          } else {
    L(2);     bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + 1 + self[v::ps_y],
                                   self[v::xscale], self[v::yscale], self[v::angle], kWhite, 1});
          }
}

TXL_EVENT(obj_mushlet_the_terrible, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.alarm[10] = kFirstWalk;
          self.image_speed = 0;
          self[v::xscale] = 1;
          self[v::yscale] = 1;
          self[v::angle] = 0;
          self[v::ps_y] = 0;
          self[v::hp] = 8;
}

// Faster with every stomp taken: 1.5 / hp * 2 toward the player's side, left with none.
TXL_EVENT(obj_mushlet_the_terrible, Alarm_10) {
    L(1); if (self[v::hp] < 1) {
              self[v::state] = kSwelling;
              return;
          }
    L(2); if (self.hspeed == 0) {
              const Value speed = Value(1.5) / self[v::hp] * 2;
              self.hspeed = PlayerRightOf(self) ? speed : -speed;
          }
    L(3); self.image_speed = 0.15;
          self[v::stomp] = 0;
          self.sprite_index = kWalkSprite;
          self[v::state] = kWaiting;
}

TXL_EVENT(obj_mushlet_the_terrible, Alarm_0) { L(1); self[v::state] = kSpringing; }

TXL_EVENT(obj_mushlet_the_terrible, Step_0) {
    L(1); bi::event_inherited();
    L(2); if (self[v::state] == kSpringing) {
              if (self[v::xscale] > 1) {
                  self[v::xscale] -= 0.1;
              } else {
                  self[v::xscale] = 1;
                  self.alarm[10] = kWalkAgain;
                  if (self[v::yscale] == 1) self[v::state] = kRested;
              }
              if (self[v::yscale] < 1) self[v::yscale] += 0.06;
              else self[v::yscale] = 1;
          }
    L(3); if (self[v::state] == kSwelling) {
              if (self[v::ps_y] > kRise) {
                  self[v::xscale] += 0.09;
                  self[v::yscale] += 0.09;
                  self[v::ps_y] -= 2;
              } else {
                  self[v::state] = kShrinking;
                  self[v::ps_y] = kRise;
                  scr::audio_stop_play_sound({kSwellSound, 0, false});
              }
          }
    L(4); if (self[v::state] == kShrinking) {
              if (self[v::xscale] > 0) {
                  self[v::xscale] -= 0.016;
                  self[v::yscale] -= 0.016;
                  self[v::angle] += 8;
              } else {
                  scr::audio_stop_play_sound({kVanishSound, 0, false});
                  Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
                  TXL_WITH(puff) self.sprite_index = kPuffSprite;
                  bi::instance_destroy();
              }
          }
}

TXL_EVENT(obj_mushlet_the_terrible, Other_11) {
    L(1); self[v::xscale] = 2;
          self[v::yscale] = 0.5;
          self.sprite_index = kSquashedSprite;
          self.hspeed = 0;
          self[v::state] = kSquashed;
          self.alarm[0] = kFlatFor;
}

// The last stomp squashes it the same way.
TXL_EVENT(obj_mushlet_the_terrible, Other_20) { L(1); bi::event_user(1); }
