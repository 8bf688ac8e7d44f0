// The key: carried as any carried object, with a one-way platform on its top while it is free, so
// that the player can stand on it and pick it up from there by pressing run.
#include "Holdable_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

TXL_EVENT(obj_key, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::ready] = 0;
    L(3); self[v::mytop] = scr::instance_create({self.x - kPlatformLeft, self.y + 1, obj::obj_semisolid});
}

TXL_EVENT(obj_key, Destroy_0) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::mytop]).Truthy()) TXL_WITH(self[v::mytop]) bi::instance_destroy();
}

// Free: the carried object's free state, the pick-up from above and the platform kept on the top.
// Carried: the platform away and the frame by the facing.
TXL_EVENT(obj_key, Step_0) {
    L(1); if (self[v::held] == false) {
              L(2); OwnPhysics(self);
              L(3); PickUpFromAbove(self);
              L(4); PlatformOnTop(self);
          } else {
              L(5); PlatformAway(self);
              L(6); if (bi::instance_exists(obj::obj_playerparent).Truthy())
                        bi::variable_instance_set(
                            {self.id, "image_single", txl::Of(Value(obj::obj_playerparent))[v::xscale] == 1 ? 0 : 1});
          }
}
