// A content marker: the block under it gives a walking mushlet.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_mushlet, Create_0) { L(1); self[v::item_id] = bi::int64(28); }
