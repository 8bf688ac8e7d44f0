// A stage to watch the goal's endings by hand: the dusk settling over the level, a sparkling orb
// and a keyhole, and a puppet player who brings a carried key to the keyhole half a second in:
// the player goes, the silhouette grows, the still picture fades and the silhouette shrinks.
// To play it, write the tests' data file with an overlay whose rm_0 places obj_controller and
// whose rm_1 (320x240, view 0,0,320,240) places this stage, and run it with tolvane-testgame.
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kFloorY = 200;
}  // namespace

TXL_EVENT(obj_lo_stage, Create_0) {
    L(1); G[v::player] = 1;
          G[v::powerup] = 1;
          G[v::mount] = 0;
          G[v::pitch] = 1;
          G[v::tavrostart] = 1;  // the level under way: no start of its own
          G[v::gx] = 0;
          G[v::gy] = 0;
          G[v::gw] = 320;
          G[v::gh] = 240;
          G[v::time] = 300;
          G[v::maproom] = txl::BuiltinGlobal(v::room);
    L(2); txl::Instance floor = txl::Of(bi::instance_create_depth({0, kFloorY, 0, obj::obj_solid}));
          floor.image_xscale = 20;
          floor.visible = true;
    L(3); bi::instance_create_depth({96, kFloorY - 32, 9, obj::obj_keyhole});
          bi::instance_create_depth({232, kFloorY - 48, 8, obj::obj_orb});
          bi::instance_create_depth({0, 0, -4, obj::obj_goal_fade});
    L(4); txl::Instance player = txl::Of(bi::instance_create_depth({48, kFloorY - 16, -5, obj::obj_lc_player}));
          player[v::xscale] = 1;
          player[v::isflashing] = 0;
          player[v::state] = 0;
    L(5); self.alarm[0] = 30;
}

// The player steps up to the keyhole, the key in hand (made there, as carried).
TXL_EVENT(obj_lo_stage, Alarm_0) {
    L(1); TXL_WITH(Value(obj::obj_playerparent)) self.x = 92;
    L(2); txl::Instance key = txl::Of(bi::instance_create_depth({104, kFloorY - 24, -2, obj::obj_key}));
          key[v::held] = true;
          key[v::dir] = 1;
          key.gravity = 0;
}
