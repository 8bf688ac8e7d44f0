// The hero's wall slide and wall kick: falling against a wall while holding toward it slows the
// fall, and jump kicks off it, up and away, with a puff.
#include "Player_Constants.h"
#include "scripts/Script_Asset.h"

using namespace player;

namespace {
constexpr int kWallKickSound = 1020, kKickPuff = 7073;
constexpr double kSlideCap = 1.5, kKickRise = -1.047, kKickAway = 1.2;
// Steps after a kick until gravity returns (the player's alarm 7).
constexpr int kKickAlarm = 7, kKickSteps = 20;

// A wall beside the player on the side it faces, from 4 pixels under its top to `bottom` pixels
// above its bottom.
Value WallBeside(txl::Instance self, int side, int bottom) {
    if (side > 0)
        return bi::collision_line({self.bbox_right, self.bbox_top + 4, self.bbox_right + 2, self.bbox_bottom - bottom,
                                   obj::obj_solid, false, true});
    return bi::collision_line({self.bbox_left - 1, self.bbox_top + 4, self.bbox_left, self.bbox_bottom - bottom,
                               obj::obj_solid, false, true});
}

// Holding toward a wall while falling: sliding on it while it is there.
void Touch(txl::Instance self, const txl::VariableName& probe, int side) {
    self[probe] = WallBeside(self, side, 4);
    if (self[probe] != kNoone) {
        self[v::wallkick] = 1;
        if (self[v::gravity_enable] == 0) self[v::gravity_enable] = 1;
    } else {
        self[v::wallkick] = 0;
    }
}

void Kick(txl::Instance self, int away) {
    self.hspeed = self[v::hspeedmax] * (kKickAway * away);
    self.x += 2 * away;
    self[v::wallkick] = 2;
    self[v::xscale] = away;
    scr::audio_stop_play_sound({kWallKickSound, 0, false});
    const Value smoke = scr::instance_create({away < 0 ? Value(self.bbox_right) : Value(self.bbox_left), self.y + 8, obj::obj_smoke});
    txl::Of(smoke).sprite_index = kKickPuff;
}
}  // namespace

TXL_SCRIPT(player_wall) {
    L(1); if (self.vspeed > 0 && self[v::crouch] == false && self[v::flying] == false && self[v::jumpstyle] == false &&
              self[v::run] == false && self[v::holding] == 0 && G[v::mount] == 0 &&
              !bi::instance_exists(obj::obj_spinner).Truthy()) {
              if (scr::input_check(kRight).Truthy() && self[v::xscale] == 1) Touch(self, v::wall_r, 1);
              else if (scr::input_check(kLeft).Truthy() && self[v::xscale] == -1) Touch(self, v::wall_l, -1);
              else self[v::wallkick] = 0;
          }
    L(2); if (self[v::wallkick] == 1) {
              if (self[v::state] < kInAir || Value(self[v::swimming]).Truthy()) self[v::wallkick] = 0;
              if ((self[v::xscale] < 0 && WallBeside(self, -1, 1) == kNoone) ||
                  (self[v::xscale] > 0 && WallBeside(self, 1, 1) == kNoone))
                  self[v::wallkick] = 0;
              if (self.vspeed > kSlideCap) self.vspeed = kSlideCap;
              if (scr::input_check_pressed(kJump).Truthy()) {
                  self.vspeed = self[v::jumpstrength] * kKickRise;
                  if (scr::input_check(kUp).Truthy()) {
                      scr::audio_stop_play_sound({kSpinSound, 0, false});
                      self[v::jumpstyle] = 1;
                  }
                  self[v::jumping] = 1;
                  self.alarm[kKickAlarm] = kKickSteps;
                  if (self[v::xscale] > 0) Kick(self, -1);
                  else if (self[v::xscale] < 0) Kick(self, 1);
              }
          }
    return Value();
}
TXL_SCRIPT_ASSET(player_wall, player_wall)
