// A stand-in for the kamikaze shell, whose own family has not landed: the combo count the enemies'
// collisions read.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_shell_kamikaze, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::hitcombo] = 0;
}
