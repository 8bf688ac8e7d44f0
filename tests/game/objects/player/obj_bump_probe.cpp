// A block the player tests bump from below: a block parent's own start, then its hit reaction only
// counts, and it is ready to be hit from its first step.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_bump_probe, Create_0) {
    L(1); bi::event_inherited();
          self[v::ready] = 0;
          self[v::bumps] = 0;
}

TXL_EVENT(obj_bump_probe, Other_10) { L(1); self[v::bumps] += 1; }
// Never used up: it stays where it is for the test to read.
TXL_EVENT(obj_bump_probe, Other_11) { L(1); }
