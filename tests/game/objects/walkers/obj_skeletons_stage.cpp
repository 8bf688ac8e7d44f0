// A stage to watch the skeletons and their neighbours by hand: placed first in a room (640 x 240,
// view 0, 0, 320, 240), it lays a floor and puts out a standing player, a skeleton walker, a
// bone-throwing skeleton, a skeleton beetle, a fire snake, a crab and the giant mushroom walker.
// At step 60 it stomps the walker, the beetle and the giant, so the bone piles lie, shake and raise
// them again and the giant lies flat and springs back.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageFloor = 208;

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
}  // namespace

TXL_EVENT(obj_skeletons_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
    L(3); const Value floor = bi::instance_create_depth({0, kStageFloor, 0, obj::obj_solid});
          txl::Of(floor).image_xscale = 40;
          txl::Of(floor).image_yscale = 2;
          txl::Of(floor).visible = true;
    L(4); Put(160, kStageFloor, obj::obj_player_test);
          self[v::walker] = Put(40, kStageFloor, obj::obj_drybones);
          Put(280, kStageFloor, obj::obj_drybones_throw);
          self[v::beetle] = Put(100, kStageFloor, obj::obj_bonybeetle);
          Put(220, kStageFloor, obj::obj_firesnake);
          Put(300, kStageFloor - 40, obj::obj_hurlcrab);
          self[v::giant] = Put(250, kStageFloor - 16, obj::obj_mushlet_the_terrible);
    L(5); self.alarm[0] = 60;
}

TXL_EVENT(obj_skeletons_stage, Alarm_0) {
    L(1); TXL_WITH(self[v::walker]) bi::event_user(1);
          TXL_WITH(self[v::beetle]) bi::event_user(1);
          TXL_WITH(self[v::giant]) bi::event_user(1);
}
