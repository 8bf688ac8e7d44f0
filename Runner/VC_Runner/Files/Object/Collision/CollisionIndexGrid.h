// The pair search's grid of the tree's entries and the phase's pair search, as templates over
// the client: the game's own client is final, so a crowd's thousands of questions a frame are
// answered without a call each. Included by the index and by the game's client only, and the one
// header that gathers the parts, each of which includes only what it stands on: the lanes
// (CollisionGridLanes.h), the grid (CollisionEntryGrid.h) with its crowd's cells, large entries
// and patches, the pair search (CollisionPairSearch.h), the list's grid (CollisionLiveGrid.h) and
// a box's questions (CollisionBoxSearch.h).
#pragma once

#include "CollisionEntryGrid.h"
#include "CollisionCrowdCells.h"
#include "CollisionGridLarge.h"
#include "CollisionGridPatches.h"

#include "CollisionBoxSearch.h"
#include "CollisionLiveGrid.h"
#include "CollisionPairSearch.h"
