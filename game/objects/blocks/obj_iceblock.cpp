// The ice block: a stone brick of ice with a slippery top, broken into ice shards by the stone
// brick's blows (uncounted), and the players' reflection while one stands on it.
#include "Ice_Blocks.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

TXL_EVENT(obj_iceblock, Create_0) { L(1); IceCreate(self); }

TXL_EVENT(obj_iceblock, Destroy_0) { L(1); RemoveSlipperyMarker(self); }

TXL_EVENT(obj_iceblock, Other_25) { L(1); IceBreak(self, kBreakSound); }

TXL_EVENT(obj_iceblock, Draw_0) {
    L(1); DrawIce(self, [](txl::Instance) { bi::draw_sprite({kIceMaskSprite, 0, 0, 0}); });
}
