// A message shown on every visit of the room, an empty one included. While it stands it is also
// where thrown enemies count for the nearest count gate.
#include "Names.h"
#include "Facade.h"

TXL_EVENT(obj_area_msg, Create_0) { L(1); self[v::varmsg] = ""; }

TXL_COLLISION(obj_area_msg, obj_playerparent) {
    L(1); bi::instance_destroy();
    L(2); if (!scr::outside_view(16).Truthy()) {
              const Value box = scr::instance_create({0, 0, obj::obj_message_text});
              txl::Of(box)[v::varmsg] = self[v::varmsg];
          }
}
