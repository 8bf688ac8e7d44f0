// A content marker: the block under it gives a feather, a mushroom for a small player.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_feather_alt, Create_0) { L(1); self[v::item_id] = bi::int64(9); }
