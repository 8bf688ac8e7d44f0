// The plain boomerang of the small and big forms; blocks and star coins react to it.
#include "Player_Boomerang.h"

using namespace player;

TXL_EVENT(obj_pavik_boomerang, Create_0) {
    L(1); bi::event_inherited();
    LaunchBoomerang(self);
}
