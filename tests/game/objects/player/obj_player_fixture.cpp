// The player the player tests drive: a child of the player parent that writes the hero's tuning
// after the parent's Create, as the hero will, and otherwise runs the parent's events.
#include "scripts/player/Player_Constants.h"
#include "Test_Object_Names.h"

TXL_EVENT(obj_player_fixture, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::jumpstrength] = 4.9675;
          self[v::jumpstrength_spin] = 4.5625;
          self[v::jumpstrength_bounce] = 5.725;
          self[v::trampoline_boost] = 7.5;
          self[v::note_boost] = 6.0;
          self[v::acc] = 0.09375;
          self[v::acc_turn] = 0.15625;
          self[v::dec] = 0.0625;
          self[v::grav] = 0.375;
          self[v::grav_alt] = 0.1875;
          self[v::grav_hold] = 0.1875;
          self[v::acc_swim] = 0.025;
          self[v::dec_swim] = 0.025;
          self[v::grav_swim] = 0.025;
          self[v::hspeed_walk] = 1.25;
          self[v::hspeed_run] = 2.25;
          self[v::hspeed_run_full] = 3.0;
          self[v::vspeedmax] = 4.0;
    L(3); self[v::wallkick] = 0;
          self[player::kChar] = 0;
}
