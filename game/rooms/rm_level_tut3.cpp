// Tutorial level 3: the game in tutorial mode and the screen filter's sign for a level outside.
#include "Names.h"
#include "Room_Code.h"

TXL_ROOM_CODE(rm_level_tut3) {
    L(1); G[v::tutorial] = true;
    L(2); G[v::environment] = 1;
}
