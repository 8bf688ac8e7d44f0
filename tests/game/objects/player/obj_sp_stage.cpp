// A stage to watch the scripted players by hand: the hero goes down a pipe and comes out of
// another in this room, walks through a door to a node further on, and then passes the goal with
// two enemies on screen. What the pipe mouths, the door and the goal tape will do is done here,
// as the tests' Enter... do it. To play it, write the tests' data file with an overlay whose
// rm_0 places obj_controller and whose rm_1 (640x240, view 0,0,320,240) places this stage, and
// run it with tolvane-testgame.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

namespace {
inline txl::VariableName kChar{"char"};
constexpr int kFloorY = 208;

Value Solid(double x, double y, double w, double h) {
    const Value s = bi::instance_create_depth({x, y, 0, obj::obj_solid});
    txl::Of(s).image_xscale = w / 16;
    txl::Of(s).image_yscale = h / 16;
    txl::Of(s).visible = true;
    return s;
}
Value Node(double x, double y, double myid) {
    const Value n = bi::instance_create_depth({x, y, 0, obj::obj_warpnode});
    txl::Of(n)[v::myid] = myid;
    return n;
}
}  // namespace

TXL_EVENT(obj_sp_stage, Create_0) {
    L(1); G[v::player] = 0;
          G[v::powerup] = 1;
          G[v::time] = 126;
          G[v::bonusadd] = 20;
          G[v::tavrostart] = 1;
    L(2); Solid(0, kFloorY, 640, 32);
          Solid(232, 160, 16, 48);  // the exit pipe, coming up through the floor
          for (int x = 0; x < 640; x += 32) bi::instance_create_depth({x, kFloorY, 20, obj::obj_demo_ground});
          txl::Instance pipe = txl::Of(bi::instance_create_depth({232, 160, 20, obj::obj_demo_block}));
          pipe.image_xscale = 0.5;
          pipe.image_yscale = 1.5;
          Node(240, 200, 2);
          Node(400, kFloorY - 16, 3);
    L(3); bi::instance_create_depth({0, 0, 0, obj::obj_levelcontrol});
          bi::instance_create_depth({0, 0, -100, obj::obj_hud});
    // Into the floor at the left, out of the pipe in this room.
    L(4); txl::Instance w = txl::Of(bi::instance_create_depth({80, kFloorY - 16, -5, obj::obj_player_warp}));
          w[kChar] = 0;
          w.direction = 270;
          w.alarm[0] = 47;
          w[v::exit_dir] = 90;
          w[v::exit_id] = 2;
    L(5); self.alarm[0] = 180;
          self.alarm[1] = 330;
}

// Through a door where the hero stands, to node 3.
TXL_EVENT(obj_sp_stage, Alarm_0) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); txl::Instance p = txl::Of(Value(obj::obj_playerparent));
          txl::Instance door = txl::Of(bi::instance_create_depth({p.x - 16, p.y - 48, 10, obj::obj_door}));
          door.sprite_index = bi::asset_get_index("spr_demo_goal");
    L(3); txl::Instance d = txl::Of(bi::instance_create_depth({p.x, p.y, -5, obj::obj_player_door}));
          d.image_xscale = Value(p[v::xscale]);
          d[v::isflashing] = p[v::isflashing];
          d[v::my_door] = door.id;
          d[v::exit_id] = 3;
          d.alarm[0] = 32;
    L(4); bi::instance_destroy(p.id);
}

// Past the goal, with two enemies on screen to clear.
TXL_EVENT(obj_sp_stage, Alarm_1) {
    L(1); if (!bi::instance_exists(obj::obj_playerparent).Truthy()) return;
    L(2); txl::Instance p = txl::Of(Value(obj::obj_playerparent));
          const Value gx = G[v::gx];
          bi::instance_create_depth({gx + 200, kFloorY, 0, obj::obj_enemy_test});
          bi::instance_create_depth({gx + 260, kFloorY, 0, obj::obj_enemy_test});
    L(3); txl::Instance c = txl::Of(bi::instance_create_depth({p.x, p.y, -6, obj::obj_player_clear}));
          c.vspeed = p.vspeed;
          c[kChar] = p[kChar];
    L(4); bi::instance_destroy(p.id);
}
