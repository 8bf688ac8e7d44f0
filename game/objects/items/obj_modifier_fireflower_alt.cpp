// A content marker: the block under it gives a fire flower, a mushroom for a small player.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_fireflower_alt, Create_0) { L(1); self[v::item_id] = bi::int64(7); }
