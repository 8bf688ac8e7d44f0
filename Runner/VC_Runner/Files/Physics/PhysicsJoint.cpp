/*
 * Creates, reads, changes and deletes the Box2D joints that scripts know by number. A creator
 * checks its input, fills a library definition and hands it to Make, which creates the joint and
 * files a record in one table shared by all worlds. Later calls find the record by id and work
 * through its joint pointer, cast according to the kind stored beside it. The table and the id
 * counter have no lock, so calls must not overlap between threads. A record must be dropped no
 * later than its body or world goes, because the library frees those joints itself.
 */
#include "PhysicsJoint.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "Code_Error.h"
#include "PhysicsObject.h"
#include "PhysicsWorld_Class.h"

namespace {

// Raised before use, so the first id is 1. Deleting a joint does not lower it, so an old id finds
// nothing rather than a newer joint.
int32_t g_NextJointId = 0;

// Built on first use. The map holds pointers, so a record keeps its address while others come and
// go, and a CPhysicsJoint* stays good until its own entry is erased.
std::map<int32_t, std::unique_ptr<CPhysicsJoint>>& JointTable() {
    static std::map<int32_t, std::unique_ptr<CPhysicsJoint>> table;
    return table;
}

bool Finite(float v) { return std::isfinite(v); }

// What every joint needs of its two ends: two different bodies in the same world, and values
// that are numbers. Reports and answers false otherwise.
bool Usable(const CPhysicsObject* a, const CPhysicsObject* b, std::initializer_list<float> values) {
    // The null tests come first because the world comparison reads through both objects. A
    // destroyed CPhysicsObject has a null Body() and is refused here too.
    if (!a || !b || !a->Body() || !b->Body() || a->World() != b->World()) {
        Error_ReportText("A joint needs two instances with bodies in the same physics world");
        return false;
    }
    // Two different objects can still name one body, so the bodies are compared and not the
    // objects. The library requires two distinct bodies.
    if (a->Body() == b->Body()) {
        Error_ReportText("A joint cannot join a body to itself");
        return false;
    }
    // Infinity is refused as well as NaN. One such value in a joint would spread through the
    // solver into the positions of both bodies.
    for (float v : values)
        if (!Finite(v)) {
            Error_ReportText("A joint value is not a number");
            return false;
        }
    return true;
}

// Zero passes. The text in what is put into the report, so it should read as a noun, such as
// "frequency".
bool NotNegative(float v, const char* what) {
    if (v >= 0) return true;
    Error_Report("The %s of a joint cannot be negative", what);
    return false;
}

// The common end of every creator. It does no checks of its own: the values must have passed
// Usable, and def must be complete except for its bodies and user data.
int32_t Make(CPhysicsObject* a, CPhysicsObject* b, b2JointDef& def, PhysicsJointKind kind, float frequency = 0,
             float dampingRatio = 0) {
    // Creating a joint does not wake bodies in the library, so two sleeping ones would ignore the
    // new joint until something else disturbed them.
    a->Body()->SetAwake(true);
    b->Body()->SetAwake(true);
    // The rope and gear definitions arrive without bodies, as they skip Initialize or have none.
    // For the other kinds this repeats what Initialize stored.
    def.bodyA = a->Body();
    def.bodyB = b->Body();
    def.userData.pointer = 0;
    auto record = std::make_unique<CPhysicsJoint>();
    record->world = a->World();
    record->joint = a->World()->World().CreateJoint(&def);
    record->id = ++g_NextJointId;
    record->kind = kind;
    record->frequency = frequency;
    record->dampingRatio = dampingRatio;
    // Read before the move on the next line, which leaves record empty.
    int32_t id = record->id;
    JointTable()[id] = std::move(record);
    return id;
}

// Scale is metres per pixel: at 0.1, the room point (50, 20) becomes (5, 2) in the world.
b2Vec2 Scaled(const CPhysicsObject* o, b2Vec2 pixels) { return o->World()->Scale() * pixels; }

// Frequency and damping ratio become the library's stiffness and damping for a distance joint:
// a spring around the rest length, with the length limits out of the way.
void SoftenDistance(CPhysicsJoint* record) {
    // The cast holds only for a record of kind PHYSICS_JOINT_DISTANCE. A rope is a b2DistanceJoint
    // too, but its limits must not be changed by this function.
    auto* j = static_cast<b2DistanceJoint*>(record->joint);
    float stiffness = 0, damping = 0;
    // The library works from the masses of both bodies. Two bodies of 2 kg act as 1 kg, so 2 Hz
    // gives a stiffness of (2π × 2)² ≈ 158, and a ratio of 0.5 gives a damping of about 12.6. A
    // later change of mass does not update these numbers until this runs again.
    if (record->frequency > 0)
        b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
    // Rigid without a frequency: both limits at the rest length.
    j->SetMinLength(stiffness > 0 ? 0 : j->GetLength());
    j->SetMaxLength(stiffness > 0 ? b2_maxFloat : j->GetLength());
}

// The same conversion for wheels and welds; other kinds pass through untouched. With frequency 0
// both numbers stay 0, which leaves a wheel without a spring and makes a weld rigid.
void SoftenOther(CPhysicsJoint* record) {
    float stiffness = 0, damping = 0;
    b2Joint* j = record->joint;
    if (record->kind == PHYSICS_JOINT_WHEEL) {
        if (record->frequency > 0)
            b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
        static_cast<b2WheelJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(j)->SetDamping(damping);
    } else if (record->kind == PHYSICS_JOINT_WELD) {
        // A weld's spring acts on the angle between the bodies, so its stiffness comes from their
        // rotational inertia, where the wheel's comes from their mass.
        if (record->frequency > 0)
            b2AngularStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
        static_cast<b2WeldJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(j)->SetDamping(damping);
    }
}

// The cast needs a record of kind PHYSICS_JOINT_GEAR; Erase tests the kind before it calls this.
bool UsesJoint(const CPhysicsJoint* gear, const b2Joint* joint) {
    auto* g = static_cast<b2GearJoint*>(gear->joint);
    return g->GetJoint1() == joint || g->GetJoint2() == joint;
}

// Removes the library joint and its record together. An unknown id is ignored, so repeating a call
// does no harm.
void Erase(int32_t id) {
    auto found = JointTable().find(id);
    if (found == JointTable().end()) return;
    CPhysicsJoint* record = found->second.get();
    // The library's gear keeps pointers into the joints it couples: gears go before them.
    std::vector<int32_t> gears;
    for (auto& [gid, g] : JointTable())
        if (g->kind == PHYSICS_JOINT_GEAR && g.get() != record && UsesJoint(g.get(), record->joint)) gears.push_back(gid);
    // Done after the search, since erasing inside that loop would remove the entry it stands on.
    // With revolute 1, prismatic 2 and gear 3 over both, Erase(1) removes 3, then 1, and leaves 2.
    // The recursion goes one level deep, because gears couple only revolute and prismatic joints.
    for (int32_t gid : gears) Erase(gid);
    found = JointTable().find(id);
    // The library joint goes first: the record holds the pointer to it and to its world.
    found->second->world->World().DestroyJoint(found->second->joint);
    JointTable().erase(found);
}

}  // namespace

int32_t PhysicsJoint_Distance(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor1, b2Vec2 anchor2, bool collide) {
    if (!Usable(a, b, {anchor1.x, anchor1.y, anchor2.x, anchor2.y})) return -1;
    b2DistanceJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor1), Scaled(a, anchor2));
    // Initialize sets the rest length to the present distance between the anchors. Equal limits
    // make the joint a rigid rod, which it stays until a script gives it a frequency.
    def.minLength = def.maxLength = def.length;
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_DISTANCE);
}

int32_t PhysicsJoint_Rope(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor1, b2Vec2 anchor2, float maxLength,
                          bool collide) {
    if (!Usable(a, b, {anchor1.x, anchor1.y, anchor2.x, anchor2.y, maxLength})) return -1;
    b2DistanceJointDef def;
    // Anchors are stored in each body's own frame so that they travel with the body. Initialize is
    // not used because it would take the length from where the bodies stand now, not from
    // maxLength.
    def.localAnchorA = a->Body()->GetLocalPoint(Scaled(a, anchor1));
    def.localAnchorB = b->Body()->GetLocalPoint(Scaled(a, anchor2));
    // Slack up to the maximum length, never pushed apart: only the upper limit holds.
    def.maxLength = maxLength * a->World()->Scale();
    // PhysicsJoint_SetValue keeps this pairing of rest length and maximum when a script changes
    // the rope.
    def.length = def.maxLength;
    def.minLength = 0;
    def.stiffness = 0;
    def.damping = 0;
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_ROPE);
}

int32_t PhysicsJoint_Revolute(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, PhysicsJointLimits limits,
                              PhysicsJointMotor motor, bool collide) {
    if (!Usable(a, b, {anchor.x, anchor.y, limits.lower, limits.upper, motor.maxPower, motor.speed})) return -1;
    // Equal limits are allowed and lock the angle. The order is checked even when limits.enable is
    // false, because PhysicsJoint_SetValue can switch the limits on later.
    if (limits.lower > limits.upper) {
        Error_ReportText("The lower angle limit of a revolute joint must not be above the upper one");
        return -1;
    }
    if (!NotNegative(motor.maxPower, "maximum motor torque")) return -1;
    b2RevoluteJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor));
    def.lowerAngle = Physics_ToRadians(limits.lower);
    def.upperAngle = Physics_ToRadians(limits.upper);
    def.enableLimit = limits.enable;
    def.maxMotorTorque = motor.maxPower;
    def.motorSpeed = motor.speed;
    def.enableMotor = motor.enable;
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_REVOLUTE);
}

int32_t PhysicsJoint_Prismatic(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis,
                               PhysicsJointLimits limits, PhysicsJointMotor motor, bool collide) {
    if (!Usable(a, b, {anchor.x, anchor.y, axis.x, axis.y, limits.lower, limits.upper, motor.maxPower, motor.speed}))
        return -1;
    // Only the direction of the axis counts here, as the library normalises it: (0, 5) and (0, 1)
    // give the same joint. A zero vector has nothing to normalise. The axis is therefore not
    // scaled like the anchor.
    if (axis.Length() < b2_epsilon) {
        Error_ReportText("The axis of a prismatic joint must have a direction");
        return -1;
    }
    if (limits.lower > limits.upper) {
        Error_ReportText("The lower translation of a prismatic joint must not be above the upper one");
        return -1;
    }
    if (!NotNegative(motor.maxPower, "maximum motor force")) return -1;
    b2PrismaticJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor), axis);
    // Translations are lengths and need the scale: -50 to 50 pixels at 0.1 become -5 to 5 metres.
    def.lowerTranslation = limits.lower * a->World()->Scale();
    def.upperTranslation = limits.upper * a->World()->Scale();
    def.enableLimit = limits.enable;
    def.maxMotorForce = motor.maxPower;
    def.motorSpeed = motor.speed;
    def.enableMotor = motor.enable;
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_PRISMATIC);
}

int32_t PhysicsJoint_Pulley(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 ground1, b2Vec2 ground2, b2Vec2 local1,
                            b2Vec2 local2, float ratio, bool collide) {
    if (!Usable(a, b, {ground1.x, ground1.y, ground2.x, ground2.y, local1.x, local1.y, local2.x, local2.y, ratio}))
        return -1;
    // The local anchors are already in metres, so they are only placed by the body's transform and
    // not scaled. The ground points are room positions and do need Scaled.
    b2Vec2 anchorA = b2Mul(a->Body()->GetTransform(), local1);
    b2Vec2 anchorB = b2Mul(b->Body()->GetTransform(), local2);
    b2Vec2 g1 = Scaled(a, ground1), g2 = Scaled(a, ground2);
    // The library divides by the ratio and needs both ropes to have length.
    if (!(ratio > b2_epsilon) || b2Distance(anchorA, g1) <= 10 * b2_linearSlop ||
        b2Distance(anchorB, g2) <= 10 * b2_linearSlop) {
        Error_ReportText("A pulley joint needs a positive ratio and ropes with length");
        return -1;
    }
    b2PulleyJointDef def;
    // The rope lengths are taken from the present distances, and the library then keeps lengthA +
    // ratio × lengthB constant. With lengths 3 and 2 and ratio 2 the sum is 7, so A reaching 5
    // draws B in to 1.
    def.Initialize(a->Body(), b->Body(), g1, g2, anchorA, anchorB, ratio);
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_PULLEY);
}

int32_t PhysicsJoint_Wheel(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, b2Vec2 axis, PhysicsJointMotor motor,
                           float frequency, float dampingRatio, bool collide) {
    if (!Usable(a, b, {anchor.x, anchor.y, axis.x, axis.y, motor.maxPower, motor.speed, frequency, dampingRatio}))
        return -1;
    if (axis.Length() < b2_epsilon) {
        Error_ReportText("The axis of a wheel joint must have a direction");
        return -1;
    }
    if (!NotNegative(motor.maxPower, "maximum motor torque") || !NotNegative(frequency, "frequency") ||
        !NotNegative(dampingRatio, "damping ratio"))
        return -1;
    b2WheelJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor), axis);
    def.enableMotor = motor.enable;
    def.maxMotorTorque = motor.maxPower;
    def.motorSpeed = motor.speed;
    def.collideConnected = collide;
    // The frequency and ratio go into the record first, then SoftenOther turns them into stiffness
    // using the bodies of the finished joint. The lookup succeeds because Make has just filed this
    // id.
    int32_t id = Make(a, b, def, PHYSICS_JOINT_WHEEL, frequency, dampingRatio);
    SoftenOther(PhysicsJoint_Find(id));
    return id;
}

int32_t PhysicsJoint_Weld(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float referenceDegrees, float frequency,
                          float dampingRatio, bool collide) {
    if (!Usable(a, b, {anchor.x, anchor.y, referenceDegrees, frequency, dampingRatio})) return -1;
    if (!NotNegative(frequency, "frequency") || !NotNegative(dampingRatio, "damping ratio")) return -1;
    b2WeldJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor));
    // Must follow Initialize, which sets this angle from how the bodies stand now. The sign is
    // turned round: 90 degrees becomes about -1.571 radians.
    def.referenceAngle = -referenceDegrees * kPhysicsPi / 180.0f;
    def.collideConnected = collide;
    int32_t id = Make(a, b, def, PHYSICS_JOINT_WELD, frequency, dampingRatio);
    SoftenOther(PhysicsJoint_Find(id));
    return id;
}

int32_t PhysicsJoint_Friction(CPhysicsObject* a, CPhysicsObject* b, b2Vec2 anchor, float maxForce, float maxTorque,
                              bool collide) {
    if (!Usable(a, b, {anchor.x, anchor.y, maxForce, maxTorque})) return -1;
    // Zero is accepted and means that the joint gives no resistance of that sort.
    if (!NotNegative(maxForce, "maximum force") || !NotNegative(maxTorque, "maximum torque")) return -1;
    b2FrictionJointDef def;
    def.Initialize(a->Body(), b->Body(), Scaled(a, anchor));
    def.maxForce = maxForce;
    def.maxTorque = maxTorque;
    def.collideConnected = collide;
    return Make(a, b, def, PHYSICS_JOINT_FRICTION);
}

int32_t PhysicsJoint_Gear(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                          float ratio) {
    // The library can couple only revolute and prismatic joints, and reads the others' coordinates
    // wrongly or asserts.
    auto coupled = [](const CPhysicsJoint* j) {
        return j && (j->kind == PHYSICS_JOINT_REVOLUTE || j->kind == PHYSICS_JOINT_PRISMATIC);
    };
    // A missing joint or one of another kind gives -1 without a report, unlike the other refusals
    // here.
    if (!coupled(joint1) || !coupled(joint2)) return -1;
    if (!Usable(a, b, {ratio})) return -1;
    // Usable has already shown that a and b share a world, so comparing both joints with a's world
    // covers all four.
    if (joint1->world != a->World() || joint2->world != a->World()) {
        Error_ReportText("A gear joint couples joints of its own world");
        return -1;
    }
    b2GearJointDef def;
    def.joint1 = joint1->joint;
    def.joint2 = joint2->joint;
    def.ratio = ratio;
    def.collideConnected = false;
    return Make(a, b, def, PHYSICS_JOINT_GEAR);
}

// The table keeps ownership. The pointer must not be held across a call that can delete the joint,
// and that includes deleting a joint which a gear couples.
CPhysicsJoint* PhysicsJoint_Find(int32_t id) {
    auto found = JointTable().find(id);
    return found == JointTable().end() ? nullptr : found->second.get();
}

// The table is keyed by id, so this walks through the records one by one.
CPhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint) {
    for (auto& [id, record] : JointTable())
        if (record->joint == joint) return record.get();
    return nullptr;
}

// Erase says nothing about unknown ids, so the lookup here supplies the answer.
bool PhysicsJoint_Delete(int32_t id) {
    if (!PhysicsJoint_Find(id)) return false;
    Erase(id);
    return true;
}

// Must run while the body still exists. Each pass removes at least the joint at the head of the
// body's list, so the loop comes to an end.
void PhysicsJoint_DeleteForBody(b2Body* body) {
    // Deleting a joint may take gears with it: look the next one up again each time.
    for (b2JointEdge* edge = body->GetJointList(); edge; edge = body->GetJointList()) {
        CPhysicsJoint* record = PhysicsJoint_FindByJoint(edge->joint);
        if (!record) break;  // not ours: the library removes it with the body
        Erase(record->id);
    }
}

// Compares the world's address without using the world, and leaves the library joints alone.
// Without this, records would keep pointers to a world that is gone.
void PhysicsJoint_ForgetWorld(const CPhysicsWorld* world) {
    for (auto it = JointTable().begin(); it != JointTable().end();) {
        if (it->second->world == world) it = JointTable().erase(it);
        else ++it;
    }
}

void PhysicsJoint_EnableMotor(CPhysicsJoint* record, bool enable) {
    b2Joint* j = record->joint;
    // A sleeping body would not react to its motor. Both are woken for every kind of joint, even
    // one without a motor.
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
    switch (record->kind) {
    case PHYSICS_JOINT_REVOLUTE: static_cast<b2RevoluteJoint*>(j)->EnableMotor(enable); break;
    case PHYSICS_JOINT_PRISMATIC: static_cast<b2PrismaticJoint*>(j)->EnableMotor(enable); break;
    case PHYSICS_JOINT_WHEEL: static_cast<b2WheelJoint*>(j)->EnableMotor(enable); break;
    default: break;
    }
}

// The code picks the quantity. A kind that lacks it answers 0, so 0 can mean either a true zero or
// "does not apply". Positions and lengths are divided by the scale to return to pixels: 5 metres
// at 0.1 is 50.
float PhysicsJoint_GetValue(const CPhysicsJoint* record, int32_t code) {
    const b2Joint* j = record->joint;
    float scale = record->world->Scale();
    int32_t speed = record->world->UpdateSpeed();
    float invDt = speed > 0 ? 1.0f / float(speed) : 0.0f;
    // Each pointer is null unless the kind matches, so the cases below use it both as the test and
    // as the cast joint.
    auto* revolute = record->kind == PHYSICS_JOINT_REVOLUTE ? static_cast<const b2RevoluteJoint*>(j) : nullptr;
    auto* prismatic = record->kind == PHYSICS_JOINT_PRISMATIC ? static_cast<const b2PrismaticJoint*>(j) : nullptr;
    auto* wheel = record->kind == PHYSICS_JOINT_WHEEL ? static_cast<const b2WheelJoint*>(j) : nullptr;
    bool springy = record->kind == PHYSICS_JOINT_DISTANCE || wheel || record->kind == PHYSICS_JOINT_WELD;
    switch (code) {
    case 0: return j->GetAnchorA().x / scale;
    case 1: return j->GetAnchorA().y / scale;
    case 2: return j->GetAnchorB().x / scale;
    case 3: return j->GetAnchorB().y / scale;
    case 4: return j->GetReactionForce(invDt).x;
    case 5: return j->GetReactionForce(invDt).y;
    case 6: return j->GetReactionTorque(invDt);
    case 7:
        return revolute ? revolute->GetMotorSpeed() : prismatic ? prismatic->GetMotorSpeed() : wheel ? wheel->GetMotorSpeed() : 0;
    case 8:
        if (revolute) return revolute->GetJointAngle();
        return record->kind == PHYSICS_JOINT_WELD ? static_cast<const b2WeldJoint*>(j)->GetReferenceAngle() : 0;
    case 9: return revolute ? revolute->GetMotorTorque(invDt) : wheel ? wheel->GetMotorTorque(invDt) : 0;
    case 10: return revolute ? revolute->GetMaxMotorTorque() : wheel ? wheel->GetMaxMotorTorque() : 0;
    case 11: return prismatic ? prismatic->GetJointTranslation() / scale : wheel ? wheel->GetJointTranslation() / scale : 0;
    case 12:
        if (prismatic) return prismatic->GetJointSpeed();
        return wheel ? wheel->GetJointAngularSpeed() : 0;
    case 13: return prismatic ? prismatic->GetMotorForce(invDt) : 0;
    case 14: return prismatic ? prismatic->GetMaxMotorForce() : 0;
    case 15:
        if (record->kind == PHYSICS_JOINT_DISTANCE) return static_cast<const b2DistanceJoint*>(j)->GetLength() / scale;
        return record->kind == PHYSICS_JOINT_PULLEY ? static_cast<const b2PulleyJoint*>(j)->GetLengthA() / scale : 0;
    case 16: return record->kind == PHYSICS_JOINT_PULLEY ? static_cast<const b2PulleyJoint*>(j)->GetLengthB() / scale : 0;
    // Read from the record, since the library joint holds only the stiffness and damping computed
    // from these values.
    case 17: return springy ? record->dampingRatio : 0;
    case 18: return springy ? record->frequency : 0;
    case 19: return revolute ? Physics_ToDegrees(revolute->GetLowerLimit()) : 0;
    case 20: return revolute ? Physics_ToDegrees(revolute->GetUpperLimit()) : 0;
    case 21: return revolute && revolute->IsLimitEnabled() ? 1 : 0;
    case 22:
        return record->kind == PHYSICS_JOINT_ROPE ? static_cast<const b2DistanceJoint*>(j)->GetMaxLength() / scale : 0;
    case 23:
        return record->kind == PHYSICS_JOINT_FRICTION ? static_cast<const b2FrictionJoint*>(j)->GetMaxTorque() : 0;
    case 24: return record->kind == PHYSICS_JOINT_FRICTION ? static_cast<const b2FrictionJoint*>(j)->GetMaxForce() : 0;
    default: return 0;
    }
}

// Codes 0 to 6, 8, 9, 11 to 13 and 16 can be read but not set; they fall to the default and change
// nothing. So does a code that the joint's kind does not have.
void PhysicsJoint_SetValue(CPhysicsJoint* record, int32_t code, float value) {
    if (!Finite(value)) return;
    b2Joint* j = record->joint;
    auto* revolute = record->kind == PHYSICS_JOINT_REVOLUTE ? static_cast<b2RevoluteJoint*>(j) : nullptr;
    auto* prismatic = record->kind == PHYSICS_JOINT_PRISMATIC ? static_cast<b2PrismaticJoint*>(j) : nullptr;
    auto* wheel = record->kind == PHYSICS_JOINT_WHEEL ? static_cast<b2WheelJoint*>(j) : nullptr;
    bool springy = record->kind == PHYSICS_JOINT_DISTANCE || wheel || record->kind == PHYSICS_JOINT_WELD;
    switch (code) {
    case 7:
        // Tested before the waking, so that a joint without a motor does not disturb its bodies.
        if (!revolute && !prismatic && !wheel) return;
        j->GetBodyA()->SetAwake(true);
        j->GetBodyB()->SetAwake(true);
        if (revolute) revolute->SetMotorSpeed(value);
        if (prismatic) prismatic->SetMotorSpeed(value);
        if (wheel) wheel->SetMotorSpeed(value);
        return;
    // Negative limits on motors and friction would turn the library's clamps inside out.
    case 10:
        if (revolute) revolute->SetMaxMotorTorque(value > 0 ? value : 0);
        if (wheel) wheel->SetMaxMotorTorque(value > 0 ? value : 0);
        return;
    case 14:
        if (prismatic) prismatic->SetMaxMotorForce(value > 0 ? value : 0);
        return;
    case 15:
        if (record->kind == PHYSICS_JOINT_DISTANCE) {
            static_cast<b2DistanceJoint*>(j)->SetLength(value);
            SoftenDistance(record);
        }
        return;
    case 17:
    case 18:
        if (!springy) return;
        (code == 17 ? record->dampingRatio : record->frequency) = value > 0 ? value : 0;
        // The record is updated first, then the spring is rebuilt from both stored values, so
        // changing one keeps the other. A damping ratio set while the frequency is 0 is remembered
        // and takes effect once a frequency arrives.
        if (record->kind == PHYSICS_JOINT_DISTANCE) SoftenDistance(record);
        else SoftenOther(record);
        return;
    // The library requires lower ≤ upper: a limit crossing the other one moves both to it.
    case 19:
        if (revolute) {
            // With limits of -30 and 30, a new lower limit of 45 gives 45 and 45. The upper limit
            // is already in radians, so only value is converted.
            float lower = Physics_ToRadians(value), upper = revolute->GetUpperLimit();
            revolute->SetLimits(lower, lower > upper ? lower : upper);
        }
        return;
    case 20:
        if (revolute) {
            // The mirror of the case above: with -30 and 30, a new upper limit of -60 gives -60
            // and -60.
            float upper = Physics_ToRadians(value), lower = revolute->GetLowerLimit();
            revolute->SetLimits(upper < lower ? upper : lower, upper);
        }
        return;
    case 21:
        // Matches the 1 or 0 that PhysicsJoint_GetValue returns for this code, with the halfway
        // point as the threshold.
        if (revolute) revolute->EnableLimit(value > 0.5f);
        return;
    case 22:
        if (record->kind == PHYSICS_JOINT_ROPE) {
            auto* rope = static_cast<b2DistanceJoint*>(j);
            rope->SetMaxLength(value);
            // The maximum is read back because the library may have clamped it to the minimum
            // length.
            rope->SetLength(rope->GetMaxLength());
        }
        return;
    case 23:
        if (record->kind == PHYSICS_JOINT_FRICTION) static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value > 0 ? value : 0);
        return;
    case 24:
        if (record->kind == PHYSICS_JOINT_FRICTION) static_cast<b2FrictionJoint*>(j)->SetMaxForce(value > 0 ? value : 0);
        return;
    default:
        return;
    }
}
