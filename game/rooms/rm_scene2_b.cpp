// The street after the show: a curtain that stays, the colour look, and the crowd walking left.
#include "Scene_Rooms.h"

using namespace rooms;

TXL_ROOM_CREATION(rm_scene2_b, 0) { L(1); self[v::delay] = 0; }

TXL_ROOM_CREATION(rm_scene2_b, 1) { L(1); self[v::l_img] = 5; }

SCENE_CROWD_ENTRY(rm_scene2_b, 2)
SCENE_CROWD_ENTRY(rm_scene2_b, 3)
SCENE_CROWD_ENTRY(rm_scene2_b, 4)
SCENE_CROWD_ENTRY(rm_scene2_b, 5)
SCENE_CROWD_ENTRY(rm_scene2_b, 6)
SCENE_CROWD_ENTRY(rm_scene2_b, 7)
SCENE_CROWD_ENTRY(rm_scene2_b, 8)
SCENE_CROWD_ENTRY(rm_scene2_b, 9)
SCENE_CROWD_ENTRY(rm_scene2_b, 10)
SCENE_CROWD_ENTRY(rm_scene2_b, 11)
SCENE_CROWD_ENTRY(rm_scene2_b, 12)
SCENE_CROWD_ENTRY(rm_scene2_b, 13)
SCENE_CROWD_ENTRY(rm_scene2_b, 14)
SCENE_CROWD_ENTRY(rm_scene2_b, 15)
