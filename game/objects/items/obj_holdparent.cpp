// The carried-object parent: the pick-up on contact, the carry at the player's hands, the release
// and its throw, the free state's friction, slopes, ceiling and wall push-out, the hop on a bumped
// block, the ride with a scripted player and the hand-over to the next room.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr double kFriction = 0.075, kSlipperyFriction = 0.0375;
constexpr double kPushOut = 2.5;
constexpr double kHandsAhead = 10;
constexpr int kTurningDepth = -6, kReleasedDepth = -2;
constexpr int kCharacterWithOffset = 3;
constexpr int kKickPose = 2;

Value Holder(txl::Instance self) { return bi::instance_nearest({self.x, self.y, obj::obj_playerparent}); }

// The box less its top four rows and its bottom row: what a ceiling or a wall still overlaps.
bool ShrunkBoxInSolid(txl::Instance self) {
    return bi::collision_rectangle({self.bbox_left, self.bbox_top + 4, self.bbox_right, self.bbox_bottom - 1,
                                    obj::obj_solid, false, false}).Truthy();
}

// Run let go or control lost: the hands are free, the throw, and the kick pose when it was one.
void Release(txl::Instance self, const Value& holder) {
    txl::Of(holder)[v::holding] = 0;
    self[v::held] = false;
    self.depth = kReleasedDepth;
    bi::event_user(kThrowEvent);
    if (scr::input_check(kUpAction).Truthy() || txl::Of(holder).hspeed != 0) TXL_WITH(holder) bi::event_user(kKickPose);
}
}  // namespace

TXL_EVENT(obj_holdparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0;
          self[v::dir] = 1;
          self[v::held] = 0;
          self[v::inwall] = 0;
          self[v::follow] = kNoone;
          self[v::ready] = 0;
}

// A carried object that goes frees the player's hands; a free one leaves them alone.
TXL_EVENT(obj_holdparent, Destroy_0) {
    L(1); if (self[v::held] == true && bi::instance_exists(obj::obj_playerparent).Truthy())
              TXL_WITH(Value(obj::obj_playerparent)) self[v::holding] = false;
}

// The free state: physics, then friction and the lift out of slopes on the ground, and the stop
// under a ceiling while rising; stuck in a wall, it only moves back out.
TXL_EVENT(obj_holdparent, Step_0) {
    L(1); if (self[v::held] == true) return;
    L(2); if (self[v::inwall] == false) {
              L(3); bi::event_inherited();
              L(4); if (self[v::ready] == 0) {
                        if (self.gravity == 0) {
                            L(5); const bool ice = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 8,
                                                                            self.bbox_right, self.bbox_bottom + 1,
                                                                            obj::obj_iceparent, true, false}).Truthy();
                                  const double amount = self[v::swimming] == false && !ice ? kFriction
                                                                                            : kSlipperyFriction;
                            L(6); self.hspeed = bi::max({bi::abs(self.hspeed) - amount, 0}) * bi::sign(self.hspeed);
                                  if (bi::abs(self.hspeed) < amount) self.hspeed = 0;
                            L(7); for (int n = 0; n < kMostLift &&
                                                  bi::collision_rectangle({self.x - 2, self.bbox_top, self.x + 2,
                                                                           self.bbox_bottom, obj::obj_slopeparent,
                                                                           true, false}).Truthy();
                                       ++n)
                                      self.y -= 1;
                        }
                        L(8); if (self.vspeed < 0 && ShrunkBoxInSolid(self)) {
                                  self.speed = 0;
                                  self.gravity = 0;
                                  self[v::inwall] = true;
                              }
                    }
          } else if (self[v::inwall] == true) {
              L(9); self.x -= bi::sign(self[v::dir]) * kPushOut;
              L(10); if (!ShrunkBoxInSolid(self)) self[v::inwall] = false;
          }
}

// The carry: at the player's hands while it has control, let go when run is or control is lost;
// with no player, riding hidden with the scripted player that stands in for it.
TXL_EVENT(obj_holdparent, Step_2) {
    L(1); const Value holder = Holder(self);
    L(2); if (self[v::held] == true) {
              L(3); self[v::swimming] = false;
                    self[v::carried] = true;
              L(4); if (bi::instance_exists(holder).Truthy()) {
                        txl::Instance p = txl::Of(holder);
                        L(5); if (p[v::control_enable] == true) {
                                  L(6); if (p[v::turnnow] == 1) {
                                            self.depth = kTurningDepth;
                                            self.x = p.x;
                                        } else {
                                            self.depth = p.depth + 1;
                                            self.x = p.x + bi::sign(p[v::xscale]) * kHandsAhead;
                                        }
                                  L(7); if (scr::input_check(kRunAction).Truthy()) p[v::holding] = 1;
                                        else Release(self, holder);
                                  L(8); self[v::dir] = p[v::xscale];
                                  L(9); if (p[v::crouch] == true) {
                                            self.y = p.y;
                                        } else {
                                            const bool big = p.mask_index == kMaskBig;
                                            if (G[v::player] == kCharacterWithOffset)
                                                self.y = p.y - (big ? 8 : 2) + p[v::offset];
                                            else
                                                self.y = p.y - (big ? 4 : 2);
                                        }
                              } else {
                                  L(10); Release(self, holder);
                              }
                        L(11); self.visible = 1;
                    } else {
                        L(12); bi::event_user(kChooseFollowEvent);
                        L(13); if (bi::instance_exists(self[v::follow]).Truthy()) {
                                   const txl::Instance rider = txl::Of(self[v::follow]);
                                   self.x = rider.x;
                                   self.y = rider.y;
                                   self.visible = 0;
                                   TXL_WITH(self[v::follow]) {
                                       self[v::holding] = 1;
                                       self[v::myitem] = other.sprite_index;
                                       self[v::myframe] = other.image_index;
                                   }
                               }
                        L(14); if (self[v::follow] == kNoone) self[v::held] = false;
                    }
          }
    L(15); if (self[v::held] == false) bi::event_inherited();
}

// Collision with obj_blockparent (71): a block bumped under a free one pops it up.
TXL_COLLISION(obj_holdparent, obj_blockparent) {
    L(1); if (self[v::held] == false && other.vspeed < 0 && self.vspeed >= 0 && self.bbox_bottom < other.yprevious + 5)
              self.vspeed = -3;
}

// Collision with obj_playerparent (616): a player coming down onto the top presses it (user
// event 1); otherwise one that may carry picks it up.
TXL_COLLISION(obj_holdparent, obj_playerparent) {
    L(1); if (!(self[v::held] == false)) return;
    L(2); if (other.bbox_bottom < self.bbox_top - self.vspeed + 5 && other.vspeed > 0) {
              bi::event_user(kPressEvent);
              return;
          }
    L(3); if (scr::can_hold().Truthy() && self[v::inwall] == false && other.bbox_bottom > self.bbox_top) {
              other[v::holding] = 1;
              self[v::held] = 1;
              self.speed = 0;
              self.gravity = 0;
          }
}

// Collision with obj_spinner (744): the spin attack leaves a carried object alone.
TXL_COLLISION(obj_holdparent, obj_spinner) { L(1); }

// Room End: a carried object is recorded for the level controller to hand back in the next room.
TXL_EVENT(obj_holdparent, Other_5) {
    L(1); if (self[v::held] == true) {
              G[v::carrieditem] = self.object_index;
              G[v::carriedsprite] = self.sprite_index;
          }
}

// User event 2: the release throw, by the nearest player.
TXL_EVENT(obj_holdparent, Other_12) { L(1); ReleaseThrow(self, Holder(self), false); }

// User event 13: the scripted player that takes the player's place in a pipe or a door, if any.
TXL_EVENT(obj_holdparent, Other_23) {
    L(1); if (bi::instance_exists(obj::obj_player_warp).Truthy()) self[v::follow] = obj::obj_player_warp;
          else if (bi::instance_exists(obj::obj_player_door).Truthy()) self[v::follow] = obj::obj_player_door;
          else self[v::follow] = kNoone;
}
