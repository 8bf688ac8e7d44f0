// A stage to watch the big, classic and beetle walkers by hand: placed first in a room (320 by
// 240), it lays a floor with a ledge on the right, a ceiling with a ceiling beetle under it, a row
// of brick blocks before the brick beetle, the walkers, a test player standing still and a kicked
// shell sliding with its trail; on a shelf a yellow shell-less walker that climbs into the shell
// beside it and comes out a self-moving shell. At step 30 it stomps the big walker, at 45 the
// classic one, at 60 it knocks the big red one over.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageFloor = 208, kCeiling = 96, kShelf = 144;

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
Value Wall(double x, double y, double w, double h, int32_t object = obj::obj_solid) {
    const Value wall = bi::instance_create_depth({x, y, 0, object});
    txl::Of(wall).image_xscale = w / 16;
    txl::Of(wall).image_yscale = h / 16;
    txl::Of(wall).visible = true;
    return wall;
}
}  // namespace

TXL_EVENT(obj_shells_late_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          G[v::graphiclevel] = 2;
          G[v::player] = 1;
          G[v::powerup] = 0;
          G[v::mount] = 0;
          for (int a = 0; a < 10; ++a) {  // the brick blocks ask the carry key
              G[v::key][a] = 0;
              G[v::button][a] = 0;
          }
    L(3); Wall(0, kStageFloor, 272, 32);
          Wall(0, kStageFloor - 48, 16, 48);
          Wall(304, kStageFloor - 16, 16, 48);
          Wall(120, kCeiling - 16, 96, 16);
          Wall(240, kStageFloor - 16, 16, 16, obj::obj_brick_throw);
          Wall(16, kShelf, 96, 8);
    L(4); Put(150, kCeiling, obj::obj_buzzybeetle_ceiling);
          self[v::plain] = Put(40, kStageFloor - 16, obj::obj_bigturtek);
          self[v::blue] = Put(90, kStageFloor - 16, obj::obj_bigturtek_red);
          self[v::red] = Put(130, kStageFloor - 16, obj::obj_classicturtek);
          Put(170, kStageFloor - 16, obj::obj_classicturtek_red);
          Put(200, kStageFloor - 16, obj::obj_buzzybeetle);
          Put(224, kStageFloor - 16, obj::obj_busterbeetle);
          Put(24, kShelf - 16, obj::obj_beachturtek_yellow);
          Put(70, kShelf - 16, obj::obj_shell);
    L(5); txl::Of(Put(160, kStageFloor, obj::obj_player_test))[v::xscale] = -1;
    L(6); const Value shell = Put(60, kStageFloor - 48, obj::obj_shell_kicked);
          txl::Of(shell).sprite_index = 1276;
          txl::Of(shell)[v::turtekinside] = 1;
          txl::Of(shell).hspeed = 2.7;
          txl::Of(shell).alarm[1] = 4;
    L(7); self.alarm[0] = 30;
          self.alarm[1] = 45;
          self.alarm[2] = 60;
}

TXL_EVENT(obj_shells_late_stage, Alarm_0) { L(1); TXL_WITH(self[v::plain]) bi::event_user(1); }
TXL_EVENT(obj_shells_late_stage, Alarm_1) { L(1); TXL_WITH(self[v::red]) bi::event_user(1); }
TXL_EVENT(obj_shells_late_stage, Alarm_2) { L(1); TXL_WITH(self[v::blue]) bi::event_user(7); }
