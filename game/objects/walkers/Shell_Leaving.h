// What the walkers that end in a shell share with the shell walkers: the knock that leaves an
// upturned shell, the stomp that withdraws into one, and the ceiling walk that drops as a kicked
// shell. The walkers' own, below the shells family, which uses them.
#pragma once

#include "Walkers_Shared.h"
#include "Names.h"
#include "Facade.h"

namespace walkers {
// The user events of the shell walkers' parents that a ceiling walker runs.
namespace shell_events {
constexpr int kVerticalMove = 4, kEnemyTurn = 2, kWallMove = 3;
}  // namespace shell_events
constexpr double kKickedBeetleSpeed = 2.7;

// How a knock turns out: who stays inside the upturned shell, and whether it hops lower in water.
struct Knock {
    Value inside = 1;
    bool waterHop = true;
};

// Knocked over: an upturned shell with the walker inside at the box's centre two pixels up,
// thrown up and away from the hitter unless the mount's tongue has the walker.
inline void Knocked(txl::Instance self, txl::Instance other, const Value& shellSprite, bool tongueTest = true,
                    const Knock& knock = {}) {
    L(1); self[v::imdead] = scr::instance_create({bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 2,
                                                  obj::obj_shell});
    txl::Instance shell = txl::Of(self[v::imdead]);
    L(2); shell.sprite_index = shellSprite;
          shell.image_xscale = 1;
          shell[v::flip] = 1;
          shell[v::turtekinside] = knock.inside;
    L(3); if (!tongueTest || !bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                       obj::obj_tongue, false, false}).Truthy()) {
              KnockAway(self, other, shell);
              if (!knock.waterHop) shell.vspeed = -5;
          }
    L(4); bi::instance_destroy();
}

// Stomped without losing its owner: one shell of its colour with the walker still inside, which
// gives the same walker back later.
inline void WithdrawStomp(txl::Instance self, int shellSprite) {
    L(1); Value shell = scr::instance_create({self.x, self.y, obj::obj_shell});
          TXL_WITH(shell) {
              self.sprite_index = shellSprite;
              self[v::turtekinside] = -1;
          }
    L(2); bi::instance_destroy();
}

// The ceiling walkers (the ceiling beetle, the ceiling spiny): crawl upside down along a ceiling,
// turning where it ends above the leading corner, let go when the first player passes strictly
// below within 32 to either side, and land as an empty kicked shell of their ball sprite sliding
// toward the player. No parent Step: no gravity while they cling.
inline void CeilingWalkStep(txl::Instance self, int ballSprite) {
    constexpr double kDropReach = 32, kCeilingProbe = 4;
    L(1); if (self[v::ready] == 0) {
              L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
                        txl::Instance player = txl::Of(obj::obj_playerparent);
                        if (player.x > self.x - kDropReach && player.x < self.x + kDropReach && player.y > self.y) {
                            self.sprite_index = ballSprite;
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
              L(4); bi::event_user(shell_events::kVerticalMove);
              L(5); if (self.gravity == 0) {
                        const Value shell = scr::instance_create({self.x, self.y, obj::obj_shell_kicked});
                        TXL_WITH(shell) {
                            self.sprite_index = ballSprite;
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
    L(6); bi::event_user(shell_events::kEnemyTurn);
          bi::event_user(shell_events::kWallMove);
          FaceBySpeed(self);
}

// Hanging: mirrored top to bottom, its reference row 16 lower.
inline void HangingDraw(txl::Instance self) {
    constexpr double kHangRow = 16;
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, bi::round(self.x), bi::round(self.y) + kHangRow, self[v::xscale], -1,
                               0, kWhite, 1});
}
}  // namespace walkers
