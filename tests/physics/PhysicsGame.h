// The physics tests' game: a ball with a collision event against the floor, the floor, and a
// ghost that has no collision event with anything.
#pragma once

#include "Facade.h"

TXL_DEFINE_BUILTIN(physics_world_create)
TXL_DEFINE_BUILTIN(physics_world_gravity)
TXL_DEFINE_BUILTIN(physics_fixture_create)
TXL_DEFINE_BUILTIN(physics_fixture_set_circle_shape)
TXL_DEFINE_BUILTIN(physics_fixture_set_box_shape)
TXL_DEFINE_BUILTIN(physics_fixture_set_density)
TXL_DEFINE_BUILTIN(physics_fixture_bind)
TXL_DEFINE_BUILTIN(physics_fixture_delete)
TXL_DEFINE_BUILTIN(physics_joint_revolute_create)

enum PhysicsGameObject : int32_t { kBall, kFloor, kGhost };

struct PhysicsLog {
    int32_t hits = 0;
    int32_t points = 0;     // contact points seen in the last collision event
    double fixture = -2;    // what the last bind answered
    double joint = -2;
};
PhysicsLog& Physics();
