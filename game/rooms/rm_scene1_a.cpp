// The first story scene's street at dusk: four scrolling backgrounds, the colour look, and the
// crowd walking left.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_scene1_a, 0) { L(1); StoreLayerIds(self, v::near, {"Back_4", "Back_3", "Back_2", "Back_1"}); }

TXL_ROOM_CREATION(rm_scene1_a, 1) {
    L(1); self[v::h] = Hours(18);
    L(2); self[v::draw] = true;
}

TXL_ROOM_CREATION(rm_scene1_a, 2) { L(1); self[v::l_img] = 10; }

SCENE_CROWD_ENTRY(rm_scene1_a, 3)
SCENE_CROWD_ENTRY(rm_scene1_a, 4)
SCENE_CROWD_ENTRY(rm_scene1_a, 5)
SCENE_CROWD_ENTRY(rm_scene1_a, 6)
SCENE_CROWD_ENTRY(rm_scene1_a, 7)
SCENE_CROWD_ENTRY(rm_scene1_a, 8)
SCENE_CROWD_ENTRY(rm_scene1_a, 9)
