// The blue POW block: carried as any carried object, with a platform on its top as the key's. A
// throw up or a moving kick arms it, and armed it bursts into a POW blast as it lands or as a wall
// turns it back; put down gently it stays a block to carry again.
#include "Holdable_Shared.h"
#include "Pow_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
constexpr double kAnimation = 0.1;
constexpr int kBurst = 0;
}  // namespace

TXL_EVENT(obj_powblock_blue, Create_0) {
    L(1); bi::event_inherited();
    L(2); self.image_speed = kAnimation;
          self[v::ready] = 0;
    L(3); self[v::mytop] = scr::instance_create({self.x - kPlatformLeft, self.y + 1, obj::obj_semisolid});
    L(4); SwitchLight(self);
}

TXL_EVENT(obj_powblock_blue, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::mytop]).Truthy()) TXL_WITH(self[v::mytop]) bi::instance_destroy();
    L(3); SwitchLightOut(self);
}

// Free: the carried object's free state; armed, it bursts once when this step's move turned it back
// or left it on the ground (both at once burst it once); then the pick-up from above and the
// platform on the top. Carried: disarmed, the platform away.
TXL_EVENT(obj_powblock_blue, Step_0) {
    L(1); if (self[v::held] == false) {
              L(2); self[v::prevhspeed] = self.hspeed;
              L(3); OwnPhysics(self);
              L(4); if (self[v::ready] == 1 && (self.hspeed != self[v::prevhspeed] || self.gravity == 0)) {
                        bi::event_user(kBurst);
                        return;
                    }
              L(5); PickUpFromAbove(self);
              L(6); PlatformOnTop(self);
          } else {
              L(7); self[v::ready] = false;
              L(8); PlatformAway(self);
          }
}

// User event 0: the burst, the flash with its own sprite.
TXL_EVENT(obj_powblock_blue, Other_10) {
    L(1); SetOffBlast(self.x, self.y + 8);
    L(2); bi::instance_destroy();
}

// User event 2: the release throw by the first player; a throw up or a moving kick arms it.
TXL_EVENT(obj_powblock_blue, Other_12) { L(1); ReleaseThrow(self, Value(obj::obj_playerparent), true); }
