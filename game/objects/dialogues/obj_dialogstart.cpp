// A level's opening conversation, shown once per save: the level intro starts its alarm, the box
// comes with the level card as its ending, and the world-map progress remembers it by the id.
#include "Dialogue_Box.h"

TXL_EVENT(obj_dialogstart, Create_0) {
    L(1); self[v::varmsg] = bi::array_create(0);
          self[v::change] = bi::array_create(0);
          self[v::check] = true;
}

TXL_EVENT(obj_dialogstart, Alarm_0) {
    L(1); if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy())
              self[v::check] = bi::ds_map_find_value({G[v::worldmap], self.id});
          else
              self[v::check] = true;
    L(2); if (Value(self[v::check]).Truthy()) {
              const Value box = scr::instance_create(
                  {G[v::gx] + G[v::gw] / 2 - 116, G[v::gy] + G[v::gh] - 64, obj::obj_dialog_text});
              txl::Of(box)[v::textbox_conversation] = self[v::varmsg];
              txl::Of(box)[v::change] = self[v::change];
              txl::Of(box)[v::ending] = bi::asset_get_index("tml_display");
              bi::ds_map_set({G[v::worldmap], self.id, 0});
          }
    L(3); bi::instance_destroy();
}
