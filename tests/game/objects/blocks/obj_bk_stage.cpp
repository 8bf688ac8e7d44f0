// A stage to watch the view, star, wood, quaver, character and mount blocks and the palace
// switches by hand: the blocks in a row over a floor, the four switches beside them, and a
// puppet player who lands on the yellow switch a second in.
// To play it, write the tests' data file with an overlay whose rm_0 places obj_controller and
// whose rm_1 (320x240, view 0,0,320,240) places this stage, and run it with tolvane-testgame.
#include "Names.h"
#include "Facade.h"

#include <initializer_list>

namespace {
constexpr int kFloorY = 200, kRowY = 120;
}  // namespace

TXL_EVENT(obj_bk_stage, Create_0) {
    L(1); G[v::player] = 0;
          G[v::powerup] = 0;
          G[v::mount] = 0;
          G[v::pitch] = 1;
          G[v::gw] = 320;
          G[v::gh] = 240;
    L(2); txl::Instance floor = txl::Of(bi::instance_create_depth({0, kFloorY, 0, obj::obj_solid}));
          floor.image_xscale = 20;
          floor.visible = true;
    L(3); int x = 32;
          for (int32_t block : {obj::obj_viewblock, obj::obj_starblock, obj::obj_woodblock, obj::obj_quaverblock,
                                obj::obj_playerblock, obj::obj_yblock}) {
              bi::instance_create_depth({x, kRowY, 8, block});
              x += 24;
          }
    L(4); x = 32;
          for (const char* sprite : {"spr_palaceswitch_y", "spr_palaceswitch_g", "spr_palaceswitch_r", "spr_palaceswitch_b"}) {
              txl::Of(bi::instance_create_depth({x, kFloorY - 32, 0, obj::obj_palaceswitch})).sprite_index =
                  bi::asset_get_index(sprite);
              x += 48;
          }
    L(5); self.alarm[0] = 60;
}

// The puppet lands on the yellow switch.
TXL_EVENT(obj_bk_stage, Alarm_0) {
    L(1); txl::Instance player = txl::Of(bi::instance_create_depth({48, kFloorY - 48, -5, obj::obj_lc_player}));
          player[v::xscale] = 1;
          player[v::state] = 0;
}
