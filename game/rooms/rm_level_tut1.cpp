// Tutorial level 1: the game in tutorial mode, its level time reset (only the first tutorial
// resets it) and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

TXL_ROOM_CODE(rm_level_tut1) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::time] = 0;
    L(3); G[v::environment] = 1;
}
