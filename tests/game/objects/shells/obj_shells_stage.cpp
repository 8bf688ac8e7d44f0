// A stage to watch the shells by hand: placed first in a room (view 0, 0, 320, 240), it lays a
// floor between two walls with a ledge on the right, puts out the five shell walkers and, on a shelf
// above them, a row of shells (empty, upturned with the owner inside, big, a beetle's), knocks the plain walker over
// at step 60 and kills the blue one at step 90, and at step 120 sends a red kicked shell left along
// the floor through the walkers. The occupied shells wobble from step 312
// and let their owners out at 432.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
constexpr int kStageFloor = 208, kShelf = 152;

Value Put(double x, double y, int32_t object) { return scr::instance_create({x, y, object}); }
Value Wall(double x, double y, double w, double h) {
    const Value wall = bi::instance_create_depth({x, y, 0, obj::obj_solid});
    txl::Of(wall).image_xscale = w / 16;
    txl::Of(wall).image_yscale = h / 16;
    txl::Of(wall).visible = true;
    return wall;
}
void Shell(double x, double y, double sprite, double inside, double flip) {
    txl::Instance shell = txl::Of(Put(x, y, obj::obj_shell));
    shell.sprite_index = sprite;
    shell[v::turtekinside] = inside;
    shell[v::flip] = flip;
}
}  // namespace

TXL_EVENT(obj_shells_stage, Create_0) {
    L(1); scr::init_globals();
    L(2); G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::pitch] = 1;
    L(3); Wall(0, kStageFloor, 256, 32);
          Wall(0, kStageFloor - 48, 16, 48);
          Wall(288, kStageFloor - 16, 32, 48);
          Wall(24, kShelf, 232, 8);
    L(4); self[v::plain] = Put(60, kStageFloor - 16, obj::obj_turtek);
          self[v::blue] = Put(100, kStageFloor - 16, obj::obj_turtek_blue);
          Put(140, kStageFloor - 16, obj::obj_turtek_cyan);
          Put(230, kStageFloor - 16, obj::obj_turtek_red);
          Put(200, kStageFloor - 16, obj::obj_turtek_yellow);
    L(5); Shell(40, kShelf - 16, 1276, 0, 0);
          Shell(80, kShelf - 16, 1276, 1, 1);
          Shell(120, kShelf - 16, 1273, 1, 1);
          Shell(170, kShelf - 16, 1266, 1, 0);
          Shell(220, kShelf - 16, 1268, -1, 0);
    L(6); self.alarm[0] = 60;
          self.alarm[1] = 90;
          self.alarm[2] = 120;
}

TXL_EVENT(obj_shells_stage, Alarm_0) {
    L(1); TXL_WITH(self[v::plain]) bi::event_user(7);
}

TXL_EVENT(obj_shells_stage, Alarm_1) {
    L(1); TXL_WITH(self[v::blue]) bi::event_user(0);
}

TXL_EVENT(obj_shells_stage, Alarm_2) {
    L(1); TXL_WITH(Put(250, kStageFloor - 16, obj::obj_shell_kicked)) {
              self.hspeed = -3.2;
              self.sprite_index = 1273;
          }
}
