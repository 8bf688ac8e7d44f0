// A content marker: the block under it gives a Q-switch.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_qswitch, Create_0) { L(1); self[v::item_id] = bi::int64(17); }
