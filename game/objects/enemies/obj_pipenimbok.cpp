// The pipe cloud rider: peeks out of its pipe looking both ways, rises to full height, throws a
// spiked egg towards the player, sinks back and waits hidden. Its own step replaces the enemy
// parent's, so nothing but its rising and sinking moves it.
#include "Hiding_Throwers_Shared.h"

using namespace enemies;

namespace {
constexpr int kRiderSprite = 652, kThrowSound = 61;
constexpr int kLookEvery = 40, kPeek = 160, kToThrow = 124, kHoldThrow = 60, kSinkSteps = 32, kHidden = 90;
constexpr double kRiseSpeed = 0.5, kSinkSpeed = 0.5, kPeekHeight = 11, kFullHeight = 16;
constexpr double kEggUp = 24, kEggRise = -3, kEggSpeed = 1.5, kDepth = 10;
enum Phase { kPeeking = 0, kRising = 1, kUp = 2, kPeekRise = 3 };
}  // namespace

TXL_EVENT(obj_pipenimbok, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::xscale] = 1;
    L(3); self[v::deathsprite] = kRiderSprite;
          self[v::stompsprite] = kRiderSprite;
    L(4); self[v::ready] = kPeekRise;
          self.depth = kDepth;
          self.image_speed = 0;
}

// The rises stop only once strictly past their height, set back to it exactly.
TXL_EVENT(obj_pipenimbok, Step_0) {
    L(1); if (self[v::ready] == kRising) {
              self.y -= kRiseSpeed;
              if (self.y < self.ystart - kFullHeight) {
                  self.y = self.ystart - kFullHeight;
                  self[v::ready] = kUp;
              }
    L(2); } else if (self[v::ready] == kUp) {
              self[v::xscale] = walkers::PlayerRightOf(self) ? 1 : -1;
    L(3); } else if (self[v::ready] == kPeekRise) {
              self.y -= kRiseSpeed;
              if (self.y < self.ystart - kPeekHeight) {
                  self.y = self.ystart - kPeekHeight;
                  self[v::ready] = kPeeking;
                  self.alarm[0] = kLookEvery;
                  self.alarm[1] = kPeek;
              }
          }
}

TXL_EVENT(obj_pipenimbok, Alarm_0) {
    L(1); self.alarm[0] = kLookEvery;
          self[v::xscale] = -self[v::xscale];
}

TXL_EVENT(obj_pipenimbok, Alarm_1) {
    L(1); self[v::ready] = kRising;
          self.alarm[0] = -1;
          self.alarm[2] = kToThrow;
}

TXL_EVENT(obj_pipenimbok, Alarm_2) {
    L(1); scr::audio_stop_play_sound({kThrowSound, 0, false});
    L(2); self.image_index = 1;
    L(3); self.alarm[3] = kHoldThrow;
    L(4); const Value egg = scr::instance_create({self.x, self.y - kEggUp, obj::obj_spiny_thrown});
          TXL_WITH(egg) {
              self.vspeed = kEggRise;
              self.hspeed = walkers::PlayerRightOf(self) ? kEggSpeed : -kEggSpeed;
          }
}

TXL_EVENT(obj_pipenimbok, Alarm_3) {
    L(1); self.image_index = 0;
          self.vspeed = kSinkSpeed;
          self.alarm[4] = kSinkSteps;
}

TXL_EVENT(obj_pipenimbok, Alarm_4) {
    L(1); self.vspeed = 0;
          self.y = self.ystart;
          self.alarm[5] = kHidden;
}

TXL_EVENT(obj_pipenimbok, Alarm_5) {
    L(1); self[v::ready] = kPeekRise;
}

// Stomped: the remains at the middle of its box (the sums rounded before halving), facing its way,
// left at its own depth behind the pipe.
TXL_EVENT(obj_pipenimbok, Other_11) {
    L(1); StompedRemainsAtDepth(self, kDepth);  // and steps 2 and 3
}

TXL_EVENT(obj_pipenimbok, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, self.image_index, bi::round(self.x), bi::round(self.y),
                               self[v::xscale], 1, 0, kWhite, 1});
}
