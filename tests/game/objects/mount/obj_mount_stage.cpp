// A stage to watch the mount by hand: placed first in a room (view 0, 0, 320, 240), it lays a
// floor, leaves a green mount hopping on the left, puts a still rider on a mount in the middle
// facing a test enemy (X licks, with the tongue key's usual binding), a blue mount with a shell
// in its mouth (wings) and a red one that breathes fire every 90 steps.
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
    L(4); Put(40, kStageFloor - 16, obj::obj_fendro);
    L(5); const Value rider = Put(120, kStageFloor - 17, obj::obj_mount_rider);
          txl::Of(Put(120, kStageFloor - 16, obj::obj_fendro))[v::state] = bi::int64(1);
          G[v::mount] = 1;
          txl::Of(Put(180, kStageFloor - 1, obj::obj_enemy_test))[v::edible] = 0;
          (void)rider;
    L(6); txl::Instance blue = txl::Of(Put(230, kStageFloor - 16, obj::obj_fendro));
          blue[v::colour] = 3;
          blue[v::mouthholder] = obj::obj_shell;
          blue[v::mouthsprite] = 1276;
    L(7); txl::Instance red = txl::Of(Put(285, kStageFloor - 16, obj::obj_fendro));
          red[v::colour] = 1;
          red[v::xscale] = -1;
          self[v::breather] = red.id;
          self.alarm[0] = 30;
}

// The red mount's breath: three flames the way the rider faces.
TXL_EVENT(obj_mount_stage, Alarm_0) {
    L(1); txl::Instance red = txl::Of(self[v::breather]);
          for (int k = 0; k < 3; ++k) {
              const Value flame = scr::instance_create({red.x - 10, red.y - 16, obj::obj_fendro_fire});
              txl::Of(flame).vspeed = k == 0 ? 0 : k == 1 ? 1 : -1;
          }
    L(2); self.alarm[0] = 90;
}
