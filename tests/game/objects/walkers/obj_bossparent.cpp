// A stand-in for the boss parent until the bosses land: only its start, the boss flags its
// children build on. Its contact with the player is the tests' to run (a stomp: user event 1, or
// 10 at hp 1 or less, and hp down by one).
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_bossparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 100;
          self[v::stomp] = 2;
          self[v::edible] = 2;
          self[v::xscale] = -1;
          self[v::state] = 0;
          self[v::enemyturn] = true;
          self[v::hp] = 3;
}
// The rewards and the defeat effects are the bosses' own.
TXL_EVENT(obj_bossparent, Destroy_0) { L(1); }
