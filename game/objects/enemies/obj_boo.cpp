// The ghost: it creeps up on the first player while he looks away (faster and faster, up to 0.6
// pixels a step), slows to rest while he watches, taunts after 256 steps without chasing, and
// leaves fading after-images behind while it moves.
#include "Ghosts_Shared.h"

using namespace enemies;

namespace {
constexpr int kTauntSprite = 243;
constexpr int kGhostSound = 16;
// Steering aims 8 pixels off its origin; looking away counts only beyond 4 pixels to the side.
constexpr double kSteer = 8, kSide = 4;
constexpr int kTauntAfter = 256, kTauntFor = 60, kTrailEvery = 2;

void Sound() { scr::audio_stop_play_sound({kGhostSound, 0, false}); }
}  // namespace

TXL_EVENT(obj_boo, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 3;
          self[v::stomp] = 2;
          self[v::edible] = 2;
    L(3); self[v::deathsprite] = self.sprite_index;
          self[v::stompsprite] = self.sprite_index;
    L(4); self[v::movenow] = 0;
          self[v::movenowprev] = 0;
          self[v::taunt] = 0;
    L(5); self.alarm[0] = kTauntAfter;
          self.alarm[2] = 1;
    L(6); self.image_speed = 0.2;
}

TXL_EVENT(obj_boo, Alarm_0) {
    L(1); Sound();
    L(2); self[v::taunt] = 1;
    L(3); self.alarm[1] = kTauntFor;
}

TXL_EVENT(obj_boo, Alarm_1) {
    L(1); self[v::taunt] = 0;
    L(2); self.alarm[0] = kTauntAfter;
}

// Every second step for its whole life; an after-image only while it moves.
TXL_EVENT(obj_boo, Alarm_2) {
    L(1); self.alarm[2] = kTrailEvery;
    L(2); if (self.speed > 0) {
              const Value trail = scr::instance_create({self.x, self.y, obj::obj_boo_trail});
              txl::Instance t = txl::Of(trail);
              t.image_index = self.image_index;
              t.depth = -1;
              t.image_xscale = self[v::xscale];
          }
}

TXL_EVENT(obj_boo, Step_0) {
    L(1); self[v::movenowprev] = self[v::movenow];
    // The motion follows the decision of the step before.
    L(2); if (self[v::movenow] == 1 && bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance p = txl::Of(obj::obj_playerparent);
              if (p.x > self.x + kSteer) {
                  self.hspeed += kGhostPull;
                  self[v::xscale] = 1;
              } else if (p.x < self.x - kSteer) {
                  self.hspeed -= kGhostPull;
                  self[v::xscale] = -1;
              }
              if (p.y > self.y + kSteer) self.vspeed += kGhostPull;
              else if (p.y < self.y + kSteer) self.vspeed -= kGhostPull;
          } else {
              GhostSlowDown(self);
          }
    L(3); self[v::movenow] = GhostUnwatched(self, kSide) ? 1 : 0;
    L(4); if (self.speed > kGhostTopSpeed) self.speed = kGhostTopSpeed;
    L(5); if (self[v::movenow] == 1 && self[v::movenowprev] == 0) Sound();
}

// Chasing keeps the taunt away; a taunt under way is not cut short by a chase, it plays out.
TXL_EVENT(obj_boo, Step_2) {
    L(1); if (self[v::movenow] == 1) self.alarm[0] = kTauntAfter;
}

// The enemy parent's corpse, showing the frame the ghost last showed.
TXL_EVENT(obj_boo, Other_10) {
    L(1); bi::event_inherited();
    L(2); txl::Of(self[v::imdead]).image_index = self[v::movenow];
}

TXL_EVENT(obj_boo, Draw_0) {
    L(1); if (self[v::taunt] == 1)
              bi::draw_sprite_ext({kTauntSprite, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
          else
              bi::draw_sprite_ext({self.sprite_index, self[v::movenow], bi::round(self.x), self.y, self[v::xscale], 1, 0,
                                   kWhite, 1});
}
