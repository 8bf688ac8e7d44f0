// The enemy bubble's placeholder: it brings a fresh bubble back to its start once that is out of view.
#include "Actors_Shared.h"
#include "Actor_Constants.h"
#include "Names.h"
#include "Facade.h"

using namespace actors;

TXL_EVENT(obj_enemybubble_respawn, Create_0) { L(1); self[v::sprout] = kMushletSprite; }

// Once the start point is out of view (32 pixels of margin left and above only), a fresh bubble.
TXL_EVENT(obj_enemybubble_respawn, Step_0) {
    L(1); if (self.xstart < scr::__view_get({kViewX, 0}) - 32 || self.ystart < scr::__view_get({kViewY, 0}) - 32 ||
              self.xstart > scr::__view_get({kViewX, 0}) + scr::__view_get({kViewW, 0}) ||
              self.ystart > scr::__view_get({kViewY, 0}) + scr::__view_get({kViewH, 0})) {
    L(2);     const Value bubble = scr::instance_create({self.xstart, self.ystart, obj::obj_enemybubble});
              txl::Of(bubble)[v::sprout] = self[v::sprout];
    L(3);     bi::instance_destroy();
          }
}
