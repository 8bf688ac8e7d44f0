// The red round walker: asleep where it stands, facing the player, until the player comes within 32
// pixels; then, with a whistle and a hop, it charges, speeding up on the ground toward the player's
// side to 1.5 and springing back at full speed when turned. Flipped, it recovers charging.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kIdleSprite = 9513, kPuffSprite = 9514;
constexpr int kWhistleSound = 1039, kPuffPath = 9500;
constexpr double kWakeReach = 32, kTop = 1.5, kPush = 0.0324;

bool PlayerLeftOf(txl::Instance self) { return !PlayerRightOf(self); }
}  // namespace

TXL_EVENT(obj_roundlet_red, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 0;
          self[v::xscale] = 1;
          self[v::charge] = 0;
          self[v::deathsprite] = kRedFlipped;
    L(3); self.image_speed = 0.1;
}

TXL_EVENT(obj_roundlet_red, Step_0) {
    L(1); self[v::prevhspeed] = self.hspeed;
    L(2); bi::event_inherited();
    // While the whistle is blown a sleeper neither wakes nor charges; it only keeps facing.
    L(3); if (self[v::charge] == 0 && G[v::whistle] == 0) {
              if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                  const Value px = txl::Of(obj::obj_playerparent).x;
                  if (px > self.x - kWakeReach && px < self.x + kWakeReach) {
                      L(4); bi::audio_play_sound({kWhistleSound, 0, false});
                      L(5); self.sprite_index = kRedCharging;
                            self.image_speed = 0.2;
                      L(6); self[v::charge] = 1;
                      L(7); self.vspeed = -3;
                  }
              }
          } else {
              L(8); if (self.hspeed != self[v::prevhspeed]) {
                        self.hspeed = bi::sign(self.hspeed) * kTop;
                        if (self.gravity == 0) {
                            self.vspeed = -1.5;
                            self.y -= 1;
                        }
                    }
              L(9); if (self[v::charge] == 1 && self.gravity == 0) {
                        if (PlayerLeftOf(self)) {
                            self.hspeed -= kPush;
                            if (self.hspeed < -kTop) self.hspeed = -kTop;
                        } else {
                            self.hspeed += kPush;
                            if (self.hspeed > kTop) self.hspeed = kTop;
                        }
                    }
          }
    L(10); self[v::xscale] = PlayerLeftOf(self) ? -1 : 1;
}

// Each loop of the idle animation lets a small puff drift off.
TXL_EVENT(obj_roundlet_red, Other_7) {
    L(1); if (self.sprite_index != kIdleSprite) return;
    L(2); Value puff = scr::instance_create({self.x, self.y, obj::obj_smoke});
          TXL_WITH(puff) {
              self.sprite_index = kPuffSprite;
              self.image_speed = 0.05;
              bi::path_start({kPuffPath, 0.5, 2, false});
          }
}

TXL_EVENT(obj_roundlet_red, Other_11) { FlipStomped(self, kStunnedRed); }

TXL_EVENT(obj_roundlet_red, Other_17) { FlipKnocked(self, other, kStunnedRed); }

TXL_EVENT(obj_roundlet_red, Draw_0) { CommonDraw(self); }
