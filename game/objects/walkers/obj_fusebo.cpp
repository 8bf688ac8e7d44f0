// The walking bomb: walks as any enemy and never goes off by itself. A stomp or a knock turns it
// into the stunned bomb, whose fuse burns; lava blows it up at once.
#include "Walkers_Shared.h"

using namespace walkers;

TXL_EVENT(obj_fusebo, Create_0) { BombCreate(self, kBombCorpse); }

TXL_COLLISION(obj_fusebo, obj_lava) { Blast(self); }

// User event 1: stomped, it lies stunned where it walked, facing its way.
TXL_EVENT(obj_fusebo, Other_11) { BombStomped(self, PlainLook); }

// User event 7: knocked, it flips up and away from the hitter, unless the tongue has it.
TXL_EVENT(obj_fusebo, Other_17) { BombKnocked(self, other, PlainLook); }
