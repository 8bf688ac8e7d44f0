// The mount block: at the end of each bump a free mount anywhere in the level comes to stand on
// the middle of the block's top, in a puff at the block; with no free mount, the refusal sound.
#include "Blocks_Shared.h"
#include "Names.h"
#include "Facade.h"

using namespace blocks;

namespace {
constexpr int kCallSound = 1018, kRefusalSound = 1019, kPuffSprite = 1313;
constexpr int kFree = 0;
}  // namespace

TXL_EVENT(obj_yblock, Other_11) {
    L(1); self[v::ready] = 0;
    L(2); if (bi::instance_exists(obj::obj_fendro).Truthy() && txl::Of(Value(obj::obj_fendro))[v::state] == kFree) {
              bi::audio_play_sound({kCallSound, 0, false});
              txl::Of(scr::instance_create({self.x + 8, self.y - 8, obj::obj_smoke})).sprite_index = kPuffSprite;
              TXL_WITH(Value(obj::obj_fendro)) {
                  self.x = other.x + 8;
                  self.y = other.bbox_top - 16;
              }
    L(3); } else {
              bi::audio_play_sound({kRefusalSound, 0, false});
          }
}
