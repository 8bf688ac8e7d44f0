// A stage to watch the walkers by hand: placed first in a room (640 x 240, view 0, 0, 320, 240),
// it lays a floor between two walls with an overhang, and puts out a tower of three mushroom
// walkers, a lone one, a big walker, a grey walker, a football, a round walker, a stunned one, a
// parachuting one, and further on the red and bud walkers, the two dinosaurs and a spawner over
// the whole floor. At step 120 it stomps the big walker and at step 200 it takes the tower's middle
// walker away, so the burst and the falling block show.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageKeys[] = {38, 40, 37, 39, 90, 88, 67};
constexpr int kStageFloor = 208;

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
Value Wall(double x, double y, double w, double h) {
    const Value wall = bi::instance_create_depth({x, y, 0, obj::obj_solid});
    txl::Of(wall).image_xscale = w / 16;
    txl::Of(wall).image_yscale = h / 16;
    txl::Of(wall).visible = true;
    return wall;
}
}  // namespace

TXL_EVENT(obj_walkers_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
          for (int a = 0; a < 10; ++a) {
              G[v::key][a] = a < 7 ? kStageKeys[a] : 0;
              G[v::button][a] = 0;
          }
    L(3); Wall(0, kStageFloor, 640, 32);
          Wall(0, kStageFloor - 48, 16, 48);
          Wall(304, kStageFloor - 48, 16, 48);
          Wall(200, kStageFloor - 40, 48, 12);  // an overhang only a tower meets
    L(4); for (int k = 0; k < 3; ++k) self[v::tower][k] = Put(64, kStageFloor - 16 * k, obj::obj_mushlet);
          Put(150, kStageFloor, obj::obj_mushlet);
          self[v::big] = Put(120, kStageFloor, obj::obj_mushlet_big);
          Put(270, kStageFloor, obj::obj_grayrus);
          const Value ball = Put(40, 120, obj::obj_football);
          txl::Of(ball).hspeed = 0.75;
    // The round walkers hang from their top middle: a walker, a stunned one, one under its parachute.
    L(5); Put(220, kStageFloor - 16, obj::obj_roundlet);
          Put(180, kStageFloor - 16, obj::obj_roundlet_held);
          Put(250, 20, obj::obj_roundlet_parachute);
    // Further on, past the view's right edge: a red walker asleep, a bud walker on a floating
    // platform, a rhino and a torch dinosaur, and a spawner over the whole floor.
    L(6); Put(360, kStageFloor - 16, obj::obj_roundlet_red);
          Wall(400, kStageFloor - 64, 64, 16);
          Put(432, kStageFloor - 80, obj::obj_mushbud);
          Put(520, kStageFloor - 24, obj::obj_dinorhino);
          Put(580, kStageFloor - 16, obj::obj_dinotorch);
          const Value spawner = bi::instance_create_depth({0, 0, 0, obj::obj_generator_roundlet});
          txl::Of(spawner).image_xscale = 40;
          txl::Of(spawner).image_yscale = kStageFloor / 16.0;
    L(7); self.alarm[0] = 120;
          self.alarm[1] = 200;
}

TXL_EVENT(obj_walkers_stage, Alarm_0) {
    L(1); TXL_WITH(self[v::big]) bi::event_user(1);
}

TXL_EVENT(obj_walkers_stage, Alarm_1) {
    L(1); TXL_WITH(self[v::tower][1]) bi::instance_destroy();
}
