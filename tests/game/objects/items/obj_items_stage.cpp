// A stage to watch the flower, the feathers and the coins by hand: placed first in a room (640 x
// 240, view 0, 0, 320, 240) with the level controller and a player, it sets the globals and the
// keys, lays a floor and puts out a row of each coin, the flower, a resting feather, a feather
// rising out of a block and a spray of loose coins. Every step it opens the level controller's
// barrier, as the level's start will.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
// Up, down, left, right, jump (Z), run and attack (X), spin (C).
constexpr int kItemStageKeys[] = {38, 40, 37, 39, 90, 88, 67};
constexpr int kStageFloorY = 208;

Value PutItem(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
}  // namespace

TXL_EVENT(obj_items_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = a < 7 ? kItemStageKeys[a] : 0;
              G[v::button][a] = 0;
          }
          G[v::powerup] = 1;
    L(3); const Value floor = bi::instance_create_depth({0, kStageFloorY, 0, obj::obj_solid});
          txl::Of(floor).image_xscale = 40;
          txl::Of(floor).image_yscale = 2;
          txl::Of(floor).visible = true;
    L(4); for (int i = 0; i < 5; ++i) PutItem(80 + 16 * i, 176, obj::obj_coin);
          PutItem(176, 176, obj::obj_coin_10);
          PutItem(200, 168, obj::obj_coin_ace);
          PutItem(224, 168, obj::obj_coin_ace);
          const Value p = PutItem(248, 176, obj::obj_coin_p);
          txl::Of(p).visible = true;
          PutItem(272, 192, obj::obj_coin_5);
          PutItem(296, 176, obj::obj_coin_outline);
    L(5); PutItem(136, 144, obj::obj_fireflower);
          PutItem(24, 192, obj::obj_feather);
          PutItem(160, 112, obj::obj_brick);
          PutItem(168, 112, obj::obj_feather_sprout);
    L(6); for (int i = 0; i < 6; ++i) {
              const Value c = PutItem(112, 120, obj::obj_coin_alt);
              txl::Of(c).hspeed = -1.5 + 0.6 * i;
              txl::Of(c).vspeed = -3;
          }
}

TXL_EVENT(obj_items_stage, Step_0) {
    L(1); if (bi::instance_exists(obj::obj_levelcontrol).Truthy())
              TXL_WITH(Value(obj::obj_levelcontrol)) self[v::barrier] = true;
}
