// The ice lift: the plain lift with an icy marker over its whole top, which goes where it goes.
#include "Carriers_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace carriers;

TXL_EVENT(obj_dudor_ice, Create_0) {
    L(1); bi::event_inherited();
    L(2); self[v::myice] = scr::instance_create({self.x, self.y - 16, obj::obj_slippery});
    L(3); txl::Of(self[v::myice]).image_xscale = terrain::SpriteWidth(self) / 16;
}

TXL_EVENT(obj_dudor_ice, Destroy_0) {
    L(1); TXL_WITH(self[v::myice]) bi::instance_destroy();
}

TXL_EVENT(obj_dudor_ice, Step_2) {
    L(1); bi::event_inherited();
    L(2); if (bi::instance_exists(self[v::myice]).Truthy()) {
              txl::Instance ice = txl::Of(self[v::myice]);
              ice.x = self.x;
              ice.y = self.y - 16;
          }
}

// Respawn.
TXL_EVENT(obj_dudor_ice, Other_10) { L(1); DudorRespawn(self, 4, 8); }
