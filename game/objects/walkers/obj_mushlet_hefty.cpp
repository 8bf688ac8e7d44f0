// The hefty mushroom walker: stomped, it bursts into two mushroom walkers.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 527, kPuffSprite = 1314;
}  // namespace

TXL_EVENT(obj_mushlet_hefty, Create_0) { BigWalkerCreate(self, kCorpseSprite); }

TXL_EVENT(obj_mushlet_hefty, Other_11) { BurstInto(self, {kPuffSprite, 0, obj::obj_mushlet, 8, 0}); }
