// Where a fixed autoscroll starts: the first touch makes the scroller with this area's speeds, at
// the area's x and half the view's width down (the width, as it always was), and the area goes.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_area_autoscroll, Create_0) {
    L(1); self[v::hspd] = 0;
    L(2); self[v::vspd] = 0;
}

TXL_COLLISION(obj_area_autoscroll, obj_playerparent) {
    L(1); txl::Instance scroller = txl::Of(scr::instance_create({self.x, G[v::gw] / 2, obj::obj_autoscroll_fixed}));
    L(2); scroller.hspeed = self[v::hspd];
          scroller.vspeed = self[v::vspd];
    L(3); bi::instance_destroy();
}
