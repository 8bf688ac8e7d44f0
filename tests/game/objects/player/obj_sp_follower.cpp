// The scripted-player tests' carried item, a stand-in for the carried-object parent's own ride:
// with its carrier gone it rides with the pipe player, else the door player, hidden, and writes
// what they draw of it. sp_player_create stands in for the player creation script: a puppet
// player that notes the exit globals it was made under.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_sp_follower, Create_0) {
    L(1); self.image_speed = 0;
    L(2); self.image_index = 2;
}

// Still: no physics of its own.
TXL_EVENT(obj_sp_follower, Step_0) { L(1); }

TXL_EVENT(obj_sp_follower, Step_2) {
    L(1); Value rider = -4;
          if (bi::instance_exists(obj::obj_player_warp).Truthy()) rider = obj::obj_player_warp;
          else if (bi::instance_exists(obj::obj_player_door).Truthy()) rider = obj::obj_player_door;
    L(2); if (!bi::instance_exists(rider).Truthy()) return;
    L(3); txl::Instance at = txl::Of(rider);
          self.x = at.x;
          self.y = at.y;
          self.visible = false;
          at[v::holding] = 1;
          at[v::myitem] = self.sprite_index;
          at[v::myframe] = self.image_index;
}

TXL_SCRIPT(sp_player_create) {
    L(1); const Value made = bi::instance_create_depth({argument[0], argument[1], -5, obj::obj_lc_player});
    L(2); txl::Instance p = txl::Of(made);
          p[v::sp_postchange] = G[v::postchange];
          p[v::sp_exit_id] = G[v::exit_id];
    return made;
}
