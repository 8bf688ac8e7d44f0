// The big ghost: the ghost's chase at 32 pixels, steering to the player's own height, turning
// round through a turning animation that always plays out, its poses all frames of one sprite.
#include "Ghosts_Shared.h"

using namespace enemies;

namespace {
constexpr int kBigGhostSprite = 193, kTurnSprite = 192;
constexpr int kBigGhostSound = 11;
constexpr int kTauntFrame = 2;
constexpr double kTurnSpeed = 0.15;
// Looking away and steering both count only beyond 32 pixels to the side.
constexpr double kSide = 32;
constexpr int kTauntFor = 60;

void Sound() { scr::audio_stop_play_sound({kBigGhostSound, 0, false}); }

bool Turning(txl::Instance self) { return self.sprite_index == kTurnSprite; }

// A turn shows the turning animation from its start; the facing changes only when it ends.
void StartTurn(txl::Instance self, double side) {
    self.sprite_index = kTurnSprite;
    self.image_speed = kTurnSpeed;
    self.image_index = 0;
    self[v::prevxscale] = side;
}
}  // namespace

TXL_EVENT(obj_bigboo, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
    L(3); self[v::deathsprite] = kBigGhostSprite;
          self[v::stompsprite] = kBigGhostSprite;
    L(4); self[v::xscale] = 1;
          self[v::prevxscale] = 1;
}

TXL_EVENT(obj_bigboo, Alarm_0) {
    L(1); Sound();
    L(2); self[v::taunt] = 1;
    L(3); self.alarm[1] = kTauntFor;
}

TXL_EVENT(obj_bigboo, Step_0) {
    // Killed mid-turn, the corpse shows the turning sprite.
    L(1); self[v::movenowprev] = self[v::movenow];
          self[v::deathsprite] = self.sprite_index;
    // The motion follows the decision of the step before; turns start only while it chases.
    L(2); if (self[v::movenow] == 1 && bi::instance_exists(obj::obj_playerparent).Truthy()) {
              txl::Instance p = txl::Of(obj::obj_playerparent);
              if (p.x > self.x + kSide) {
                  self.hspeed += kGhostPull;
                  if (self[v::prevxscale] != 1 && !Turning(self)) StartTurn(self, 1);
              } else if (p.x < self.x - kSide) {
                  self.hspeed -= kGhostPull;
                  if (self[v::prevxscale] != -1 && !Turning(self)) StartTurn(self, -1);
              }
              if (p.y > self.y) self.vspeed += kGhostPull;
              else if (p.y < self.y) self.vspeed -= kGhostPull;
          } else {
              GhostSlowDown(self);
          }
    L(3); self[v::movenow] = GhostUnwatched(self, kSide) ? 1 : 0;
    L(4); if (self.speed > kGhostTopSpeed) self.speed = kGhostTopSpeed;
    L(5); if (self[v::movenow] == 1 && self[v::movenowprev] == 0) Sound();
}

// The turn has played through: it faces its new side.
TXL_EVENT(obj_bigboo, Other_7) {
    L(1); self.sprite_index = kBigGhostSprite;
    L(2); self[v::xscale] = self[v::prevxscale];
    L(3); self.image_speed = 0;
}

// The taunt hides a turn, which runs on unseen.
TXL_EVENT(obj_bigboo, Draw_0) {
    L(1); if (self[v::taunt] == 1)
              bi::draw_sprite_ext({kBigGhostSprite, kTauntFrame, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite,
                                   1});
          else if (!Turning(self))
              bi::draw_sprite_ext({kBigGhostSprite, self[v::movenow], bi::round(self.x), self.y, self[v::xscale], 1, 0,
                                   kWhite, 1});
          else
              bi::draw_sprite_ext({kTurnSprite, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
