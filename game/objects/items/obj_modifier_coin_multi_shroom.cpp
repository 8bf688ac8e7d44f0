// A content marker: the block under it gives a multi-coin block that ends with a mushroom.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_coin_multi_shroom, Create_0) { L(1); self[v::item_id] = bi::int64(3); }
