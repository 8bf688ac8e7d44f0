// A stand-in for the kicked shell, whose own family has not landed: the enemy variables the
// enemies' collisions read.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_shell_kicked, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::vulnerable] = 0;
          self[v::stomp] = 0;
          self[v::edible] = 1;
          self[v::hitcombo] = 0;
}
