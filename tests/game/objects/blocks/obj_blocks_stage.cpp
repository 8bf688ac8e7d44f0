// A stage to watch the flip, character, beat and bomb blocks by hand: placed in a room (320 x 240,
// view 0, 0, 320, 240), it sets the globals the blocks read, lays a floor and puts out a row of
// flip bricks (one of them already spinning), the four character blocks, a red and a blue beat
// block, a stack of bomb blocks, the lowest lit by an explosion once the stage has run a second, and
// a row of light, flood and message blocks.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageFloorY = 208;

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
}  // namespace

TXL_EVENT(obj_blocks_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          G[v::player] = 1;
          G[v::powerup] = 1;
    L(3); const Value floor = bi::instance_create_depth({0, kStageFloorY, 0, obj::obj_solid});
          txl::Of(floor).image_xscale = 20;
          txl::Of(floor).image_yscale = 2;
          txl::Of(floor).visible = true;
    L(4); for (int i = 0; i < 4; ++i) Put(32 + 16 * i, 96, i == 3 ? obj::obj_brick_flip_big : obj::obj_brick_flip);
          Put(112, 96, obj::obj_brick_flip_b);
    L(5); const int32_t characters[] = {obj::obj_block_tavro, obj::obj_block_oskel, obj::obj_block_bramb, obj::obj_block_selva};
          for (int i = 0; i < 4; ++i) Put(32 + 24 * i, 160, characters[i]);
    L(6); Put(176, 160, obj::obj_beepblock_red);
          Put(200, 160, obj::obj_beepblock_blue);
    L(7); for (int i = 0; i < 3; ++i) Put(256, 192 - 16 * i, obj::obj_bombblock);
    L(8); const int32_t row[] = {obj::obj_lightblock, obj::obj_lightblock_disco, obj::obj_floodblock,
                                 obj::obj_floodblock_reset, obj::obj_msgblock, obj::obj_msgblock_text};
          for (int i = 0; i < 6; ++i) Put(32 + 24 * i, 32, row[i]);
    L(9); self.alarm[0] = 60;
}

TXL_EVENT(obj_blocks_stage, Alarm_0) { L(1); Put(264, 200, obj::obj_explosion); }
