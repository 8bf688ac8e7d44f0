// The second character: the parent's player with its own tuning (the hero's on the mount), one more
// jump in mid-air once the jump button has been let go for a while, a sound looping while it jumps,
// and its look each frame.
#include "Player_Looks.h"

using namespace player;
using player_looks::Show;

namespace oskel {
// The sound that loops while the jump pose animates.
constexpr int kAirLoopSound = 100;
// The air jump arms this many steps after the jump button was let go in the air.
constexpr int kArmDelay = 10;
constexpr int kArmAlarm = 5;

// The tuning columns: at creation, on the mount, on foot.
struct Tuning {
    const txl::VariableName* name;
    double created, riding, onFoot;
};
const Tuning kTuning[] = {
    {&v::jumpstrength, 3.9465625, 4.9675, 2.9465625},
    {&v::jumpstrength_spin, 3.5921875, 4.5625, 3.5921875},
    {&v::jumpstrength_bounce, 4.29375, 5.725, 3.29375},
    {&v::trampoline_boost, 6.0, 7.5, 6.0},
    {&v::note_boost, 5.0, 6.0, 5.0},
    {&v::acc, 0.09375, 0.09375, 0.49375},
    {&v::acc_turn, 0.15625, 0.15625, 0.15625},
    {&v::dec, 0.0625, 0.0625, 0.0625},
    {&v::grav, 0.195, 0.375, 0.035},
    {&v::grav_alt, 0.1125, 0.1875, 0.1125},
    {&v::grav_hold, 0.135, 0.1875, 0.135},
    {&v::acc_swim, 0.025, 0.025, 0.025},
    {&v::acc_turn_swim, 0.05, 0.05, 0.05},
    {&v::dec_swim, 3.025, 0.025, 0.025},
    {&v::grav_swim, 0.025, 0.025, 0.025},
    {&v::hspeed_walk, 1.15, 1.25, 1.15},
    {&v::hspeed_run, 2.15, 2.25, 8.15},
    {&v::hspeed_run_full, 2.9, 3.0, 8.9},
    {&v::vspeedmax, 3.5, 4.0, 2.5},
};

// Whether the jump loop should sound now: the first condition that fails silences it.
bool AirLoopWanted(txl::Instance self) {
    if (self[v::state] != kInAir) return false;
    if (self[v::swimming] != false || self[v::crouch] != false) return false;
    if (self.image_speed == 0) return false;
    if (!(self[v::run] == false || self[v::holding] == 1)) return false;
    if (self[v::jumpstyle] != 0) return false;
    if (G[v::mount] != 0) return false;
    if (bi::instance_exists(obj::obj_cape_fly).Truthy()) return false;
    return bi::instance_exists(obj::obj_levelcontrol).Truthy();
}

// The jump in the air: a running jump's pose stands still; a plain one animates.
void Jump(txl::Instance self) {
    if (self[v::run] == true) Show(self, scr::player_runjump(), 0, 0);
    else Show(self, scr::player_jump(), 0.4);
}
void HoldJump(txl::Instance self) { Show(self, scr::player_hold3(), 0.4); }

// The stunned cape shows the climbing cape's second frame; a carried swim at rest still paddles.
constexpr player_looks::Character kLooks{.jump = Jump, .holdJump = HoldJump, .stunCape = player_looks::kClimbCape,
                                         .holdSwimIdleSpeed = 0.5};
}  // namespace oskel

TXL_EVENT(obj_oskel, Create_0) {
    L(1); bi::event_inherited();
    L(2); for (const oskel::Tuning& t : oskel::kTuning) self[*t.name] = t.created;
    L(3); self[v::jumptimes] = 1;
          self[v::jumps] = 0;
          self[v::jumpnow] = false;
          self[kChar] = 1;
}

TXL_EVENT(obj_oskel, Alarm_5) { L(1); self[v::jumpnow] = true; }

// Every step the tuning of the mount or of the feet, whichever holds now.
TXL_EVENT(obj_oskel, Step_1) {
    L(1); const bool riding = G[v::mount] == 1;
          for (const oskel::Tuning& t : oskel::kTuning) self[*t.name] = riding ? t.riding : t.onFoot;
}

TXL_EVENT(obj_oskel, Step_0) {
    L(1); bi::event_inherited();
    // A new gain and pitch each time the loop starts again; nothing while it still plays.
    L(2); if (bi::instance_exists(obj::obj_playerparent).Truthy()) {
              if (oskel::AirLoopWanted(self)) {
                  if (!bi::audio_is_playing(oskel::kAirLoopSound).Truthy()) {
                      scr::audio_stop_play_sound({oskel::kAirLoopSound, 0, false});
                      bi::audio_sound_gain({oskel::kAirLoopSound, bi::random_range({0.9, 1}), 0});
                      bi::audio_sound_pitch({oskel::kAirLoopSound, bi::choose({0.9, 1.0, 1.1})});
                  }
              } else {
                  bi::audio_stop_sound(oskel::kAirLoopSound);
              }
          }
    L(3); if (self[v::state] == kInAir) {
              if (scr::input_check_released(kJump).Truthy()) self.alarm[oskel::kArmAlarm] = oskel::kArmDelay;
              if (scr::input_check_pressed(kJump).Truthy() && self[v::jumpnow] == true && self[v::jumps] < self[v::jumptimes]) {
                  scr::audio_stop_play_sound({kJumpSound, 0, false});
                  self[v::swimming] = false;
                  self[v::jumping] = 1;
                  self[v::jumps] += 1;
                  self.vspeed = -self[v::jumpstrength];
              }
          }
    L(4); if (self[v::state] == kStanding) {
              self[v::jumps] = 0;
              self[v::jumpnow] = false;
          }
}

TXL_EVENT(obj_oskel, Step_2) { player_looks::PickLook(self, oskel::kLooks); }

TXL_EVENT(obj_oskel, Other_7) { player_looks::LoopClimb(self); }
