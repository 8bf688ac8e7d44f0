// One piece of debris: set up after the shard's own Create, so these values win. A frame of 0 or
// more is shown still; a negative one lets the sprite animate.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

TXL_SCRIPT(shard_create) {
    L(1); const Value made = scr::instance_create({argument[0], argument[1], obj::obj_shard});
    txl::Instance shard = txl::Of(made);
    L(2); shard.sprite_index = argument[2];
          bi::variable_instance_set({made, "image_single", argument[3]});
          shard.speed = argument[4];
          shard.direction = argument[5];
    L(3); return made;
}
TXL_SCRIPT_ASSET(shard_create, shard_create)
