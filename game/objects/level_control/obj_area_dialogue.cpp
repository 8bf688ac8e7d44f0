// A conversation shown once per game file: the area's id is its key in the world-map progress,
// which the save slot keeps. Touched too far outside the view it shows and records nothing.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kOpenSound = 84;
constexpr double kViewMargin = 16;
}  // namespace

TXL_EVENT(obj_area_dialogue, Create_0) {
    L(1); self[v::textbox_conversation] = bi::array_create(0);
    L(2); self[v::change] = bi::array_create(0);
    L(3); self[v::check] = true;
}

TXL_COLLISION(obj_area_dialogue, obj_playerparent) {
    L(1); const Value gx = G[v::gx], gy = G[v::gy], gw = G[v::gw], gh = G[v::gh];
    L(2); if (bi::ds_map_exists({G[v::worldmap], self.id}).Truthy())
              self[v::check] = bi::ds_map_find_value({G[v::worldmap], self.id});
          else
              self[v::check] = true;
    L(3); if (Value(self[v::check]).Truthy() && !scr::outside_view(kViewMargin).Truthy()) {
              scr::audio_stop_play_sound({kOpenSound, 0, false});
              const Value box = scr::instance_create({gx + gw / 2 - 116, gy + gh - 64, obj::obj_dialog_text});
              txl::Of(box)[v::textbox_conversation] = self[v::textbox_conversation];
              txl::Of(box)[v::change] = self[v::change];
              bi::ds_map_set({G[v::worldmap], self.id, 0});
          }
    L(4); bi::instance_destroy();
}
