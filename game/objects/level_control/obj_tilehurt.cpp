// Tiles that hurt: the first player touching the box, grown by a pixel, takes a hit every step;
// riding the mount, the top is not grown, so standing on them is safe.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_tilehurt, Step_0) {
    L(1); bi::event_inherited();
    L(2); const Value top = G[v::mount] == 0 ? Value(self.bbox_top - 1) : Value(self.bbox_top);
    L(3); const Value inst = bi::collision_rectangle(
              {self.bbox_left - 1, top, self.bbox_right + 1, self.bbox_bottom + 1, obj::obj_playerparent, false, false});
    L(4); if (inst != -4) TXL_WITH(inst) bi::event_user(0);
}
