// A content marker for an egg of any of the four looks, picked once when the marker is made.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modifier_egg_rainbow, Create_0) {
    L(1); self[v::item_id] = bi::choose({bi::int64(23), bi::int64(24), bi::int64(25), bi::int64(26)});
}
