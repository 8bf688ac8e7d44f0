// A character's tuning: the jump, run and gravity values the parent's movement reads, one named
// row a character (and the form or ride it is in) instead of a block of writes each. A character
// writes its row on creation; one that is tuned again each step writes the row of that step.
#pragma once

#include "Names.h"
#include "Facade.h"

namespace player_tuning {
struct Tuning {
    double jumpstrength = 4.9675, jumpstrength_spin = 4.5625, jumpstrength_bounce = 5.725;
    double trampoline_boost = 7.5, note_boost = 6.0;
    double acc = 0.09375, acc_turn = 0.15625, dec = 0.0625;
    double grav = 0.375, grav_alt = 0.1875, grav_hold = 0.1875;
    double acc_swim = 0.025, acc_turn_swim = 0.05, dec_swim = 0.025, grav_swim = 0.025;
    double hspeed_walk = 1.25, hspeed_run = 2.25, hspeed_run_full = 3.0;
    double vspeedmax = 4.0;
    bool turnsInWater = true;     // writes acc_turn_swim (the hero and character 3 keep the parent's)
    bool enablesGravity = false;  // writes gravity_enable, right after grav
    bool capsFall = true;         // writes vspeedmax (character 2's step writes it apart)
};

// The row's values, in the order the variables are first written.
inline void Tune(txl::Instance self, const Tuning& t) {
    self[v::jumpstrength] = t.jumpstrength;
    self[v::jumpstrength_spin] = t.jumpstrength_spin;
    self[v::jumpstrength_bounce] = t.jumpstrength_bounce;
    self[v::trampoline_boost] = t.trampoline_boost;
    self[v::note_boost] = t.note_boost;
    self[v::acc] = t.acc;
    self[v::acc_turn] = t.acc_turn;
    self[v::dec] = t.dec;
    self[v::grav] = t.grav;
    if (t.enablesGravity) self[v::gravity_enable] = true;
    self[v::grav_alt] = t.grav_alt;
    self[v::grav_hold] = t.grav_hold;
    self[v::acc_swim] = t.acc_swim;
    if (t.turnsInWater) self[v::acc_turn_swim] = t.acc_turn_swim;
    self[v::dec_swim] = t.dec_swim;
    self[v::grav_swim] = t.grav_swim;
    self[v::hspeed_walk] = t.hspeed_walk;
    self[v::hspeed_run] = t.hspeed_run;
    self[v::hspeed_run_full] = t.hspeed_run_full;
    if (t.capsFall) self[v::vspeedmax] = t.vspeedmax;
}
}  // namespace player_tuning
