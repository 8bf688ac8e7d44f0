// The colour grades' test room: its grade's creation code, as a world-map room gives its own.
#include "Names.h"
#include "Test_Object_Names.h"
#include "rooms/Room_Code.h"

TXL_ROOM_CREATION(rm_fx_grade, 0) {
    L(1); self[v::h] = 0.5;
    L(2); self[v::draw] = true;
}
