// A stage to watch the doors by hand: a plain door that leads to a node at the right, a locked
// door that a carried key opens a second in, a boss door, a switch door that a Q-switch shows two
// seconds in, a small door, and a puppet player in front of the plain door, which goes in three
// seconds in (or press up).
// To play it, write the tests' data file with an overlay whose rm_0 places obj_controller and
// whose rm_1 (320x240, view 0,0,320,240) places this stage and obj_levelcontrol, and run it with
// tolvane-testgame.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFloorY = 200;
}  // namespace

TXL_EVENT(obj_ld_stage, Create_0) {
    L(1); G[v::player] = 0;
          G[v::powerup] = 0;
          G[v::mount] = 0;
          G[v::pitch] = 1;
          G[v::tavrostart] = 1;  // the level under way: no start of its own
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
    L(2); txl::Instance floor = txl::Of(bi::instance_create_depth({0, kFloorY, 0, obj::obj_solid}));
          floor.image_xscale = 20;
          floor.visible = true;
    L(3); txl::Instance plain = txl::Of(bi::instance_create_depth({32, kFloorY - 32, 9, obj::obj_door}));
          plain[v::exit_id] = 1;
          txl::Of(bi::instance_create_depth({288, kFloorY - 16, -4, obj::obj_warpnode}))[v::myid] = 1;
          self[v::door] = bi::instance_create_depth({80, kFloorY - 32, 9, obj::obj_door});
          txl::Of(self[v::door])[v::lock] = 1;
          bi::instance_create_depth({128, kFloorY - 32, 9, obj::obj_door_boss});
          bi::instance_create_depth({176, kFloorY - 32, 9, obj::obj_door_p});
          bi::instance_create_depth({224, kFloorY - 16, 9, obj::obj_door_s});
    L(4); txl::Instance player = txl::Of(bi::instance_create_depth({40, kFloorY - 16, -5, obj::obj_lc_player}));
          player[v::xscale] = 1;
          player[v::isflashing] = 0;
          player[v::state] = 0;
    L(5); self.alarm[0] = 60;
          self.alarm[1] = 120;
          self.alarm[2] = 180;
}

// A carried key reaches the locked door.
TXL_EVENT(obj_ld_stage, Alarm_0) {
    L(1); txl::Instance key = txl::Of(bi::instance_create_depth({84, kFloorY - 24, -1, obj::obj_key}));
          key[v::held] = true;
          key.gravity = 0;
}

TXL_EVENT(obj_ld_stage, Alarm_1) {
    L(1); txl::Of(Value(obj::obj_levelcontrol))[v::switchon] = 1;
    L(2); scr::qswitch_on();
}

// Up, pressed for one step, as a headless run cannot: the plain door takes the player.
TXL_EVENT(obj_ld_stage, Alarm_2) {
    L(1); bi::keyboard_key_press(Value(G[v::key][0]));
    L(2); self.alarm[3] = 1;
}

TXL_EVENT(obj_ld_stage, Alarm_3) { L(1); bi::keyboard_key_release(Value(G[v::key][0])); }
