// The walk through an entrance room's door: the camera on the scene at once, and one step later,
// once the room's code has said which door and which room lie ahead, the player's door-walking
// double at the scene's place.
#include "Facade_Asset.h"
#include "Names.h"
#include "Facade.h"

namespace {
constexpr int kDefaultDestination = 27;
constexpr int kGhostHouseDoor = 1;
}  // namespace

TXL_EVENT(obj_nofendro_cutscene, Create_0) {
    L(1); self[v::destination] = txl::AssetRef(txl::AssetKind::Room, kDefaultDestination);
          self[v::doortype] = kGhostHouseDoor;
    L(2); self.alarm[0] = 1;
    L(3); const Value camera = bi::instance_create_depth({self.x, self.y, self.depth - 1, obj::obj_camera});
          txl::Of(camera)[v::follow] = self.id;
}

TXL_EVENT(obj_nofendro_cutscene, Alarm_0) {
    L(1); const Value walker = scr::instance_create({self.x, self.y, obj::obj_player_fortress});
          TXL_WITH(walker) {
              self[v::doortype] = other[v::doortype];
              self[v::destination] = other[v::destination];
          }
}
