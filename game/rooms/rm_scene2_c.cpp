// The seer's room, in the afternoon.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_scene2_c, 0) {
    L(1); self[v::h] = Hours(16);
    L(2); self[v::draw] = true;
}
