// The interview room's colour look.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_scene3_b, 0) { L(1); self[v::l_img] = 7; }
