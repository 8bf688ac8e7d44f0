// The parent riders look for under them: on its own it stands still and carries nobody.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_escalatorparent, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self[v::add] = 0;
}
