// The actor physics parent: its start state, the step's probes and movement stages, lava and
// water, the bounces by a spin attack and by a bumped block, and its plain drawing.
// The three movement stages of the actor physics, each a user event a child may replace: walls,
// the vertical stage (landing, slopes, gravity, ceilings) and the belts. None moves the actor by
// its speed (the engine's motion does that after the step); they turn and cap the speeds and
// move x and y in whole pixels to settle contacts.
#include "Actor_Effects.h"
#include "Actor_Vertical.h"
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"
#include "Facade_Collision.h"

using namespace actors;

TXL_EVENT(obj_physicsparent, Create_0) {
    L(1); self[v::slope] = false;
    L(2); self[v::hitcombo] = false;
    // An actor made in water starts swimming, without a splash.
    L(3); if (txl::CollisionLine(bi::collision_line, self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top,
                                 obj::obj_swim, false, false).Truthy())
              self[v::swimming] = true;
          else
              self[v::swimming] = false;
    L(4); self[v::strength] = 0;
}

TXL_EVENT(obj_physicsparent, Step_0) {
    // Contacts at the start of the step, for the children.
    L(1); self[v::t] = txl::CollisionLine(bi::collision_line, self.bbox_left, self.bbox_top, self.bbox_right,
                                          self.bbox_top, obj::obj_solid, true, false);
    L(2); self[v::b] = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_bottom,
                                               self.bbox_right, self.bbox_bottom + 1, obj::obj_semisolid, true, false);
    L(3); self[v::l] = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left - 1, self.bbox_top,
                                               self.bbox_left, self.bbox_bottom, obj::obj_solid, true, false);
    L(4); self[v::r] = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right, self.bbox_top,
                                               self.bbox_right + 1, self.bbox_bottom, obj::obj_solid, true, false);
    L(5); bi::event_user(kWallStage);
    L(6); bi::event_user(kVerticalStage);
    L(7); bi::event_user(kBeltStage);

    L(8); Value lava = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top,
                                               self.bbox_right, self.bbox_bottom, obj::obj_lava, true, false);
    L(9); if (lava.Truthy()) {
              L(10); scr::audio_stop_play_sound({kLavaSound, 0, false});
              L(11); Value puff = scr::instance_create({(self.bbox_left + self.bbox_right) / 2,
                                                        (self.bbox_top + self.bbox_bottom) / 2, obj::obj_smoke});
                     txl::Of(puff).sprite_index = kPuffSprite;
              L(12); Value burst = scr::instance_create({(self.bbox_left + self.bbox_right) / 2,
                                                         (self.bbox_top + self.bbox_bottom) / 2 - 8, obj::obj_smoke});
              L(13); txl::Of(burst).image_speed = 0.3;
              L(14); Value lavaSprite = txl::Of(lava).sprite_index;
                     if (lavaSprite == kLavaSprite) txl::Of(burst).sprite_index = kLavaBurst;
                     else if (lavaSprite == kLavaSpriteAlt) txl::Of(burst).sprite_index = kLavaBurstAlt;
                     else txl::Of(burst).sprite_index = kLavaBurstOther;
              L(15); bi::instance_destroy();
          }

    // In water once the top edge is under its surface.
    L(16); Value water = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_top,
                                                 self.bbox_right, self.bbox_top, obj::obj_swim, false, false);
    L(17); if (water.Truthy() && self[v::swimming] == false) {
               L(18); self[v::swimming] = true;
               L(19); if (self.vspeed > 0) {
                          L(20); self.vspeed = 0;
                          L(21); Splash(bi::round(self.bbox_left + self.bbox_right) / 2, txl::Of(water).y - 16);
                      }
           } else if (!water.Truthy() && self[v::swimming] == true) {
               L(22); self[v::swimming] = false;
               L(23); if (self.vspeed < 0) {
                          L(24); Splash(bi::round(self.bbox_left + self.bbox_right) / 2, self.y - 16);
                      }
           }
}

// Collision with obj_blockparent (71): a block bumped from below pops up the actor on it.
TXL_COLLISION(obj_physicsparent, obj_blockparent) {
    L(1); if (txl::Of(other).vspeed < 0) {
              L(2); if (self.vspeed >= 0) {
                        L(3); if (self.bbox_bottom < txl::Of(other).yprevious + 5) {
                                  L(4); if (!bi::position_meeting({self.x, self.y - 8, obj::obj_solid}).Truthy()) {
                                            L(5); self.vspeed = -3;
                                        }
                              }
                    }
          }
}

// Collision with obj_spinner (744): the spin attack bounces an actor that is not rising yet.
TXL_COLLISION(obj_physicsparent, obj_spinner) {
    L(1); if (self.vspeed >= 0) self.vspeed = -5;
}

// User event 3: walls. Moving towards a wall or the rising side of the steepest slope turns the
// actor; sunk into a wall, it is pushed back out one pixel at a time.
TXL_EVENT(obj_physicsparent, Other_13) {
    L(1); if (self.hspeed > 0) {
              L(2); Value hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right, self.bbox_top + 5,
                                                        self.bbox_right + 1,
                                                        self.bbox_bottom - 4 - self[v::slope] * 4, obj::obj_solid,
                                                        true, false);
              L(3); if (!hit.Truthy())
                        hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right, self.bbox_top + 5,
                                                      self.bbox_right + 1, self.bbox_bottom - 4 - self[v::slope] * 4,
                                                      obj::obj_slope_steeper_r, true, false);
              L(4); if (hit.Truthy()) {
                        L(5); self.hspeed = -Value(self.hspeed);
                        // The point at the top of the origin's column stops the push when the actor is deep inside.
                        L(6); for (int n = 0; n < kMostSettle; ++n) {
                                  if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right,
                                                               self.bbox_top + 5, self.bbox_right,
                                                               self.bbox_bottom - 1, obj::obj_solid, true, false)
                                           .Truthy())
                                      break;
                                  if (bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy())
                                      break;
                                  self.x -= 1;
                              }
                    }
          } else if (self.hspeed < 0) {
              L(8); Value hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left - 1,
                                                        self.bbox_top + 5, self.bbox_left,
                                                        self.bbox_bottom - 4 - self[v::slope] * 4, obj::obj_solid,
                                                        true, false);
              L(9); if (!hit.Truthy())
                        hit = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left - 1, self.bbox_top + 5,
                                                      self.bbox_left, self.bbox_bottom - 4 - self[v::slope] * 4,
                                                      obj::obj_slope_steeper_l, true, false);
              L(10); if (hit.Truthy()) {
                         L(11); self.hspeed = -Value(self.hspeed);
                         L(12); for (int n = 0; n < kMostSettle; ++n) {
                                    if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left,
                                                                 self.bbox_top + 5, self.bbox_left,
                                                                 self.bbox_bottom - 1, obj::obj_solid, true, false)
                                             .Truthy())
                                        break;
                                    if (bi::collision_point({self.x, self.bbox_top + 4, obj::obj_solid, false, false}).Truthy())
                                        break;
                                    self.x += 1;
                                }
                     }
          }
}

// User event 4: the vertical stage.
TXL_EVENT(obj_physicsparent, Other_14) { VerticalMove(self, kActorVertical); }

// User event 5: belts. A conveyor carries a rider by its speed unless a wall stands on that side;
// a running escalator carries a rider that is not jumping or falling, and lowers it onto its slope.
TXL_EVENT(obj_physicsparent, Other_15) {
    L(1); Value belt = txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left, self.bbox_bottom,
                                               self.bbox_right, self.bbox_bottom + 1, obj::obj_conveyorparent, false,
                                               false);
    L(2); if (belt.Truthy() && txl::Of(belt).image_speed != 0) {
              L(3); Value speed = txl::Of(belt).image_speed;
              L(4); if (speed > 0) {
                        L(5); if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_right,
                                                           self.bbox_top + 4, self.bbox_right + 1,
                                                           self.bbox_bottom - 4, obj::obj_solid, true, false)
                                       .Truthy())
                                  self.x += speed;
                    } else if (speed < 0) {
                        L(6); if (!txl::CollisionRectangle(bi::collision_rectangle, self.bbox_left - 1,
                                                           self.bbox_top + 4, self.bbox_left, self.bbox_bottom - 4,
                                                           obj::obj_solid, true, false)
                                       .Truthy())
                                  self.x += speed;
                    }
          }
    L(7); Value escalator = txl::CollisionRectangle(bi::collision_rectangle, self.x - 2, self.bbox_bottom + 4,
                                                    self.x + 2, self.bbox_bottom + 8, obj::obj_escalatorparent, true,
                                                    false);
    L(8); if (escalator.Truthy() && txl::Of(escalator).image_speed != 0 && self.vspeed == 0) {
              L(9); self.x += txl::Of(escalator)[v::add];
              L(10); Value own = txl::Of(escalator)[v::myslope];
              L(11); if (bi::collision_rectangle({self.x - 2, self.bbox_bottom + 4, self.x + 2, self.bbox_bottom + 8, own,
                                                  true, false}).Truthy() &&
                         !bi::collision_rectangle({self.x - 2, self.bbox_bottom - 4, self.x + 2, self.bbox_bottom - 4, own,
                                                   true, false}).Truthy())
                         self.y += 1;
          }
}

// Unmirrored, one pixel below the position: children that face both ways draw themselves.
TXL_EVENT(obj_physicsparent, Draw_0) {
    L(1); bi::draw_sprite_ext({self.sprite_index, -1, self.x, self.y + 1, 1, 1, 0, kWhite, 1});
}
