// A rider for the mount's tests: a body with the variables the mount reads of its rider (state,
// crouch, sliding, ice, water, its own flight, facing, the level cleared and the stun, physics and
// controls on). It does not move, turn or draw itself; its hurt is the player parent's, so a hit
// knocks it off the mount as in play.
#include "scripts/player/Player_Constants.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_mount_rider, Create_0) {
    L(1); self[v::state] = 0;
          self[v::crouch] = false;
          self[v::sliding] = false;
          self[v::inice] = 0;
          self[v::swimming] = false;
          self[v::flying] = 0;
          self[v::xscale] = 1;
          self[v::holding] = 0;
          self[v::gravity_enable] = true;
          self[v::control_enable] = true;
          self[v::invulnerable] = 0;
          self[v::jumpstyle] = 0;
          self[v::cleared] = 0;
          self[v::stun] = 0;
          self[v::stun_anim] = 0;
          self[player::kChar] = 0;
}
TXL_EVENT(obj_mount_rider, Destroy_0) { L(1); }
TXL_EVENT(obj_mount_rider, Step_0) { L(1); }
TXL_EVENT(obj_mount_rider, Step_1) { L(1); }
TXL_EVENT(obj_mount_rider, Step_2) { L(1); }
TXL_EVENT(obj_mount_rider, Other_5) { L(1); }
TXL_EVENT(obj_mount_rider, Draw_0) { L(1); }
