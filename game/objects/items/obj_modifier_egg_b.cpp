// A content marker: the block under it gives an egg of the b look.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_egg_b, Create_0) { L(1); self[v::item_id] = bi::int64(26); }
