// The dark doorway behind a sliding castle door's panel, 64 by 80 above its foot.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_castledoor_black, Draw_0) {
    L(1); if (bi::instance_exists(obj::obj_castledoor).Truthy() && txl::Of(Value(obj::obj_castledoor))[v::doortype] == 0) {
              bi::draw_set_colour(0);
              bi::draw_rectangle({self.x, self.y - 80, self.x + 64, self.y, false});
          }
}
