// The crowded-room benchmark's game, written through the façade as a game would be: boxes of one
// object that fall and bounce about the room, and count the boxes they overlap either with
// instance_place_list in their End Step or with a collision event with their own object.
#pragma once

#include "Facade.h"
#include "Facade_Collision.h"
#include "Facade_List.h"

TXL_DEFINE_VARIABLE(vx)
TXL_DEFINE_VARIABLE(vy)
TXL_DEFINE_VARIABLE(hits)
TXL_DEFINE_VARIABLE(seed)
TXL_DEFINE_VARIABLE(touches)
TXL_DEFINE_BUILTIN(instance_place_list)
TXL_DEFINE_BUILTIN(ds_list_create)
TXL_DEFINE_BUILTIN(ds_list_clear)
TXL_DECLARE_SCRIPT(scr_crowd_random)

namespace crowd {

// Object indices, in the order the benchmark hands them to the world.
constexpr int32_t kObjControl = 0;  // seeds the generator; placed first
constexpr int32_t kObjBox = 1;      // the boxes' parent: Create and Step
constexpr int32_t kObjListBox = 2;  // counts with instance_place_list
constexpr int32_t kObjEventBox = 3; // counts with a collision event
constexpr int32_t kRoomWidth = 1280, kRoomHeight = 720;
constexpr int32_t kBoxSize = 16;  // the box sprite's box
constexpr double kGravity = 0.1;
constexpr double kSeed = 91;
// The generator: the minimal standard one (exact in doubles), each draw in [0, 1).
constexpr double kRandomModulus = 2147483647, kRandomFactor = 16807;

}  // namespace crowd
