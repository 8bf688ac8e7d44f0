// The third scene's street in the morning: four scrolling backgrounds.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_scene3_a, 0) { L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_3", "Back_2", "Back_1"}); }

TXL_ROOM_CREATION(rm_scene3_a, 1) {
    L(1); self[v::h] = Hours(10);
    L(2); self[v::draw] = true;
}
