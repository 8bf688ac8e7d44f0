// A look marker: the block under it looks like a flip block, standing on its first frame.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

TXL_COLLISION(obj_modifier_brick_flip, obj_blockparent) {
    L(1); other.sprite_index = AssetNamed(kFlipBlockLook);
          other.image_speed = 0;
          other.image_index = 0;
    L(2); bi::instance_destroy();
}
