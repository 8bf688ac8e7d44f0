// The power-ups' parent: actor physics, a slow animation, the form the item grants (big) and the
// permission to choose a direction, which an item leaving its block sideways gives up until it
// lands.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_powerupparent, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = 0.15;
    L(3); self[v::permission] = 1;
    L(4); self[v::powerup] = 1;
}

// Power-ups ignore the spin attack unless they answer it themselves.
TXL_COLLISION(obj_powerupparent, obj_spinner) {}
