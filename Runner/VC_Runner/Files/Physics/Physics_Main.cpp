/*
 * Gives scripts their physics built-ins and keeps the physics worlds, at most one per room, in a
 * table keyed by room. Looking up a world can build it on demand, and releasing the room takes it
 * out again. A typical handler writes a default result, resolves the world, body, fixture or joint
 * through helpers that report what is missing, converts its arguments and passes the work on. The
 * frame step moves instances along their paths first and then advances the world. Registration
 * installs the service hooks before it adds the built-ins.
 */
#include "Physics_Main.h"

#include <cmath>
#include <map>
#include <memory>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Game_Load.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Path_Main.h"
#include "PhysicsFixture_Class.h"
#include "PhysicsJoint.h"
#include "PhysicsObject.h"
#include "PhysicsWorld_Class.h"
#include "Physics_DebugDraw.h"
#include "Room_Class.h"
#include "Room_Layers.h"

namespace {

const char kNoWorld[] = "The current room does not have a physics world representation";
const char kNoRoom[] = "No room is available to create a physics world for";
const char kNoBody[] = "The instance does not have an associated physics representation";
const char kNoFixture[] = "The physics fixture does not exist";

// Built on the first call. The key is the room's address, so an entry must go before that address
// can belong to another room; PhysicsWorld_Forget removes it.
std::map<const CRoom*, std::unique_ptr<CPhysicsWorld>>& Worlds() {
    static std::map<const CRoom*, std::unique_ptr<CPhysicsWorld>> worlds;
    return worlds;
}

CRoom* CurrentRoom() { return Layer_Services().currentRoom(); }

// On the global game-speed clock the world runs at the clock's rate, else at the room's speed.
int32_t FrameRate(const CRoom* room) {
    // The clock's rate is cut to a whole number, so 59.94 becomes 59.
    if (g_GameHeader.modernRuntime) return int32_t(Physics_Services().clockRate());
    return room ? room->speed : 0;
}

// Not a plain read: PhysicsWorld_Of may build the world during this call.
CPhysicsWorld* CurrentWorld() { return PhysicsWorld_Of(CurrentRoom()); }

// Reports once and returns null; callers only have to stop.
CPhysicsWorld* RequireWorld() {
    CPhysicsWorld* world = CurrentWorld();
    if (!world) Error_ReportText(kNoWorld);
    return world;
}

// Null when the caller is null or is an object of another kind than an instance.
CInstance* SelfInstance(QBObjectBase* self) { return dynamic_cast<CInstance*>(self); }

// The calling instance's body; reports I (and then W when a world is also required).
CPhysicsObject* RequireBody(QBObjectBase* self, bool needWorld, CPhysicsWorld** world = nullptr) {
    CPhysicsObject* object = Physics_ObjectOf(SelfInstance(self));
    // A record whose Box2D body is missing counts as no body, so callers can use Body() without
    // another check.
    if (!object || !object->Body()) {
        Error_ReportText(kNoBody);
        return nullptr;
    }
    CPhysicsWorld* w = CurrentWorld();
    if (needWorld && !w) {
        Error_ReportText(kNoWorld);
        return nullptr;
    }
    // The caller's pointer is written only on success. When needWorld is false it may receive
    // null.
    if (world) *world = w;
    return object;
}

// The fixture id is argument 0 for each built-in that comes through here.
CPhysicsFixture* RequireFixture(RValue* args) {
    CPhysicsFixture* fixture = PhysicsFixture_Find(Arg_GetInt32(args, 0));
    if (!fixture) Error_ReportText(kNoFixture);
    return fixture;
}

// Installed as the collision service. The event's subtype is the other instance's object index, so
// the handler chosen is the one for colliding with that object.
void Collide(CInstance* self, CInstance* other) { Object_PerformEvent(self, other, EVENT_COLLISION, other->m_objectIndex); }

// ---- World ------------------------------------------------------------------------------------

void F_WorldCreate(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CRoom* room = CurrentRoom();
    if (!room) {
        Error_ReportText(kNoRoom);
        return;
    }
    float scale = Arg_GetFloat(args, 0);
    // An existing world is kept together with its bodies. Only its scale and update speed change,
    // and nothing here converts bodies made under the old scale.
    if (CPhysicsWorld* world = PhysicsWorld_Of(room)) {
        world->SetScale(scale);
        world->SetUpdateSpeed(FrameRate(room));
        return;
    }
    Worlds()[room] = std::make_unique<CPhysicsWorld>(scale, FrameRate(room));
    // Marks the room as having a world, the flag PhysicsWorld_Of tests when its table has no
    // entry.
    room->physicsWorld = true;
}

// Tells a missing room from a room without a world, so that each case gets its own message and
// only one is reported.
CPhysicsWorld* WorldForSetter() {
    if (!CurrentRoom()) {
        Error_ReportText(kNoRoom);
        return nullptr;
    }
    return RequireWorld();
}

void F_WorldGravity(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    // A gravity that is infinite or not a number is dropped without a message; the world is looked
    // up first, so its absence is still reported.
    if (CPhysicsWorld* world = WorldForSetter(); world && std::isfinite(x) && std::isfinite(y)) world->SetGravity(x, y);
}
void F_WorldUpdateSpeed(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    int32_t n = Arg_GetInt32(args, 0);
    if (CPhysicsWorld* world = WorldForSetter()) world->SetUpdateSpeed(n);
}
void F_WorldUpdateIterations(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    int32_t n = Arg_GetInt32(args, 0);
    if (CPhysicsWorld* world = WorldForSetter()) world->SetIterations(n);
}
void F_WorldDrawDebug(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    const uint32_t flags = Arg_GetUInt32(args, 0);
    if (CPhysicsWorld* world = RequireWorld()) PhysicsDebug_DrawWorld(world, flags);
}
// The calling instance's own body; nothing without one.
void F_DrawDebug(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    // A missing world is reported, but a caller without a body is passed over silently.
    if (!RequireWorld()) return;
    if (const CPhysicsObject* object = Physics_ObjectOf(SelfInstance(self))) PhysicsDebug_DrawObject(object);
}
void F_PauseEnable(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    bool paused = Arg_GetBool(args, 0);
    CPhysicsWorld* world = CurrentWorld();
    // Tested here and not through RequireWorld because this built-in reports a text of its own.
    if (!world) {
        Error_ReportText("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    world->SetPaused(paused);
}

// ---- Fixture definitions ----------------------------------------------------------------------

void F_FixtureCreate(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, PhysicsFixture_Create());
}
void F_FixtureDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    PhysicsFixture_Delete(Arg_GetInt32(args, 0));
}

// Makes one handler from each small setter below. The fixture is resolved first, so a setter never
// sees null, and its own values start at argument 1 because argument 0 is the id.
template <void (*Apply)(CPhysicsFixture*, RValue*)>
void FixtureSetter(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (CPhysicsFixture* fixture = RequireFixture(args)) Apply(fixture, args);
}

void SetKinematic(CPhysicsFixture* f, RValue*) { f->SetKinematic(); }
void SetAwake(CPhysicsFixture* f, RValue* a) { f->SetAwake(Arg_GetBool(a, 1)); }
void SetDensity(CPhysicsFixture* f, RValue* a) { f->SetDensity(Arg_GetFloat(a, 1)); }
void SetRestitution(CPhysicsFixture* f, RValue* a) { f->SetRestitution(Arg_GetFloat(a, 1)); }
void SetFriction(CPhysicsFixture* f, RValue* a) { f->SetFriction(Arg_GetFloat(a, 1)); }
// The group is 16 bits wide, so a larger number wraps: 40000 becomes -25536.
void SetGroup(CPhysicsFixture* f, RValue* a) { f->SetGroup(int16_t(Arg_GetInt32(a, 1))); }
void SetSensor(CPhysicsFixture* f, RValue* a) { f->SetSensor(Arg_GetBool(a, 1)); }
void SetLinearDamping(CPhysicsFixture* f, RValue* a) { f->SetLinearDamping(Arg_GetFloat(a, 1)); }
void SetAngularDamping(CPhysicsFixture* f, RValue* a) { f->SetAngularDamping(Arg_GetFloat(a, 1)); }
void SetPolygon(CPhysicsFixture* f, RValue*) { f->SetPolygon(); }
void SetChain(CPhysicsFixture* f, RValue* a) { f->SetChain(Arg_GetBool(a, 1)); }
void SetCircle(CPhysicsFixture* f, RValue* a) {
    // Sizes arrive in pixels and are stored in world units, which is why shape setters need a
    // current world: a radius of 16 at a scale of 0.1 is stored as 1.6. A later change of scale
    // does not reach the stored value.
    if (CPhysicsWorld* w = RequireWorld()) f->SetCircle(Arg_GetFloat(a, 1) * w->Scale());
}
void SetBox(CPhysicsFixture* f, RValue* a) {
    if (CPhysicsWorld* w = RequireWorld()) f->SetBox(Arg_GetFloat(a, 1) * w->Scale(), Arg_GetFloat(a, 2) * w->Scale());
}
void SetEdge(CPhysicsFixture* f, RValue* a) {
    if (CPhysicsWorld* w = RequireWorld()) {
        float s = w->Scale();
        // Two end points, x and y each, all scaled alike.
        f->SetEdge(Arg_GetFloat(a, 1) * s, Arg_GetFloat(a, 2) * s, Arg_GetFloat(a, 3) * s, Arg_GetFloat(a, 4) * s);
    }
}
void AddPoint(CPhysicsFixture* f, RValue* a) {
    CPhysicsWorld* w = RequireWorld();
    if (!w) return;
    // The fixture itself decides whether it takes the point; a false result leads to the one
    // message that lists the conditions.
    if (!f->AddPoint(Arg_GetFloat(a, 1) * w->Scale(), Arg_GetFloat(a, 2) * w->Scale()))
        Error_ReportText("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Shared by both bind built-ins. The result starts at -1, which stays if the fixture or world is
// missing, no active instance matches or no binding succeeds.
void Bind(RValue& result, QBObjectBase* self, RValue* args, float ox, float oy) {
    RValue_SetReal(&result, -1);
    CPhysicsFixture* fixture = RequireFixture(args);
    if (!fixture) return;
    CPhysicsWorld* world = CurrentWorld();
    if (!world) {
        Error_ReportText("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    InstanceIterator it;
    it.Init(Arg_GetInt32(args, 1), self, self, false);
    // The matching instances are gathered first and bound afterwards, so binding cannot disturb
    // the iterator. Inactive ones are left out.
    std::vector<CInstance*> targets;
    for (QBObjectBase* q = it.Current(); q; it.Next(), q = it.Current())
        if (CInstance* i = dynamic_cast<CInstance*>(q); i && !(i->m_instFlags & INSTANCE_INACTIVE_MASK)) targets.push_back(i);
    for (CInstance* i : targets) {
        int32_t id = world->BindFixture(fixture, i, ox, oy, false);
        // With several targets the script gets the id of the last successful binding; a failed one
        // does not overwrite it.
        if (id >= 0) RValue_SetReal(&result, id);
    }
}
void F_FixtureBind(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) { Bind(result, self, args, 0, 0); }
void F_FixtureBindExt(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // The offsets are handed on as the script gave them, with no scaling here.
    Bind(result, self, args, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

// ---- Bodies -----------------------------------------------------------------------------------

template <void (CPhysicsObject::*Apply)(b2Vec2, b2Vec2)>
void F_ApplyAt(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* world = nullptr;
    CPhysicsObject* object = RequireBody(self, true, &world);
    if (!object) return;
    // Only the point of application is scaled, the force or impulse is not: at a scale of 0.1 the
    // point (320, 200) becomes (32, 20), while a force of (5, 0) stays (5, 0).
    float s = world->Scale();
    (object->*Apply)(b2Vec2(Arg_GetFloat(args, 0) * s, Arg_GetFloat(args, 1) * s),
                     b2Vec2(Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)));
}
void F_ApplyAngularImpulse(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (CPhysicsObject* object = RequireBody(self, true)) object->ApplyAngularImpulse(Arg_GetFloat(args, 0));
}
void F_ApplyTorque(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Unlike the angular impulse, this asks only for a body and does not report a missing world.
    if (CPhysicsObject* object = RequireBody(self, false)) object->ApplyTorque(Arg_GetFloat(args, 0));
}
void F_MassProperties(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* world = nullptr;
    CPhysicsObject* object = RequireBody(self, true, &world);
    if (!object) return;
    float s = world->Scale();
    // The centre of mass is a position and is scaled; the first and last arguments pass unchanged.
    object->SetMassProperties(Arg_GetFloat(args, 0), b2Vec2(Arg_GetFloat(args, 1) * s, Arg_GetFloat(args, 2) * s),
                              Arg_GetFloat(args, 3));
}

// One handler for the three getters, chosen by member pointer. The script gets -1 when the
// instance has no body and 0 when the body has no fixture with that id.
template <float (b2Fixture::*Get)() const>
void F_GetFixtureValue(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject* object = RequireBody(self, false);
    if (!object) return;
    b2Fixture* f = object->FindFixture(Arg_GetInt32(args, 0));
    RValue_SetReal(&result, f ? (f->*Get)() : 0);
}
template <int Which>
void F_SetFixtureValue(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // The result stays 0 on success and on failure alike, so a script cannot tell them apart by
    // it.
    RValue_SetReal(&result, 0);
    CPhysicsObject* object = RequireBody(self, false);
    if (!object) return;
    b2Fixture* f = object->FindFixture(Arg_GetInt32(args, 0));
    float v = Arg_GetFloat(args, 1);
    // This test must come before the clamps: a value that is not a number fails v < 0 and would
    // reach Box2D unchanged.
    if (!f || !std::isfinite(v)) return;
    if (Which == 0) {
        // The library requires a density of zero or more.
        f->SetDensity(v < 0 ? 0 : v);
        // Box2D does not recompute the body's mass when a density changes, so without this call
        // the new density would have no effect on motion yet.
        f->GetBody()->ResetMassData();
    } else if (Which == 1) {
        f->SetFriction(v < 0 ? 0 : v);
    } else {
        // Restitution is not clamped; a negative value goes through as given.
        f->SetRestitution(v);
    }
}

void F_RemoveFixture(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    // Stays -1 if no active instance with a body record matches.
    RValue_SetReal(&result, -1);
    if (!CurrentWorld()) {
        Error_ReportText("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    int32_t id = Arg_GetInt32(args, 1);
    InstanceIterator it;
    it.Init(Arg_GetInt32(args, 0), self, self, false);
    // Gathered before the removals, so the iterator has finished by the time fixtures go.
    std::vector<CPhysicsObject*> bodies;
    for (QBObjectBase* q = it.Current(); q; it.Next(), q = it.Current())
        if (auto* i = dynamic_cast<CInstance*>(q); i && !(i->m_instFlags & INSTANCE_INACTIVE_MASK) && Physics_ObjectOf(i))
            bodies.push_back(Physics_ObjectOf(i));
    // Each body overwrites the result, so with several targets it tells only whether the last one
    // had the fixture removed.
    for (CPhysicsObject* o : bodies) RValue_SetReal(&result, o->RemoveFixture(id) ? 1 : 0);
}

// ---- Joints -----------------------------------------------------------------------------------

// -1 self, -2 other, an object's first instance, or an instance id.
CInstance* JointInstance(QBObjectBase* self, QBObjectBase* other, int32_t n) {
    if (n == TARGET_SELF) return SelfInstance(self);
    if (n == TARGET_OTHER) return SelfInstance(other);
    // Numbers from 0 to 99999 are object indexes, from which the iterator's first match is taken.
    // Anything else, such as 100001, is looked up as an instance id. The result may be null in
    // each branch.
    if (n >= 0 && n < 100000) {
        InstanceIterator it;
        it.Init(n, self, other, false);
        return dynamic_cast<CInstance*>(it.Current());
    }
    return Instance_Find(n);
}

// The two ends of a joint with the built-in's checks; false after a report.
bool JointEnds(const char* name, QBObjectBase* self, QBObjectBase* other, RValue* args, CPhysicsObject** a,
               CPhysicsObject** b) {
    // The checks run in a fixed order: first instance, second instance, their body records, then
    // the world. The first failure is the only one reported.
    CInstance* ia = JointInstance(self, other, Arg_GetInt32(args, 0));
    if (!ia) {
        Error_Report("Unable to find instance: %d", Arg_GetInt32(args, 0));
        return false;
    }
    CInstance* ib = JointInstance(self, other, Arg_GetInt32(args, 1));
    if (!ib) {
        Error_Report("Unable to find instance: %d", Arg_GetInt32(args, 1));
        return false;
    }
    *a = Physics_ObjectOf(ia);
    *b = Physics_ObjectOf(ib);
    // Without a world the missing world is reported, as it explains the missing records; the
    // built-in's name appears only when a world exists.
    if (!*a || !*b) {
        if (CurrentWorld()) Error_Report("%s: An instance does not have an associated physics representation", name);
        else Error_ReportText(kNoWorld);
        return false;
    }
    return RequireWorld() != nullptr;
}

// Takes two arguments in a row, n and n + 1, without scaling. The joint functions receive anchors
// and axes just as the script gave them.
b2Vec2 Vec(RValue* args, int n) { return b2Vec2(Arg_GetFloat(args, n), Arg_GetFloat(args, n + 1)); }

void F_JointDistance(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    // Each create built-in sets -1 first, so that an early return still gives the script a value
    // that means no joint.
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_distance_create", self, other, args, &a, &b)) return;
    RValue_SetReal(&result, PhysicsJoint_Distance(a, b, Vec(args, 2), Vec(args, 4), Arg_GetBool(args, 6)));
}
void F_JointRope(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_rope_distance_create", self, other, args, &a, &b)) return;
    RValue_SetReal(&result, PhysicsJoint_Rope(a, b, Vec(args, 2), Vec(args, 4), Arg_GetFloat(args, 6), Arg_GetBool(args, 7)));
}
void F_JointRevolute(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_revolute_create", self, other, args, &a, &b)) return;
    // The script passes the enabling flag after its two values, while the struct takes it first;
    // hence the index order 6, 4, 5 here and 9, 7, 8 below.
    PhysicsJointLimits limits{Arg_GetBool(args, 6), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5)};
    PhysicsJointMotor motor{Arg_GetBool(args, 9), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8)};
    RValue_SetReal(&result, PhysicsJoint_Revolute(a, b, Vec(args, 2), limits, motor, Arg_GetBool(args, 10)));
}
void F_JointPrismatic(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_prismatic_create", self, other, args, &a, &b)) return;
    // The same reordering as for the revolute joint, moved up by two because the axis takes
    // arguments 4 and 5.
    PhysicsJointLimits limits{Arg_GetBool(args, 8), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7)};
    PhysicsJointMotor motor{Arg_GetBool(args, 11), Arg_GetFloat(args, 9), Arg_GetFloat(args, 10)};
    RValue_SetReal(&result, PhysicsJoint_Prismatic(a, b, Vec(args, 2), Vec(args, 4), limits, motor, Arg_GetBool(args, 12)));
}
void F_JointPulley(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_pulley_create", self, other, args, &a, &b)) return;
    RValue_SetReal(&result, PhysicsJoint_Pulley(a, b, Vec(args, 2), Vec(args, 4), Vec(args, 6), Vec(args, 8),
                                                Arg_GetFloat(args, 10), Arg_GetBool(args, 11)));
}
void F_JointWheel(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_wheel_create", self, other, args, &a, &b)) return;
    // Here the flag comes before its two values, so the indexes run in order, unlike the revolute
    // and prismatic motors.
    PhysicsJointMotor motor{Arg_GetBool(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8)};
    RValue_SetReal(&result, PhysicsJoint_Wheel(a, b, Vec(args, 2), Vec(args, 4), motor, Arg_GetFloat(args, 9),
                                               Arg_GetFloat(args, 10), Arg_GetBool(args, 11)));
}
void F_JointWeld(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_weld_create", self, other, args, &a, &b)) return;
    RValue_SetReal(&result, PhysicsJoint_Weld(a, b, Vec(args, 2), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                                              Arg_GetFloat(args, 6), Arg_GetBool(args, 7)));
}
void F_JointFriction(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsObject *a, *b;
    if (!JointEnds("physics_joint_friction_create", self, other, args, &a, &b)) return;
    RValue_SetReal(&result, PhysicsJoint_Friction(a, b, Vec(args, 2), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                                                  Arg_GetBool(args, 6)));
}
void F_JointGear(RValue& result, QBObjectBase* self, QBObjectBase* other, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CInstance* ia = JointInstance(self, other, Arg_GetInt32(args, 0));
    // The second instance is looked up only if the first was found, which lets the report below
    // name the number that failed.
    CInstance* ib = ia ? JointInstance(self, other, Arg_GetInt32(args, 1)) : nullptr;
    if (!ia || !ib) {
        Error_Report("Unable to find instance: %d", Arg_GetInt32(args, ia ? 1 : 0));
        return;
    }
    CPhysicsObject *a = Physics_ObjectOf(ia), *b = Physics_ObjectOf(ib);
    if (!a || !b) {
        if (CurrentWorld()) Error_ReportText("physics_joint_gear_create: An instance does not have an associated physics representation");
        else Error_ReportText(kNoWorld);
        return;
    }
    // A gear couples two existing joints, so arguments 2 and 3 are joint ids and both must resolve
    // before anything is made.
    CPhysicsJoint* j1 = PhysicsJoint_Find(Arg_GetInt32(args, 2));
    CPhysicsJoint* j2 = PhysicsJoint_Find(Arg_GetInt32(args, 3));
    if (!j1 || !j2) {
        Error_ReportText("A joint does not exist");
        return;
    }
    if (!RequireWorld()) return;
    RValue_SetReal(&result, PhysicsJoint_Gear(a, b, j1, j2, Arg_GetFloat(args, 4)));
}

CPhysicsJoint* RequireJoint(RValue* args) {
    CPhysicsJoint* joint = PhysicsJoint_Find(Arg_GetInt32(args, 0));
    if (!joint) Error_ReportText("A joint does not exist");
    return joint;
}
void F_JointEnableMotor(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (CPhysicsJoint* j = RequireJoint(args)) PhysicsJoint_EnableMotor(j, Arg_GetBool(args, 1));
}
void F_JointGetValue(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // For an unknown joint the error is reported and the result is left as it came in.
    if (CPhysicsJoint* j = RequireJoint(args)) RValue_SetReal(&result, PhysicsJoint_GetValue(j, Arg_GetInt32(args, 1)));
}
void F_JointSetValue(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (CPhysicsJoint* j = RequireJoint(args)) PhysicsJoint_SetValue(j, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2));
}
void F_JointDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // A missing world is reported; an id without a joint gets no message from this handler.
    if (RequireWorld()) PhysicsJoint_Delete(Arg_GetInt32(args, 0));
}

void F_TestOverlap(RValue& result, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, 0);
    CPhysicsWorld* world = nullptr;
    CPhysicsObject* object = RequireBody(self, true, &world);
    if (!object) return;
    float s = world->Scale();
    // The test asks about a pose the caller may not be in: its body is tried at this position and
    // angle. Pixels are scaled to world units and degrees become radians, so 90 is about 1.5708.
    b2Vec2 at(Arg_GetFloat(args, 0) * s, Arg_GetFloat(args, 1) * s);
    float angle = Physics_ToRadians(Arg_GetFloat(args, 2));
    InstanceIterator it;
    it.Init(Arg_GetInt32(args, 3), self, self, false);
    for (QBObjectBase* q = it.Current(); q; it.Next(), q = it.Current()) {
        auto* other = dynamic_cast<CInstance*>(q);
        // The caller is skipped, since the target may include it and it would then be tested
        // against itself.
        if (!other || other == self || (other->m_instFlags & INSTANCE_INACTIVE_MASK)) continue;
        if (PhysicsObject_TestOverlap(object, at, angle, Physics_ObjectOf(other))) {
            RValue_SetReal(&result, 1);
            // One hit is enough; the remaining instances are not tested.
            return;
        }
    }
}

}  // namespace

CPhysicsWorld* PhysicsWorld_Of(CRoom* room) {
    if (!room) return nullptr;
    // The table is asked first, so a world that exists is returned even if its values no longer
    // match the room's data.
    auto found = Worlds().find(room);
    if (found != Worlds().end()) return found->second.get();
    // The flag separates a room that never had a world from one whose world has not been built
    // yet.
    if (!room->physicsWorld) return nullptr;
    // A room read with a world: made on first use, with the room's gravity.
    // On the global clock a room's world takes the frame rate the game data names.
    const int32_t rate = g_GameHeader.modernRuntime && g_GameHeader.gameSpeed > 0 ? int32_t(g_GameHeader.gameSpeed)
                                                                                   : FrameRate(room);
    // On the global clock a positive speed in the game header takes precedence over the measured
    // clock rate; otherwise FrameRate decides.
    auto world = std::make_unique<CPhysicsWorld>(room->pixelsToMetres, rate);
    world->SetGravity(float(room->gravityX), float(room->gravityY));
    // The table owns the world; callers get a plain pointer that is valid until
    // PhysicsWorld_Forget drops the entry.
    return (Worlds()[room] = std::move(world)).get();
}

CPhysicsWorld* PhysicsWorld_Current() { return CurrentWorld(); }

int32_t Physics_FrameRate() { return FrameRate(CurrentRoom()); }

// Does nothing for a room without an entry, so it can run for each released room.
void PhysicsWorld_Forget(CRoom* room) {
    auto found = Worlds().find(room);
    if (found == Worlds().end()) return;
    // Out of the table first: nothing reaches the world while it goes.
    std::unique_ptr<CPhysicsWorld> world = std::move(found->second);
    // Only the empty entry is erased here; the world itself is destroyed when the local pointer
    // leaves scope.
    Worlds().erase(found);
}

void Physics_InstallAssertHandler() {}

void PhysicsWorld_Step(CRoom* room, double rate, bool pathsFollowed) {
    CPhysicsWorld* world = PhysicsWorld_Of(room);
    // The rate is cut to a whole number before the test, so 0.5 counts as 0. In that case the
    // paths below do not advance either.
    if (!world || int32_t(rate) <= 0) return;
    // Paths move instances even while the world is paused; bodies that the world does not
    // move follow them.
    if (pathsFollowed) {
        // Walked by index with the size read anew each time, because an event run in the loop may
        // change the active list and would invalidate an iterator.
        for (size_t i = 0; i < room->active.size(); ++i) {
            CInstance* instance = room->active[i];
            // A negative path index means no path is being followed.
            if (!instance->m_pathTimeline || instance->m_pathTimeline->pathIndex < 0) continue;
            if (CInstance_StepPath(instance)) Object_PerformEvent(instance, instance, EVENT_OTHER, 8);
            // Looked up after the event, so that a body bound or replaced by the event's code is
            // the one that gets moved.
            CPhysicsObject* object = Physics_ObjectOf(instance);
            // Static and kinematic bodies are put where the path placed the instance, in world
            // units: x 320 at a scale of 0.1 gives 32. Dynamic bodies are left to the simulation.
            if (object && object->Body() && object->Body()->GetType() != b2_dynamicBody)
                object->SetPosition(world->Scale() * b2Vec2(instance->m_x, instance->m_y));
        }
    }
    // Runs after the path loop, so the step already sees the bodies at their new places.
    world->Step(int32_t(rate));
}

void CPhysicsObject_Destroy(CInstance* instance) {
    CPhysicsObject* object = Physics_ObjectOf(instance);
    if (!object) return;
    // The record takes itself apart while the instance still points to it; then it is freed, and
    // the pointer is cleared so that no later lookup finds freed memory.
    object->Destroy();
    delete object;
    instance->m_physicsBody = nullptr;
}

// Connects physics to the rest of the runner: collision events go out through the first two hooks,
// and the release of instances and rooms comes in through the last two. Without the latter,
// records and worlds would outlive their owners.
void Physics_InstallServices() {
    Physics_Services().partners = Object_VisitCollisionPartners;
    Physics_Services().collision = Collide;
    Instance_Services().physicsRelease = CPhysicsObject_Destroy;
    Room_Services().physicsRelease = PhysicsWorld_Forget;
}

void InitFunctions_Physics() {
    Physics_InstallServices();
    // The number after each handler is its argument count, and it matches what the handler reads:
    // a count of 13 goes with indexes 0 to 12. Change both together.
    Function_Add("physics_world_create", F_WorldCreate, 1, false);
    Function_Add("physics_world_gravity", F_WorldGravity, 2, false);
    Function_Add("physics_world_update_speed", F_WorldUpdateSpeed, 1, false);
    Function_Add("physics_world_update_iterations", F_WorldUpdateIterations, 1, false);
    Function_Add("physics_world_draw_debug", F_WorldDrawDebug, 1, false);
    Function_Add("physics_pause_enable", F_PauseEnable, 1, false);
    Function_Add("physics_fixture_create", F_FixtureCreate, 0, false);
    Function_Add("physics_fixture_delete", F_FixtureDelete, 1, false);
    Function_Add("physics_fixture_set_kinematic", FixtureSetter<SetKinematic>, 1, false);
    Function_Add("physics_fixture_set_awake", FixtureSetter<SetAwake>, 2, false);
    Function_Add("physics_fixture_set_density", FixtureSetter<SetDensity>, 2, false);
    Function_Add("physics_fixture_set_restitution", FixtureSetter<SetRestitution>, 2, false);
    Function_Add("physics_fixture_set_friction", FixtureSetter<SetFriction>, 2, false);
    Function_Add("physics_fixture_set_collision_group", FixtureSetter<SetGroup>, 2, false);
    Function_Add("physics_fixture_set_sensor", FixtureSetter<SetSensor>, 2, false);
    Function_Add("physics_fixture_set_linear_damping", FixtureSetter<SetLinearDamping>, 2, false);
    Function_Add("physics_fixture_set_angular_damping", FixtureSetter<SetAngularDamping>, 2, false);
    Function_Add("physics_fixture_set_circle_shape", FixtureSetter<SetCircle>, 2, false);
    Function_Add("physics_fixture_set_box_shape", FixtureSetter<SetBox>, 3, false);
    Function_Add("physics_fixture_set_edge_shape", FixtureSetter<SetEdge>, 5, false);
    Function_Add("physics_fixture_set_polygon_shape", FixtureSetter<SetPolygon>, 1, false);
    Function_Add("physics_fixture_set_chain_shape", FixtureSetter<SetChain>, 2, false);
    Function_Add("physics_fixture_add_point", FixtureSetter<AddPoint>, 3, false);
    Function_Add("physics_fixture_bind", F_FixtureBind, 2, false);
    Function_Add("physics_fixture_bind_ext", F_FixtureBindExt, 4, false);
    // Four built-ins share one handler and differ only in the member function named here.
    Function_Add("physics_apply_force", F_ApplyAt<&CPhysicsObject::ApplyForce>, 4, false);
    Function_Add("physics_apply_impulse", F_ApplyAt<&CPhysicsObject::ApplyImpulse>, 4, false);
    Function_Add("physics_apply_local_force", F_ApplyAt<&CPhysicsObject::ApplyLocalForce>, 4, false);
    Function_Add("physics_apply_local_impulse", F_ApplyAt<&CPhysicsObject::ApplyLocalImpulse>, 4, false);
    Function_Add("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1, false);
    Function_Add("physics_apply_torque", F_ApplyTorque, 1, false);
    Function_Add("physics_mass_properties", F_MassProperties, 4, false);
    Function_Add("physics_get_density", F_GetFixtureValue<&b2Fixture::GetDensity>, 1, false);
    Function_Add("physics_get_friction", F_GetFixtureValue<&b2Fixture::GetFriction>, 1, false);
    Function_Add("physics_get_restitution", F_GetFixtureValue<&b2Fixture::GetRestitution>, 1, false);
    // The template number picks the property: 0 density, 1 friction, 2 restitution.
    Function_Add("physics_set_density", F_SetFixtureValue<0>, 2, false);
    Function_Add("physics_set_friction", F_SetFixtureValue<1>, 2, false);
    Function_Add("physics_set_restitution", F_SetFixtureValue<2>, 2, false);
    Function_Add("physics_draw_debug", F_DrawDebug, 0, false);
    Function_Add("physics_remove_fixture", F_RemoveFixture, 2, false);
    Function_Add("physics_test_overlap", F_TestOverlap, 4, false);
    Function_Add("physics_joint_distance_create", F_JointDistance, 7, false);
    Function_Add("physics_joint_rope_create", F_JointRope, 8, false);
    Function_Add("physics_joint_revolute_create", F_JointRevolute, 11, false);
    Function_Add("physics_joint_prismatic_create", F_JointPrismatic, 13, false);
    Function_Add("physics_joint_pulley_create", F_JointPulley, 12, false);
    Function_Add("physics_joint_wheel_create", F_JointWheel, 12, false);
    Function_Add("physics_joint_weld_create", F_JointWeld, 8, false);
    Function_Add("physics_joint_friction_create", F_JointFriction, 7, false);
    Function_Add("physics_joint_gear_create", F_JointGear, 5, false);
    Function_Add("physics_joint_enable_motor", F_JointEnableMotor, 2, false);
    Function_Add("physics_joint_get_value", F_JointGetValue, 2, false);
    Function_Add("physics_joint_set_value", F_JointSetValue, 3, false);
    Function_Add("physics_joint_delete", F_JointDelete, 1, false);
    // The particle built-ins are registered from here too, so one call sets up all of physics.
    InitFunctions_PhysicsParticles();
}
