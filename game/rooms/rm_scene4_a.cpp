// The fourth scene: the screen filter's sign turned over.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CODE(rm_scene4_a) { L(1); G[v::environment] = -1; }
