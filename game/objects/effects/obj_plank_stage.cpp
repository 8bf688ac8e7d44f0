// A plank seen in perspective from the camera: back face 16 px thick, front face 16 px below it.
#include "Planks_Shared.h"

using namespace effects;

TXL_EVENT(obj_plank_stage, Create_0) {
    L(1); PlankCreate(self, 16);  // height, length, width, the front extents, the face and top sprites
}

TXL_EVENT(obj_plank_stage, Step_0) { L(1); UpdateNearExtents(self); }

TXL_EVENT(obj_plank_stage, Draw_0) {
    L(1); PlankDraw(self, 16);  // back face, top, right, bottom and left sides, front face
}
