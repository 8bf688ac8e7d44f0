// A stand-in for a disco light until the lights are built: user event 0 lights it (a generator
// at its place), user event 1 puts it out.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_disco_standin, Other_10) {
    L(1); if (!bi::instance_exists(self[v::mylight]).Truthy())
              self[v::mylight] = scr::instance_create({self.x, self.y, obj::obj_light_disco_gen});
}

TXL_EVENT(obj_disco_standin, Other_11) {
    L(1); TXL_WITH(self[v::mylight]) bi::instance_destroy();
    L(2); self[v::mylight] = -4;
}
