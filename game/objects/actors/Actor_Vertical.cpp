// The actor physics' vertical stage. None of it moves the actor by its speed (the engine's motion
// does that after the step): it caps and zeroes the speeds and settles contacts in whole pixels.
#include "Actor_Vertical.h"

#include "Actor_Constants.h"
#include "Facade_Collision.h"
#include "Names.h"

namespace actors {
namespace {
// The band a slope probe spans about the actor's origin.
constexpr int kSlopeHalf = 2;
// One-way platforms take an actor whose feet are less than this far under their top at the start
// of the frame.
constexpr int kOneWayTolerance = 5;
}  // namespace

void VerticalMove(txl::Instance self, const VerticalRules& rules) {
    L(1); self[v::slope] = scr::player_inslope();

    // Landing: a floor about where the coming move takes the feet, one-way from above.
    L(2); if (self.vspeed >= 0) {
              L(3); Value platform = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                             self.bbox_bottom - 1, self.bbox_right,
                                                             self.bbox_bottom + self.vspeed, obj::obj_semisolid,
                                                             false, false);
              L(4); if (platform.Truthy() && self.bbox_bottom < txl::Of(platform).yprevious + kOneWayTolerance) {
                        L(5); Value foot = rules.foot >= 0 ? Value(rules.foot)
                                                           : txl::BuiltinGlobal(v::sprite_height) -
                                                                 bi::sprite_get_yoffset(self.sprite_index);
                              self.y = txl::Of(platform).bbox_top - foot;
                    }
          }

    // Walking over the top of a slope that falls away: follow it down.
    L(6); if (txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf, self.bbox_bottom,
                                      self.x + kSlopeHalf, self.bbox_bottom + 4, obj::obj_slopeparent, true, false)
                  .Truthy() &&
              !txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf, self.bbox_bottom - 4,
                                       self.x + kSlopeHalf, self.bbox_bottom - 4, obj::obj_slopeparent, true, false)
                   .Truthy() &&
              self.vspeed == 0) {
              L(7); self.y += 4;
          }

    // Climbing: a slope in the lowest four rows lifts the actor out of it, unless it reaches eight up.
    L(8); if (txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf, self.bbox_bottom - 4,
                                      self.x + kSlopeHalf, self.bbox_bottom, obj::obj_slopeparent, true, false)
                  .Truthy() &&
              !txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf, self.bbox_bottom - 8,
                                       self.x + kSlopeHalf, self.bbox_bottom - 8, obj::obj_slopeparent, true, false)
                   .Truthy()) {
              L(9); for (int n = 0; n < kMostSettle; ++n) {
                        if (!txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf,
                                                     self.bbox_bottom - 4, self.x + kSlopeHalf, self.bbox_bottom,
                                                     obj::obj_slopeparent, true, false)
                                 .Truthy())
                            break;
                        self.y -= 1;
                    }
          }

    // Grounded: on a floor (not sunk into it), on a slope, or on a moving platform.
    L(10); bool grounded = false;
    L(11); if (txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_bottom - 1, self.bbox_right,
                                       self.bbox_bottom + 1, obj::obj_semisolid, false, false).Truthy())
               grounded = !txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_bottom - 4,
                                                   self.bbox_right, self.bbox_bottom - 4, obj::obj_semisolid, false,
                                                   false)
                               .Truthy();
    L(12); if (!grounded)
               grounded = txl::CollisionRectangle(bi::collision_rectangle, self.x - kSlopeHalf, self.bbox_bottom + 1,
                                                  self.x + kSlopeHalf, self.bbox_bottom + 1, obj::obj_slopeparent,
                                                  true, false)
                              .Truthy() ||
                          (rules.movingPlatformsAreGround &&
                           txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_bottom - 1,
                                                   self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid_moving,
                                                   false, false)
                               .Truthy());

    // Gravity for the coming move, the landing (a bounce for bouncy and carried objects) and the fall caps.
    L(13); if (grounded && self.vspeed >= 0) {
               L(14); self.gravity = 0;
               L(15); if (rules.carried && (bi::variable_instance_exists({self.object_index, "bouncy"}).Truthy() ||
                                            bi::object_is_ancestor({self.object_index, obj::obj_holdparent}).Truthy())) {
                          L(16); if (self.vspeed > 0.5) self.vspeed = -Value(self.vspeed) / 2;
                                 else self.vspeed = 0;
                      } else {
                          L(17); self.vspeed = 0;
                      }
           } else if (!grounded) {
               L(18); if (!Value(self[v::swimming]).Truthy()) {
                          L(19); self.gravity = 0.2;
                          L(20); if (self.vspeed > 4) self.vspeed = 4;
                      } else {
                          L(21); self.gravity = 0.05;
                          L(22); if (self.vspeed > 1) self.vspeed = 1;
                      }
           }

    // Ceilings: a solid on the top edge (or a moving solid tile where no ceiling slope is) stops the rise.
    L(23); if (self.vspeed < 0) {
               L(24); bool hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top,
                                                         self.bbox_right, self.bbox_top, obj::obj_solid, true, false)
                                     .Truthy();
               L(25); if (!hit)
                          hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top,
                                                        self.bbox_right, self.bbox_top, obj::obj_tilesolid, true,
                                                        false)
                                    .Truthy() &&
                                !txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top,
                                                         self.bbox_right, self.bbox_top, obj::obj_slopeparent_ceiling,
                                                         true, false)
                                     .Truthy();
               L(26); if (hit) {
                          L(27); for (int n = 0; n < kMostSettle; ++n) {
                                     if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                                  self.bbox_top + 1, self.bbox_right,
                                                                  self.bbox_top + 1, obj::obj_solid, true, false)
                                              .Truthy())
                                         break;
                                     if (bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy()) break;
                                     self.y += 1;
                                 }
                          L(28); for (int n = 0; n < kMostSettle; ++n) {
                                     if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                                  self.bbox_top + 1, self.bbox_right,
                                                                  self.bbox_top + 1, obj::obj_slopeparent_ceiling,
                                                                  true, false)
                                              .Truthy())
                                         break;
                                     self.y += 1;
                                 }
                          // A carried object thrown up bumps the block it hits, as a hit from below would.
                          L(29); Value bumped = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                                        self.bbox_top - 2, self.bbox_right,
                                                                        self.bbox_top - 1, obj::obj_blockparent,
                                                                        false, false);
                          L(30); Value parent = bi::object_get_parent(self.object_index);
                          L(31); if (rules.carried && bumped.Truthy() && (parent == obj::obj_holdparent || parent == obj::obj_holdparent_enemy) &&
                                     txl::Of(bumped)[v::ready] == 0 && txl::Of(bumped).object_index != obj::obj_woodblock) {
                                     TXL_WITH(bumped) {
                                         L(32); self[v::ready] = 1;
                                         L(33); self.vspeed = -2.25;
                                         L(34); self.alarm[0] = 4;
                                         L(35); self.alarm[3] = 4;
                                         L(36); bi::event_user(0);
                                     }
                                 }
                          L(37); self.vspeed = 0;
                      }
           }

    // Sliding down under a ceiling slope.
    L(38); if (self.vspeed != 0) {
               for (int n = 0; n < kMostSettle; ++n) {
                   if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top + 1,
                                                self.bbox_right, self.bbox_top + 1, obj::obj_slopeparent_ceiling,
                                                true, false)
                            .Truthy())
                       break;
                   L(39); self.y += 1;
                   L(40); if (self.vspeed < 0) self.vspeed = 0;
               }
           }
}
}  // namespace actors
