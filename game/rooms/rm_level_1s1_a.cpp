// The first secret level's first room: its row accordion platform runs on a 30-step period.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_level_1s1_a, 5) { L(1); self[v::waittime] = 30; }
