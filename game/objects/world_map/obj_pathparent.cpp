// A path piece of the world map, walked on and revealed by the map's player and opener; it draws
// its water frame over water and is never drawn under a no-draw modifier.
#include "Path_Pieces.h"
#include "Names.h"
#include "Facade.h"

using namespace world_map;

TXL_EVENT(obj_pathparent, Create_0) { PieceCreate(self); }

TXL_EVENT(obj_pathparent, Step_2) { PieceEndStep(self); }

TXL_COLLISION(obj_pathparent, obj_swim) { L(1); self[v::in_water] = 1; }

// Still a path for the walk tests, only not drawn.
TXL_COLLISION(obj_pathparent, obj_modifier_novisible) { L(1); self.visible = false; }

TXL_EVENT(obj_pathparent, Draw_0) { PieceDraw(self); }
