// A player for the contact tests: it counts its hurts (user event 0) and bounces (user event 1),
// and is a body only: the player parent's Step, Destroy and Draw do not run on it.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_player_test, Create_0) {
    L(1); self[v::hurts] = 0;
          self[v::bounces] = 0;
          self[v::hitcombo] = 0;
          self[v::sliding] = 0;
          self[v::jumpstyle] = 0;
          self[v::invulnerable] = 0;
}
TXL_EVENT(obj_player_test, Other_10) { L(1); self[v::hurts] += 1; }
TXL_EVENT(obj_player_test, Other_11) { L(1); self[v::bounces] += 1; }
// No movement and no companions: the tests place it and move it by hand.
TXL_EVENT(obj_player_test, Destroy_0) { L(1); }
TXL_EVENT(obj_player_test, Step_0) { L(1); }
TXL_EVENT(obj_player_test, Draw_0) { L(1); bi::draw_self(); }
