// The ceiling beetle: crawls upside down along a ceiling, turning where it ends, lets go when the
// player passes close below, and lands as a kicked shell sliding toward the player.
#include "Shells_Late_Shared.h"

using namespace shells;

namespace {
constexpr double kDropReach = 32;
constexpr double kHangRow = 16, kCeilingProbe = 4;
}  // namespace

TXL_EVENT(obj_buzzybeetle_ceiling, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
}

// No parent Step: no gravity while it clings.
TXL_EVENT(obj_buzzybeetle_ceiling, Step_0) {
    L(1); if (self[v::ready] == 0) {
              L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                        txl::Instance player = txl::Of(obj::obj_playerparent);
                        if (player.x > self.x - kDropReach && player.x < self.x + kDropReach && player.y > self.y) {
                            self.sprite_index = kBeetleShellSprite;
                            self.image_speed = 0;
                            self.image_index = 0;
                            self.hspeed = 0;
                            self[v::ready] = 1;
                        }
                    }
              L(3); if ((self.hspeed < 0 &&
                         !bi::position_meeting({self.bbox_left, self.y - kCeilingProbe, obj::obj_solid}).Truthy()) ||
                        (self.hspeed > 0 &&
                         !bi::position_meeting({self.bbox_right, self.y - kCeilingProbe, obj::obj_solid}).Truthy()))
                        self.hspeed = -self.hspeed;
          } else {
              L(4); bi::event_user(kVerticalMove);
              L(5); if (self.gravity == 0) {
                        const Value shell = scr::instance_create({self.x, self.y, obj::obj_shell_kicked});
                        TXL_WITH(shell) {
                            self.sprite_index = kBeetleShellSprite;
                            self[v::turtekinside] = -1;
                            self[v::flip] = 1;
                            const bool right = bi::instance_exists(obj::obj_playerparent).Truthy() &&
                                               txl::Of(obj::obj_playerparent).x >= self.x;
                            self[v::prevhspeed] = right ? kKickedBeetleSpeed : -kKickedBeetleSpeed;
                            self.hspeed = self[v::prevhspeed];
                        }
                        bi::instance_destroy();
                    }
          }
    L(6); bi::event_user(kEnemyTurn);
          bi::event_user(kWallMove);
          if (self.hspeed > 0) self[v::xscale] = 1;
          else if (self.hspeed < 0) self[v::xscale] = -1;
}

// Hanging: mirrored top to bottom, its reference row 16 lower.
TXL_EVENT(obj_buzzybeetle_ceiling, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + kHangRow, self[v::xscale], -1,
                               0, kWhite, 1});
}
