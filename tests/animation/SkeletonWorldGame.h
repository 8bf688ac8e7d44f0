// The skeleton world's game: obj_bones wears the skeleton sprite and logs its animation events;
// its user event 0 asks the collision built-ins about a point and a place.
#pragma once

#include <string>
#include <vector>

#include "Facade.h"

TXL_DEFINE_BUILTIN(place_meeting)
TXL_DEFINE_BUILTIN(collision_point)

enum SkeletonGameObject : int32_t { kBones, kDot };

struct SkeletonLog {
    int32_t updates = 0;               // Other event 58
    std::vector<std::string> events;   // Other event 59: "name/track/integer/float/string"
    std::vector<int32_t> maps;         // the event_data map each one saw
    // User event 0 asks place_meeting(qx, qy, obj) and collision_point(px, py, obj, precise, notme).
    float qx = 0, qy = 0, px = 0, py = 0;
    int32_t against = kBones;
    double placeMeeting = -2, pointHit = -2;
};
SkeletonLog& Skeletons();
