// The content markers' parent: a marker of its own holds no content, and the block keeps its own.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_modparent, Create_0) { L(1); self[v::item_id] = bi::int64(0); }
