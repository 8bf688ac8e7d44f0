// The big mushroom walker: stomped, it bursts into two hefty walkers.
#include "Walkers_Shared.h"

using namespace walkers;

namespace {
constexpr int kCorpseSprite = 524, kPuffSprite = 1315;
}  // namespace

TXL_EVENT(obj_mushlet_big, Create_0) { BigWalkerCreate(self, kCorpseSprite); }

TXL_EVENT(obj_mushlet_big, Other_11) { BurstInto(self, {kPuffSprite, 16, obj::obj_mushlet_hefty, 16, 8}); }
