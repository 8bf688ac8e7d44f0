// A light that stays where it was placed or made, its centre 8 pixels above the instance.
#include "Lights_Shared.h"

TXL_EVENT(obj_light_static, Create_0) {
    L(1); self[v::radius] = 45;
    L(2); self[v::xoffset] = 0;
    L(3); self[v::yoffset] = -8;
}
