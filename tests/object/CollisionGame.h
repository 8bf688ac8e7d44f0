// The collision tests' game: objects in the order kHitter, kTarget, kWall.
#pragma once

#include "Facade.h"

TXL_DEFINE_BUILTIN(place_meeting)
TXL_DEFINE_BUILTIN(place_free)
TXL_DEFINE_BUILTIN(position_meeting)
TXL_DEFINE_BUILTIN(distance_to_object)
TXL_DEFINE_BUILTIN(distance_to_point)
TXL_DEFINE_BUILTIN(instance_create_depth)

enum CollisionGameObject : int32_t { kHitter, kTarget, kWall };

struct CollisionLog {
    int32_t hits = 0;
    int32_t wallHits = 0;
    // Bystander k (object 3 + k of a world that has them) has an event with bystander k + 1,
    // the last with the first.
    int32_t bystanderHits = 0;
    int32_t lastOther = -1;
    // The hitter's user event 0 asks the built-ins about (qx, qy) and records the answers.
    float qx = 0, qy = 0;
    double placeMeeting = -1, placeFree = -1, positionMeeting = -1, distanceToObject = -1, distanceToPoint = -1;
    float push = 0;  // the hitter's next step moves it this far
    // At its first hit of a target the hitter turns self (or else other) into this object, with
    // the given sprite; -1: no change.
    int32_t changeInto = -1;
    bool changeSelf = false;
    int32_t changedSprite = -1;
    // The current-event globals the hitter's event with the target saw.
    int32_t seenType = -1, seenObject = -1, seenNumber = -1;
    // At its first hit of a target the hitter asks for this room change; -1: none.
    int32_t roomAtFirstHit = -1;
};
CollisionLog& Collisions();
