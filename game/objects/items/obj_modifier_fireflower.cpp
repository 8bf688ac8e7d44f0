// A content marker: the block under it gives a fire flower.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_fireflower, Create_0) { L(1); self[v::item_id] = bi::int64(6); }
