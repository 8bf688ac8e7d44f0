// The player's movement on foot and in the air: footing and state, the speed caps, jumps, walking
// with its grip, gravity, the climb and slide starts, the cape take-off and the slow falls. It
// only sets speeds and flags; the engine's motion moves the player and its Step settles contacts.
#include "Player_Constants.h"
#include "Player_Phases.h"
#include "scripts/Script_Asset.h"

using namespace player;

namespace {
// A bonus on the launch for the speed taken into the jump: twice as much at run speed.
Value SpeedBonus(txl::Instance self) {
    const Value f = AtRunSpeed(self) ? 1 : 0;
    return bi::abs(self.hspeed) * 0.3125 / ((Value(2) - f) / 6) / 7;
}

bool JumpHeld() { return scr::input_check(kJump).Truthy() || scr::input_check(kSpin).Truthy(); }
}  // namespace

namespace player {
// Ground friction: the speed falls by d towards 0 and stops below d.
void Friction(txl::Instance self, const Value& d) {
    self.hspeed = bi::sign(self.hspeed) * bi::max({0, bi::abs(self.hspeed) - d});
    if (-d < self.hspeed && self.hspeed < d) self.hspeed = 0;
}

// Footing: a one-way platform only once landed (gravity off) and not through a ghost floor;
// slopes and the seesaw at once.
bool HasFooting(txl::Instance self) {
    if (self.gravity == 0 && !bi::collision_point({self.x, self.bbox_bottom, obj::obj_ghostfloor, true, false}).Truthy() &&
        (bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 1,
                                  obj::obj_semisolid, false, false}).Truthy() ||
         bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 1,
                                  obj::obj_semisolid_moving, false, false}).Truthy()))
        return true;
    for (const int ground : {obj::obj_slopeparent, obj::obj_slopeparent_move, obj::obj_platform_seesaw})
        if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2, ground, true, false})
                .Truthy())
            return true;
    return false;
}
}  // namespace player

TXL_SCRIPT(player_behaviour) {
    L(1); const bool footing = HasFooting(self);
    // Four steps of grace after the footing is lost: a jump may still start.
    L(2); if (footing) {
              if (self.vspeed >= 0) {
                  self[v::delay] = 0;
                  self[v::state] = bi::int64(Value(self[v::oncloud]).Truthy() || self.hspeed == 0 ? kStanding : kWalking);
              } else {
                  self[v::state] = bi::int64(kInAir);
              }
          } else {
              self[v::delay] += 1;
              if (self[v::delay] > 4) self[v::state] = bi::int64(kInAir);
          }
    L(3); if (self.vspeed > self[v::vspeedmax]) self.vspeed = self[v::vspeedmax];
    // The speed cap: walking, running, running with a full meter (more under a boost); a flight
    // keeps the cap it took off with.
    L(4); if (scr::input_check(kRun).Truthy()) {
              if (self[v::flying] == 0) {
                  if (Value(self[v::run]).Truthy())
                      self[v::hspeedmax] = self[v::boostme] != 0 ? self[v::hspeed_run_full] + 1.5 : self[v::hspeed_run_full];
                  else
                      self[v::hspeedmax] = self[v::hspeed_run];
              }
          } else {
              self[v::hspeedmax] = self[v::hspeed_walk];
          }
    // Ice: half the grip, an eighth of the friction.
    L(5); const bool ice = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 8, self.bbox_right, self.bbox_bottom + 1,
                                                    obj::obj_iceparent, true, false}).Truthy();
          const Value d = ice ? self[v::dec] / 8 : self[v::dec];
    L(6); if (!Value(self[v::inwall]).Truthy() && Value(self[v::control_enable]).Truthy()) {
              // A jump needs a new press: on the ground (or within the grace) with no jump under
              // way and no ceiling slope on the head; a rider may leap off the mount any time.
              L(7); if (scr::input_check_pressed(kJump).Truthy() || scr::input_check_pressed(kSpin).Truthy()) {
                        const bool spinHeld = scr::input_check(kSpin).Truthy();
                        const bool fromGround =
                            self[v::state] != kInAir && self[v::jumping] == 0 &&
                            !bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top + 4,
                                                 obj::obj_slopeparent_ceiling, true, false}).Truthy();
                        const bool offMount = spinHeld && !Value(self[v::crouch]).Truthy() && self[v::holding] == kRiding &&
                                              G[v::mount] != 0;
                        if (fromGround || offMount) {
                            L(8); if (!Value(self[v::crouch]).Truthy() && spinHeld) {
                                      if (G[v::mount] == 1) {
                                          TXL_WITH(Value(obj::obj_fendro)) bi::event_user(kDropRider);
                                          if (self[v::state] == kStanding || self[v::state] == kWalking) {
                                              PlayOnce(kSpinSound);
                                              self.hspeed = -self[v::xscale];
                                              self[v::jumpstyle] = true;
                                          } else {
                                              PlayOnce(kJumpSound);
                                          }
                                      } else if (self[v::holding] == 0) {
                                          PlayOnce(kSpinSound);
                                          self[v::jumpstyle] = true;
                                      } else {
                                          PlayOnce(kJumpSound);
                                          self[v::jumpstyle] = false;
                                      }
                                  } else {
                                      PlayOnce(kJumpSound);
                                      self[v::jumpstyle] = false;
                                  }
                            L(9); self[v::state] = bi::int64(kInAir);
                                  self[v::jumping] = 1;
                            // The floater running takes off without a bonus.
                            L(10); if (Value(self[v::run]).Truthy() && G[v::player] == kFloater) {
                                       self.vspeed = -self[v::jumpstrength];
                                       if (self[v::flying] == 0) self[v::flying] = 1;
                                   } else if (Value(self[v::jumpstyle]).Truthy()) {
                                       self.vspeed = -self[v::jumpstrength_spin] - SpeedBonus(self);
                                   } else {
                                       self.vspeed = -self[v::jumpstrength] - SpeedBonus(self);
                                   }
                        }
                    }
              L(11); if (self[v::jumping] == 1 &&
                         (scr::input_check_released(kJump).Truthy() || scr::input_check_released(kSpin).Truthy()))
                         self[v::jumping] = 2;
              // Walking: toward the held side unless both are held or the steepest slope rises
              // there; a carrying player shows its turn.
              L(12); const Value grip = ice ? 0.5 : 1;
                     if (scr::input_check(kRight).Truthy() && scr::allow_move().Truthy() && !scr::input_check(kLeft).Truthy() &&
                         !bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 4, self.bbox_right, self.bbox_bottom + 8,
                                                   obj::obj_slope_steeper_r, true, false}).Truthy()) {
                         if (self[v::holding] == 1 && self[v::xscale] != 1) {
                             self[v::turnnow] = true;
                             self.alarm[2] = 6;
                         }
                         self[v::xscale] = 1;
                         if (self.hspeed < self[v::hspeedmax])
                             self.hspeed += (self.hspeed >= 0 ? self[v::acc] : self[v::acc_turn]) * grip;
                     } else if (scr::input_check(kLeft).Truthy() && scr::allow_move().Truthy() &&
                                !scr::input_check(kRight).Truthy() &&
                                !bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 4, self.bbox_right,
                                                          self.bbox_bottom + 8, obj::obj_slope_steeper_l, true, false})
                                     .Truthy()) {
                         if (self[v::holding] == 1 && self[v::xscale] != -1) {
                             self[v::turnnow] = true;
                             self.alarm[2] = 6;
                         }
                         self[v::xscale] = -1;
                         if (self.hspeed > -self[v::hspeedmax])
                             self.hspeed -= (self.hspeed <= 0 ? self[v::acc] : self[v::acc_turn]) * grip;
                     } else if (self.vspeed == 0) {
                         Friction(self, d);
                     }
          } else if (self.vspeed == 0) {
              L(13); Friction(self, d);
          }
    // On the ground the speed keeps to the cap; in the air it does not.
    L(14); if (self[v::state] != kInAir) {
               if (self.hspeed > self[v::hspeedmax]) self.hspeed = self[v::hspeedmax];
               if (self.hspeed < -self[v::hspeedmax]) self.hspeed = -self[v::hspeedmax];
           }
    // Gravity in the air (and through the grace): light while a held jump still rises fast, then
    // light while a jump button is held, full otherwise.
    L(15); if (self[v::state] == kInAir || self[v::delay] != 0) {
               if (self.vspeed < -2.2 && self[v::jumping] == 1) {
                   self.gravity = self[v::grav_alt];
               } else {
                   if (self[v::jumping] == 1) self[v::jumping] = 2;
                   self.gravity = JumpHeld() ? self[v::grav_hold] : self[v::grav];
               }
           }
    L(16); if (bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj::obj_climb, true, false})
                   .Truthy() &&
               self[v::holding] == 0 && Value(self[v::control_enable]).Truthy() && scr::input_check(kUp).Truthy()) {
               self[v::state] = bi::int64(kClimbing);
               self.vspeed = 0;
               self.gravity = 0;
           }
    // A slide down a slope, not on a platform nor on an escalator, carrying nothing but the mount.
    L(17); if (scr::input_check(kDown).Truthy() && Value(self[v::control_enable]).Truthy() && !Value(self[v::sliding]).Truthy() &&
               self[v::state] != kInAir &&
               bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2,
                                        obj::obj_slopeparent, true, false}).Truthy() &&
               !bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 2,
                                         obj::obj_semisolid, true, false}).Truthy() &&
               (self[v::holding] == 0 || self[v::holding] == kRiding) &&
               !bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                         obj::obj_escalatorparent, false, false}).Truthy()) {
               self[v::sliding] = true;
               self[v::crouch] = false;
               if (self.hspeed == 0) self.hspeed = bi::sign(self[v::xscale]) * 0.05;
               else self.hspeed = self.hspeed / 2;
           }
    // The cape: the climb after the take-off, then the flight object takes over once falling;
    // holding a jump button glides.
    L(18); if (G[v::powerup] == kCapeForm) {
               if (self[v::flying] == 1) {
                   self[v::fly] += 1;
                   if (self[v::fly] > 10 && self.vspeed > -self[v::flystrength] && self[v::fly] < 50) self.vspeed -= 0.275;
                   if (self[v::fly] > 50 && self.vspeed > 0 && self[v::crouch] == 0 && self[v::holding] == 0 &&
                       self[v::jumpstyle] == 0 && !bi::instance_exists(obj::obj_cape_fly).Truthy()) {
                       self[v::fly] = 0;
                       self[v::flying] = 2;
                       self[v::imflying] = scr::instance_create({self.x, self.y, obj::obj_cape_fly});
                       txl::Instance flight = txl::Of(self[v::imflying]);
                       flight.vspeed = self.vspeed / 2;
                       flight.image_xscale = self[v::xscale];
                   }
               }
               if (self.vspeed > 0 && JumpHeld()) self.vspeed = 0.5;
           }
    L(19); if (self[kChar] == kFloater && self.vspeed > 0 && JumpHeld()) self.vspeed = 0.5;
    return Value();
}
TXL_SCRIPT_ASSET(player_behaviour, player_behaviour)
