// The spawn marker: the player starts here unless a checkpoint or an exit places it, and the room
// gets its camera.
#include "scripts/player/Player_Constants.h"

using namespace player;

TXL_EVENT(obj_player, Create_0) {
    L(1); if (G[v::checkpoint] != kNoone) {
              scr::instance_create({self.x, self.y, obj::obj_camera});
          } else if (G[v::postchange] == -1) {
              L(2); const Value made = scr::player_create({self.xstart, self.ystart});
              L(3); TXL_WITH(made) {
                        if (bi::instance_exists(obj::obj_levelcontrol).Truthy()) {
                            const Value px = self.x;
                            TXL_WITH(Value(obj::obj_levelcontrol)) self.x = px;
                        }
                    }
              L(4); scr::instance_create({0, 0, obj::obj_camera});
          }
}
