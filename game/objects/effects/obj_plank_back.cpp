// A plank seen in perspective from the camera: back face 2 px thick, front face 80 px below it.
#include "Planks_Shared.h"

using namespace effects;

TXL_EVENT(obj_plank_back, Create_0) {
    L(1); PlankCreate(self, 2);  // height, length, width, the front extents, the face and top sprites
}

TXL_EVENT(obj_plank_back, Step_0) { L(1); UpdateNearExtents(self); }

TXL_EVENT(obj_plank_back, Draw_0) {
    L(1); PlankDraw(self, 80);  // back face, top, right, bottom and left sides, front face
}
