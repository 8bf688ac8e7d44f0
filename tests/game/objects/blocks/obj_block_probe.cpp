// A block of the block parent whose hit reaction counts itself (from the 0 a test gives it) and
// notes what it saw.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_block_probe, Other_10) {
    L(1); self[v::probe_hits] += 1;
    L(2); self[v::probe_ready] = self[v::ready];
    L(3); self[v::probe_alarm] = self.alarm[0];
}
