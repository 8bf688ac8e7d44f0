// A stand-in for the camera, whose own family has not landed: what it follows and whether it holds
// its height, which the player sets.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_camera, Create_0) {
    L(1); self[v::follow] = -4;
          self[v::fixed] = false;
}
