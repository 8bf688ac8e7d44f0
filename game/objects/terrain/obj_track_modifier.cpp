// A node where a rider leaves its line; the room sets its two exit flags per piece.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_track_modifier, Create_0) {
    L(1); self[v::hsp] = 0;
    L(2); self[v::jump] = 0;
}
