// A block the player tests bump from below: its hit reaction only counts, and its first step
// holds it ready to be hit.
#include "Test_Object_Names.h"

TXL_EVENT(obj_block_probe, Create_0) {
    L(1); self[v::ready] = 0;
          self[v::bumps] = 0;
}

TXL_EVENT(obj_block_probe, Other_10) { L(1); self[v::bumps] += 1; }
