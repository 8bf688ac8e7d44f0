// The root of every light: a radial light of radius 48 centred on the instance, and an empty Draw
// so no light shows its sprite in the room's own drawing.
#include "Lights_Shared.h"

TXL_EVENT(obj_lightparent, Create_0) {
    L(1); self[v::radius] = 48;
    L(2); self[v::xoffset] = 0;
    L(3); self[v::yoffset] = 0;
}

TXL_EVENT(obj_lightparent, Draw_0) {}
