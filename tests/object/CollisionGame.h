// The collision tests' game: objects in the order kHitter, kTarget, kWall.
#pragma once

#include "Facade.h"

enum CollisionGameObject : int32_t { kHitter, kTarget, kWall };

struct CollisionLog {
    int32_t hits = 0;
    int32_t wallHits = 0;
    int32_t lastOther = -1;
    float push = 0;  // the hitter's next step moves it this far
};
CollisionLog& Collisions();
