// The swooping bat: it hangs facing the player until the player passes beneath it, then screeches
// and drops at 1.5, turning 0.75 degrees a step towards the side the player was on until it flies
// level that way. No gravity, no walls; once swooping it is gone 32 pixels outside the view.
#include "Enemies_Shared.h"
#include "../actors/Enemy_Corpse.h"

using namespace enemies;
using walkers::BoxCentreX;
using walkers::BoxCentreY;

namespace {
constexpr int kBodySprite = 1404, kFlySprite = 1405, kScreechSound = 124;
constexpr int kHanging = 0, kRight = 1, kLeft = -1;
constexpr double kReach = 32, kDrop = 1.5, kTurn = 0.75, kOutOfView = 32;
}  // namespace

TXL_EVENT(obj_swoop, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::deathsprite] = kBodySprite;
          self[v::stompsprite] = kBodySprite;
          self[v::ready] = kHanging;
}

// Not the parent's Step: the turn of the swoop alone steers it.
TXL_EVENT(obj_swoop, Step_0) {
    L(1); if (self[v::ready] == kHanging) {
              const bool player = bi::instance_exists(obj::obj_playerparent).Truthy();
              if (player) {
                  txl::Instance first = txl::Of(obj::obj_playerparent);
                  if (first.x > self.x - kReach && first.x < self.x + kReach && first.y > self.y) {
                      scr::audio_stop_play_sound({kScreechSound, 0, false});
                      self.sprite_index = kFlySprite;
                      self.image_speed = 0.3;
                      self.vspeed = kDrop;
                      self[v::ready] = first.x < self.x ? kLeft : kRight;
                  }
              }
              self[v::xscale] = player && !(txl::Of(obj::obj_playerparent).x < self.x) ? 1 : -1;
    L(2); } else {
              if (self[v::ready] == kRight) {
                  if (self.direction == 0) self.direction = 0;
                  else self.direction += kTurn;
              } else if (self[v::ready] == kLeft) {
                  if (self.direction == 180) self.direction = 180;
                  else self.direction -= kTurn;
              }
              if (self.hspeed > 0) self[v::xscale] = 1;
              else if (self.hspeed < 0) self[v::xscale] = -1;
              if (scr::outside_view({kOutOfView}).Truthy()) bi::instance_destroy();
          }
}

// Stomped: a flat body at the centre of its box, falling straight.
TXL_EVENT(obj_swoop, Other_11) {
    L(1); TXL_WITH(scr::instance_create({BoxCentreX(self), BoxCentreY(self), obj::obj_enemy_stomped})) {
    L(2);     self.sprite_index = other[v::stompsprite];
              self.image_xscale = other[v::xscale];
          }
    L(3); bi::instance_destroy();
}

// Burnt: a grey corpse thrown up and away from what burnt it; water (as at its creation) throws it lower.
TXL_EVENT(obj_swoop, Other_25) {
    L(1); self[v::imdead] = actors::TumblingCorpse(self, other, true, kBodySprite);
    L(5); bi::instance_destroy();
}

TXL_EVENT(obj_swoop, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), self.y, self[v::xscale], 1, 0, kWhite, 1});
}
