// Joints between the bodies of two instances, known to scripts by number. Box2D has no rope
// joint and takes stiffness instead of frequency and damping ratio: ropes are distance joints
// with only a maximum length, and each joint keeps the frequency and ratio scripts gave it.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;
class CPhysicsObject;

enum PhysicsJointKind : int32_t {
    PHYSICS_JOINT_REVOLUTE = 1,
    PHYSICS_JOINT_PRISMATIC = 2,
    PHYSICS_JOINT_DISTANCE = 3,
    PHYSICS_JOINT_PULLEY = 4,
    PHYSICS_JOINT_GEAR = 6,
    PHYSICS_JOINT_WHEEL = 7,
    PHYSICS_JOINT_WELD = 8,
    PHYSICS_JOINT_FRICTION = 9,
    PHYSICS_JOINT_ROPE = 10,
};

struct CPhysicsJoint {
    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    PhysicsJointKind kind;
    float frequency = 0;
    float dampingRatio = 0;
};

// Creation: the joint id, or -1 after a report when a value would break the library's
// contract. Lengths and anchors in pixels (room), angles in degrees, unless noted.
struct PhysicsJointLimits {
    bool enable = false;
    float lower = 0, upper = 0;
};
struct PhysicsJointMotor {
    bool enable = false;
    float maxPower = 0;  // torque, or force for a prismatic joint
    float speed = 0;
};
int32_t PhysicsJoint_Distance(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor1, b2Vec2 anchor2, bool collide);
int32_t PhysicsJoint_Rope(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor1, b2Vec2 anchor2, float maxLength,
                          bool collide);
int32_t PhysicsJoint_Revolute(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, PhysicsJointLimits limits,
                              PhysicsJointMotor motor, bool collide);
int32_t PhysicsJoint_Prismatic(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis,
                               PhysicsJointLimits limits, PhysicsJointMotor motor, bool collide);
// Local anchors in metres, in the bodies' frames.
int32_t PhysicsJoint_Pulley(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 ground1, b2Vec2 ground2, b2Vec2 local1,
                            b2Vec2 local2, float ratio, bool collide);
int32_t PhysicsJoint_Wheel(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, PhysicsJointMotor motor,
                           float frequency, float dampingRatio, bool collide);
int32_t PhysicsJoint_Weld(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float referenceDegrees, float frequency,
                          float dampingRatio, bool collide);
int32_t PhysicsJoint_Friction(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float maxForce, float maxTorque,
                              bool collide);
int32_t PhysicsJoint_Gear(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                          float ratio);

CPhysicsJoint* PhysicsJoint_Find(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint);
// False when the id is not in the table. Gear joints over the joint go first.
bool PhysicsJoint_Delete(int32_t id);
// Every joint of the body (and the gears over them), as the body goes.
void PhysicsJoint_DeleteForBody(b2Body* body);
// Forgets the records of a world that is going (its library joints go with it).
void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world);
void PhysicsJoint_EnableMotor(CPhysicsJoint* joint, bool enable);
float PhysicsJoint_GetValue(const CPhysicsJoint* joint, int32_t code);
void PhysicsJoint_SetValue(CPhysicsJoint* joint, int32_t code, float value);
