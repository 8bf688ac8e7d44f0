// The player's movement while climbing, sliding on its belly and swimming: each runs from the
// player's Step in place of the movement on foot, and like it only sets speeds and flags.
#include "Player_Constants.h"
#include "Player_Phases.h"
#include "scripts/Script_Asset.h"

using namespace player;

namespace {
// The net punch sounds as a head bump does; a punch holds for this many steps.
constexpr int kNetSound = 24, kNetSmack = 4;
constexpr int kSwimSound = 1021;
// Climbing: the step of the speeds and their cap.
constexpr double kClimbAcc = 0.15, kClimbMax = 1;
// Sliding: the fall cap, the rise under which the held jump keeps light gravity, the friction
// (a quarter on ice), and the share of the speed a jump out of the slide gains.
constexpr double kSlideFall = 4, kSlideRise = -2, kSlideFriction = 0.05, kSlideIceFriction = 0.0125;
// Swimming: the rise and fall caps, the speed caps free and on a floor, the strokes, the pull of
// a carried object and the sinking cap of a dive.
constexpr double kSwimRise = -2, kSwimFall = 4, kSwimFree = 2, kSwimFloor = 0.5;
constexpr double kStroke = -1.5, kStrokeUp = -1, kStrokeDown = 1, kCarryPull = 0.1, kCarryRise = -1, kDiveMax = 0.85;
constexpr int kTurnSteps = 12;
// The mount's user event a stroke upward runs while riding it.
constexpr int kMountStroke = 0;

bool Pressed(int action) { return scr::input_check_pressed(action).Truthy(); }
bool Held(int action) { return scr::input_check(action).Truthy(); }

// The ground state from the footing as the slide and the swim keep it: grace steps after the
// footing is lost, as on foot, without the cloud.
void GroundState(txl::Instance self) {
    if (HasFooting(self)) {
        if (self.vspeed >= 0) {
            self[v::delay] = 0;
            self[v::state] = bi::int64(self.hspeed == 0 ? kStanding : kWalking);
        } else {
            self[v::state] = bi::int64(kInAir);
        }
    } else {
        self[v::delay] += 1;
        if (self[v::delay] > 4) self[v::state] = bi::int64(kInAir);
    }
}

void ClampToCap(txl::Instance self) {
    if (self.hspeed > self[v::hspeedmax]) self.hspeed = self[v::hspeedmax];
    if (self.hspeed < -self[v::hspeedmax]) self.hspeed = -self[v::hspeedmax];
}
}  // namespace

TXL_SCRIPT(player_behaviour_climb) {
    L(1); self[v::jumpstyle] = false;
          self[v::sliding] = false;
          self[v::flying] = 0;
    L(2); if (Value(self[v::control_enable]).Truthy()) {
              L(3); if (self[v::netsmack] < kNetSmack && Pressed(kRun) &&
                        bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom,
                                                 obj::obj_climb_net, false, false}).Truthy()) {
                        PlayOnce(kNetSound);
                        self[v::netsmack] = kNetSmack;
                    }
              L(4); if (Held(kRight) && !Held(kLeft)) {
                        self[v::xscale] = 1;
                        self.hspeed += kClimbAcc;
                        if (self.hspeed > kClimbMax) self.hspeed = kClimbMax;
                    } else if (Held(kLeft) && !Held(kRight)) {
                        self[v::xscale] = -1;
                        self.hspeed -= kClimbAcc;
                        if (self.hspeed < -kClimbMax) self.hspeed = -kClimbMax;
                    } else {
                        self.hspeed = 0;
                    }
              // Up stops under a ceiling and at the top of the climbable surface.
              L(5); if (Held(kUp) && !Held(kDown)) {
                        const auto head = [&](int obj, bool precise) {
                            return bi::collision_line({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_top, obj,
                                                       precise, false}).Truthy();
                        };
                        if (head(obj::obj_solid, true) || head(obj::obj_slopeparent_ceiling, true)) {
                            self.vspeed = 0;
                        } else if (head(obj::obj_climb, false)) {
                            self.vspeed -= kClimbAcc;
                            if (self.vspeed < -kClimbMax) self.vspeed = -kClimbMax;
                        } else {
                            self.vspeed = 0;
                        }
                    } else if (Held(kDown) && !Held(kUp)) {
                        self.vspeed += kClimbAcc;
                        if (self.vspeed > 0) {
                            if (self.vspeed > kClimbMax) self.vspeed = kClimbMax;
                            if (bi::collision_rectangle({self.bbox_left, self.bbox_bottom, self.bbox_right, self.bbox_bottom + 1,
                                                         obj::obj_semisolid, false, false}).Truthy())
                                self[v::state] = bi::int64(kInAir);
                        }
                    } else {
                        self.vspeed = 0;
                    }
              // Off the climb by a plain jump.
              L(6); if (Pressed(kJump) || Pressed(kSpin)) {
                        self.vspeed = -self[v::jumpstrength];
                        self[v::state] = bi::int64(kInAir);
                        self[v::jumping] = 1;
                        PlayOnce(kJumpSound);
                    }
          }
    L(7); if (!bi::collision_rectangle({self.bbox_left, self.bbox_top, self.bbox_right, self.bbox_bottom, obj::obj_climb, false,
                                        false}).Truthy())
              self[v::state] = bi::int64(kInAir);
    return Value();
}
TXL_SCRIPT_ASSET(player_behaviour_climb, player_behaviour_climb)

TXL_SCRIPT(player_behaviour_slide) {
    L(1); self[v::jumpstyle] = false;
    L(2); GroundState(self);
    L(3); if (self.vspeed > kSlideFall) self.vspeed = kSlideFall;
    L(4); self[v::hspeedmax] = self[v::hspeed_run];
    // A jump out of the slide from the ground, higher the faster the slide.
    L(5); if (Value(self[v::control_enable]).Truthy() && (Pressed(kJump) || Pressed(kSpin)) && self[v::jumping] == 0 &&
              self.vspeed == 0 && self[v::state] != kInAir) {
              self.vspeed = -self[v::jumpstrength] - bi::abs(self.hspeed) * 2 / 15;
              self[v::jumping] = 1;
              self[v::sliding] = false;
              self[v::hitcombo] = false;
              self[v::state] = bi::int64(kInAir);
              PlayOnce(kJumpSound);
          }
    L(6); self[v::slope_below] = bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right,
                                                          self.bbox_bottom + 2, obj::obj_slopeparent, true, false});
    // A slope pushes the slide on; flat ground wears it down until it stops.
    L(7); if (self[v::slope_below] != kNoone) {
              self.hspeed += txl::Of(self[v::slope_below])[v::add];
          } else if (self.vspeed == 0) {
              const bool ice = bi::collision_rectangle({self.bbox_left, self.bbox_bottom - 8, self.bbox_right, self.bbox_bottom + 1,
                                                        obj::obj_iceparent, true, false}).Truthy();
              Friction(self, ice ? kSlideIceFriction : kSlideFriction);
              if (self.hspeed == 0) {
                  self[v::sliding] = false;
                  self[v::hitcombo] = false;
              }
          }
    L(8); if (self[v::state] != kInAir) ClampToCap(self);
    L(9); if (self[v::state] == kInAir || self[v::delay] != 0) {
              if (self.vspeed < kSlideRise && self[v::jumping] == 1) {
                  self.gravity = self[v::grav_alt];
              } else {
                  self.gravity = self[v::grav];
                  if (self[v::jumping] == 1) self[v::jumping] = 2;
              }
          }
    return Value();
}
TXL_SCRIPT_ASSET(player_behaviour_slide, player_behaviour_slide)

TXL_SCRIPT(player_behaviour_swim) {
    L(1); if (G[v::player] == kFloater && self[v::floatnow] == 1) self[v::floatnow] = 0;
    L(2); self[v::jumpstyle] = false;
          self[v::sliding] = false;
          self[v::flying] = 0;
    L(3); GroundState(self);
    L(4); if (self[v::state] == kInAir && Value(self[v::crouch]).Truthy()) self[v::crouch] = false;
    L(5); if (self.vspeed < kSwimRise) self.vspeed = kSwimRise;
          if (self.vspeed > kSwimFall) self.vspeed = kSwimFall;
    L(6); self[v::hspeedmax] = self[v::state] == kInAir ? kSwimFree : kSwimFloor;
    L(7); const bool carrying = self[v::holding] == 1;
          bool friction = true;
          if (!Value(self[v::inwall]).Truthy() && Value(self[v::control_enable]).Truthy()) {
              // A stroke; up makes it stronger (and the mount kicks too), down weaker.
              L(8); if (!carrying && (Pressed(kJump) || Pressed(kSpin))) {
                        PlayOnce(kSwimSound);
                        self[v::state] = bi::int64(kInAir);
                        self.vspeed = kStroke;
                        if (Held(kUp)) {
                            self.vspeed += kStrokeUp;
                            if (G[v::mount] == 1) TXL_WITH(Value(obj::obj_fendro)) bi::event_user(kMountStroke);
                        } else if (Held(kDown)) {
                            self.vspeed += kStrokeDown;
                        }
                    }
              // A carried object pulls the player up unless it dives.
              L(9); if (carrying) {
                        if (Held(kDown)) {
                            if (self[v::dive] == 0) {
                                self[v::dive] = 1;
                                PlayOnce(kSwimSound);
                            }
                            self.vspeed += kCarryPull;
                            if (self.vspeed > 0) {
                                if (self[v::state] != kInAir) self.vspeed = 0;
                                else if (self.vspeed > kDiveMax) self.vspeed = kDiveMax;
                            }
                        } else {
                            self[v::dive] = 0;
                            self.vspeed -= kCarryPull;
                            if (self.vspeed < kCarryRise) self.vspeed = kCarryRise;
                        }
                    }
              // Sideways, doubled when turning, not into a wall (on a slope the probe stops higher).
              L(10); const Value low = self.bbox_bottom - 4 - 4 * (Value(self[v::slope]).Truthy() ? 1 : 0);
                     const bool crouch = Value(self[v::crouch]).Truthy();
                     for (const int side : {1, -1}) {
                         const int toward = side > 0 ? kRight : kLeft, away = side > 0 ? kLeft : kRight;
                         if (!Held(toward) || crouch || Held(away)) continue;
                         if (carrying && self[v::xscale] != side) {
                             self[v::turnnow] = true;
                             self.alarm[2] = kTurnSteps;
                         }
                         self[v::xscale] = side;
                         const Value from = side > 0 ? Value(self.bbox_right) : self.bbox_left - 1;
                         const Value to = side > 0 ? self.bbox_right + 1 : Value(self.bbox_left);
                         if (!bi::collision_rectangle({from, self.bbox_top + 4, to, low, obj::obj_solid, true, false}).Truthy()) {
                             const bool turning = side > 0 ? self.hspeed < 0 : self.hspeed > 0;
                             self.hspeed += side * (turning ? 2 : 1) * self[v::acc_swim];
                         }
                         friction = false;
                         break;
                     }
          }
    // Free in the water the speed keeps; on a floor it wears down.
    L(11); if (friction && self.vspeed == 0) Friction(self, self[v::dec_swim]);
    L(12); ClampToCap(self);
    L(13); if (self[v::state] == kInAir || self[v::delay] > 0) self.gravity = self[v::grav_swim];
    return Value();
}
TXL_SCRIPT_ASSET(player_behaviour_swim, player_behaviour_swim)
