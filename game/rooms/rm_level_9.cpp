// A level with a time limit.
#include "Names.h"
#include "Room_Code.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_level_9, 0) {
    L(1); self[v::newmusic] = true;
    L(2); self[v::bgmusic] = G[v::sound_sky];
    L(3); self[v::leveltime] = 500;
}
