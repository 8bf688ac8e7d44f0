// A stage to watch the mount by hand: placed first in a room (view 0, 0, 320, 240), it lays a
// floor and puts a still rider on a mount facing a test enemy (the tongue finds its mount as the
// only one there). X licks (the tongue key's usual binding): the enemy is eaten; a blue shell then
// comes in its place, which the next lick puts in the mouth (wings), and the next X spits it out
// kicked. A red flame fan crosses the view every 90 steps.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageFloor = 208;
constexpr int kKeys[] = {38, 40, 37, 39, 90, 88, 67, 0, 0, 13};

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
}  // namespace

TXL_EVENT(obj_mount_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = kKeys[a];
              G[v::button][a] = 0;
          }
    L(3); const Value floor = bi::instance_create_depth({0, kStageFloor, 0, obj::obj_solid});
          txl::Of(floor).image_xscale = 20;
          txl::Of(floor).image_yscale = 2;
          txl::Of(floor).visible = true;
    L(4); Put(120, kStageFloor - 17, obj::obj_mount_rider);
          txl::Of(Put(120, kStageFloor - 16, obj::obj_fendro))[v::state] = bi::int64(1);
          G[v::mount] = 1;
          txl::Of(Put(180, kStageFloor - 1, obj::obj_enemy_test))[v::edible] = 0;
    L(5); self.alarm[0] = 30;
          self.alarm[1] = 20;
}

// A fan of flames from the left edge, as a red mount breathes them.
TXL_EVENT(obj_mount_stage, Alarm_0) {
    L(1); for (int k = 0; k < 3; ++k) {
              const Value flame = scr::instance_create({20, 60, obj::obj_fendro_fire});
              txl::Of(flame).vspeed = k == 0 ? 0 : k == 1 ? 1 : -1;
          }
    L(2); self.alarm[0] = 90;
}

// Once the enemy is eaten and the mouth is empty, a blue shell in its place.
TXL_EVENT(obj_mount_stage, Alarm_1) {
    L(1); if (!bi::instance_exists(obj::obj_enemy_test).Truthy() && !bi::instance_exists(obj::obj_shell).Truthy() &&
              txl::Of(obj::obj_fendro)[v::mouthholder] == -4 && !bi::instance_exists(obj::obj_tongue).Truthy())
              txl::Of(Put(180, kStageFloor - 16, obj::obj_shell)).sprite_index = 1267;
    L(2); self.alarm[1] = 20;
}
