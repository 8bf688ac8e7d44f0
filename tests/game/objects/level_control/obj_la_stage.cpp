// A stage to watch the areas, the gates, the tiles and the castle door by hand: the eight palace
// outlines with the yellow and blue switches pressed, a count gate that three counted hits open a
// second in, a row of tiles that a manager over a right zone drifts off, and the fortress walker
// that opens the castle door, walks in and closes it behind itself.
// To play it, write the tests' data file with an overlay whose rm_0 places obj_controller and
// whose rm_1 (640x240, view 0,0,320,240) places this stage, and run it with tolvane-testgame.
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

namespace {
constexpr int kFloorY = 200;
}  // namespace

TXL_EVENT(obj_la_stage, Create_0) {
    L(1); G[v::palaceswitch_y] = true;
          G[v::palaceswitch_b] = true;
          G[v::palaceswitch_g] = false;
          G[v::palaceswitch_r] = false;
          G[v::player] = 0;
          G[v::powerup] = 0;
          G[v::mount] = 0;
          G[v::pitch] = 1;
    L(2); txl::Instance floor = txl::Of(bi::instance_create_depth({0, kFloorY, 0, obj::obj_solid}));
          floor.image_xscale = 40;
          floor.image_yscale = 2;
          floor.visible = true;
    L(3); double x = 16;
          for (int32_t area : {obj::obj_area_y, obj::obj_area_g, obj::obj_area_r, obj::obj_area_b}) {
              bi::instance_create_depth({x, 96, 0, area});
              x += 24;
          }
          for (int32_t area : {obj::obj_area_big_y, obj::obj_area_big_g, obj::obj_area_big_r, obj::obj_area_big_b}) {
              bi::instance_create_depth({x, 80, 0, area});
              x += 40;
          }
    L(4); const Value tiles = bi::layer_create({15, "la_stage_tiles"});
          for (int i = 0; i < 4; ++i) bi::layer_tile_create({tiles, 232 + 16 * i, 40, bi::asset_get_index("spr_solid"), 0, 0, 16, 16});
          bi::instance_create_depth({232, 40, 0, obj::obj_tilemanager});
          txl::Instance zone = txl::Of(bi::instance_create_depth({200, 32, 0, obj::obj_right}));
          zone.image_xscale = 8;
          zone.image_yscale = 2;
          self[v::gate] = bi::instance_create_depth({280, kFloorY - 32, 0, obj::obj_gate_check});
    L(5); const Value walker = bi::instance_create_depth({16, kFloorY - 16, -5, obj::obj_player_fortress});
          txl::Of(walker)[v::destination] = txl::BuiltinGlobal(v::room);
    L(6); self.alarm[0] = 60;
}

TXL_EVENT(obj_la_stage, Alarm_0) { L(1); txl::Of(self[v::gate])[v::count] = 3; }
