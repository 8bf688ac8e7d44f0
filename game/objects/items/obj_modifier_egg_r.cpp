// A content marker: the block under it gives an egg of the r look.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_egg_r, Create_0) { L(1); self[v::item_id] = bi::int64(24); }
