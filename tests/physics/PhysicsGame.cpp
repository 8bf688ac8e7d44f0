#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "PhysicsGame.h"

#include "Object_Class.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"

PhysicsLog& Physics() {
    static PhysicsLog log;
    return log;
}

namespace {
// A definition of the given shape bound to self, then deleted (the bound copy stays).
void BindSelf(bool circle, double density) {
    txl::Value f = bi::physics_fixture_create();
    if (circle) {
        bi::physics_fixture_set_circle_shape({f, 8});
    } else {
        bi::physics_fixture_set_box_shape({f, 100, 8});
    }
    bi::physics_fixture_set_density({f, density});
    Physics().fixture = bi::physics_fixture_bind({f, -1}).Real();
    bi::physics_fixture_delete(f);
}
}  // namespace

TXL_EVENT(obj_ball, Other_10) {
    bi::physics_world_create(0.1);
    bi::physics_world_gravity({0, 10});
    BindSelf(true, 1);
}
TXL_EVENT(obj_ball, Collision_1) {
    ++Physics().hits;
    Physics().points = PhysicsWorld_Current()->GetContactPointCount(self.AsInstance());
}
TXL_EVENT(obj_floor, Other_10) { BindSelf(false, 0); }
TXL_EVENT(obj_floor, Collision_0) {}
TXL_EVENT(obj_ghost, Other_10) { BindSelf(true, 1); }
// Pins the ball to the floor.
TXL_EVENT(obj_ball, Other_11) {
    Physics().joint = bi::physics_joint_revolute_create({-1, int(kFloor), 100, 100, 0, 0, false, 0, 0, false, false}).Real();
}
