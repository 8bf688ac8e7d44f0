// A player for the walkers' tests: a body with the variables the walkers read, counting its hurts,
// bounces and kick poses (user events 0, 1 and 2); the player parent's Step, Destroy and Draw do
// not run on it.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_walker_player, Create_0) {
    L(1); self[v::hurts] = 0;
          self[v::bounces] = 0;
          self[v::kicks] = 0;
          self[v::hitcombo] = 0;
          self[v::sliding] = 0;
          self[v::jumpstyle] = 0;
          self[v::invulnerable] = 0;
          self[v::holding] = 0;
          self[v::xscale] = 1;
          self[v::turnnow] = 0;
          self[v::control_enable] = true;
}
TXL_EVENT(obj_walker_player, Destroy_0) { L(1); }
TXL_EVENT(obj_walker_player, Step_0) { L(1); }
TXL_EVENT(obj_walker_player, Other_10) { L(1); self[v::hurts] += 1; }
TXL_EVENT(obj_walker_player, Other_11) { L(1); self[v::bounces] += 1; }
TXL_EVENT(obj_walker_player, Other_12) { L(1); self[v::kicks] += 1; }
TXL_EVENT(obj_walker_player, Draw_0) { L(1); bi::draw_self(); }
