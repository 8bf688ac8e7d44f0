// A springboard on a wall: it throws a player who comes down onto it up at the player's note-block
// speed. It faces away from the wall it finds on its left.
#include "Springboards.h"
#include "Names.h"
#include "Facade.h"

using namespace springboards;

namespace {
constexpr int kCompress = 1510, kRelease = 1509;
constexpr double kReleaseSpeed = 0.8;
Cycle WallCycle() { return {kCompress, kRelease, kReleaseSpeed, &v::ready2}; }
}  // namespace

TXL_EVENT(obj_walltrampoline, Create_0) {
    L(1); self.image_speed = 0;
          self.image_index = 0;
          self[v::ready] = 0;
          self[v::ready2] = 0;
    L(2); if (bi::collision_point({self.x - 25, self.y + 4, obj::obj_solid, true, false}).Truthy()) self.image_xscale = -1;
}

TXL_EVENT(obj_walltrampoline, Alarm_0) { L(1); self[v::ready2] = 0; }

// A bottom on the landing line lands too; every player is held 3 rows deeper per frame.
TXL_COLLISION(obj_walltrampoline, obj_playerparent) {
    L(1); if (Lands(self, other, true)) Land(self, other, WallCycle());
    L(2); if (Value(self[v::ready]).Truthy()) HoldPlayers(self, self.y + self.image_index * 3 - 14);
}

// Raised one pixel, all players to the first one's height; spin jump keeps no rise.
TXL_EVENT(obj_walltrampoline, Other_7) {
    L(1); AnimationEnd(self, WallCycle(), [self] {
              TXL_WITH(Value(obj::obj_playerparent)) self.vspeed = -self[v::note_boost];
              const Value y = txl::Of(Value(obj::obj_playerparent)).y - 1;
              TXL_WITH(Value(obj::obj_playerparent)) {
                  self.y = y;
                  self[v::jumping] = LaunchJumping(false);
              }
          });
}
