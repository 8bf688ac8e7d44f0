// A look marker: the block under it looks like a brick. The fake question block is no block
// parent's child, so it has an event of its own.
#include "Items_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace items;

namespace {
void BrickLook(txl::Instance other) {
    other.sprite_index = AssetNamed(kBrickLook);
    bi::instance_destroy();
}
}  // namespace

TXL_COLLISION(obj_modifier_brick, obj_blockparent) { L(1); BrickLook(other); }

TXL_COLLISION(obj_modifier_brick, obj_qblock_fake) { L(1); BrickLook(other); }
