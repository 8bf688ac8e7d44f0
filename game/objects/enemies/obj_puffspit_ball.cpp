// The spike-ball plant's ball: it bobs on the plant's breath above its head, is blown high and
// falls back; it hurts a player except one landing on it spinning or mounted, who bounces off.
#include "Plants_Shared.h"

using namespace enemies;

namespace {
constexpr int kBallSprite = 1335, kBounceSound = 114;
constexpr double kSpin = 12, kTopSpeed = 2.5;
constexpr double kBreath = 0.25, kFall = 0.125;
// Below the plant's reference height: the hover line and the blow line.
constexpr double kHover = 40, kBlowTop = 144;
// How far into the ball's top a landing still counts as from above.
constexpr double kFromAbove = 5;
constexpr double kBelowRoom = 32, kDrawnBelow = 9, kCorpseBelow = 8;
}  // namespace

TXL_EVENT(obj_puffspit_ball, Create_0) {
    L(1); self.image_speed = 0.3;
          self[v::blown] = false;
          self[v::angle] = 0;
          self[v::parent] = -1;
}

// Without its plant there is nothing to float on: it goes. A ball never given one still holds -1,
// which as an instance would name the ball itself.
TXL_EVENT(obj_puffspit_ball, Step_0) {
    L(1); bi::instance_activate_object(self[v::parent]);
          if (self[v::parent] == -1 || !bi::instance_exists(self[v::parent]).Truthy()) {
              bi::instance_destroy();
              return;
          }
    L(2); self[v::angle] += kSpin;
          txl::Instance plant = txl::Of(self[v::parent]);
    L(3); if (plant[v::ready] == false) {
              if (self.y > plant[v::dist] - kHover) {
                  if (self[v::blown] == true) {
                      self[v::blown] = false;
                      TXL_WITH(self[v::parent]) self.alarm[0] = 120;
                  }
                  self.vspeed -= kBreath;
              } else {
                  self.vspeed += kFall;
              }
    L(4); } else if (self.y < plant[v::dist] - kBlowTop) {
              self.vspeed += kFall;
              self[v::blown] = true;
              if (self.vspeed > 0) plant[v::ready] = false;
          } else {
              self.vspeed -= kBreath;
          }
    L(5); if (self.speed > kTopSpeed) self.speed = kTopSpeed;
    L(6); if (self.y > txl::BuiltinGlobal(v::room_height) + kBelowRoom) bi::instance_destroy();
}

// From above counts by the ball's own speed: rising it reaches further up.
TXL_COLLISION(obj_puffspit_ball, obj_playerparent) {
    L(1); const bool fromAbove = other.bbox_bottom < self.bbox_top - self.vspeed + kFromAbove;
    L(2); if (fromAbove) {
              if (G[v::mount] == 1 || other[v::jumpstyle] == 1) {
                  scr::audio_stop_play_sound({kBounceSound, 0, false});
                  scr::instance_create({other.x, other.bbox_bottom, obj::obj_spinthump});
                  TXL_WITH(other.id) bi::event_user(1);
              }
    L(3); } else {
              TXL_WITH(other.id) bi::event_user(0);
          }
}

// Its plant killed: a falling corpse with the ball's own vertical speed.
TXL_EVENT(obj_puffspit_ball, Other_10) {
    L(1); self[v::imdead] = scr::instance_create({self.x, self.y + kCorpseBelow, obj::obj_enemy_dead});
          txl::Instance corpse = txl::Of(self[v::imdead]);
          corpse.sprite_index = kBallSprite;
          corpse.image_xscale = 1;
          corpse.vspeed = self.vspeed;
    L(2); bi::instance_destroy();
}

TXL_EVENT(obj_puffspit_ball, Draw_0) {
    L(1); bi::draw_sprite_ext({kBallSprite, 0, bi::round(self.x), bi::round(self.y) + kDrawnBelow, 1, 1, self[v::angle],
                               kWhite, 1});
}
