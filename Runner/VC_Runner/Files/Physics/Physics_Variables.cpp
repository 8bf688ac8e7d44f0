// The phy_* instance variables read and write the instance's body. Without a body they keep
// what they were bound to before (undefined reads, and the messages of setting physics
// properties where physics is off).
#include <cmath>
#include <iterator>

#include "Code_Main.h"
#include "Object_Class.h"
#include "PhysicsObject.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"
#include "Variable_BuiltIn.h"

namespace {

// Routes script access to physics variables through one getter and one setter instantiated for
// each table row. Binding looks up each row's name among the built-ins, saves the handlers found
// there in the row, then puts the row's own in their place. At run time a handler finds its row by
// template index and resolves the instance's physics object. It then goes to Read or Write, or to
// the saved handler when there is no usable body. The table is the shared state, so names must be
// registered before binding runs; a name not found is skipped.
enum class Phy {
    PositionX, PositionY, PositionXPrevious, PositionYPrevious, Rotation, LinearVelocityX, LinearVelocityY,
    SpeedX, SpeedY, Speed, AngularVelocity, LinearDamping, AngularDamping, Active, Bullet, FixedRotation, Mass,
    Inertia, ComX, ComY, Dynamic, Kinematic, Sleeping, CollisionPoints, CollisionX, CollisionY, NormalX, NormalY,
};

// Ties a script name to the quantity it stands for. The two handlers stay null until BindAll fills
// them, and Get and Set test for null before calling them.
struct Row {
    const char* name;
    Phy which;
    BuiltinGetter before;  // the binding replaced, for instances without a body
    BuiltinSetter beforeSet;
};

// Not const, because binding writes the saved handlers here. A row's position is its template
// index, so rows may be reordered freely, but a new quantity also needs a case in Read and a
// decision in Writable and Write.
Row s_rows[] = {
    {"phy_position_x", Phy::PositionX, nullptr, nullptr},
    {"phy_position_y", Phy::PositionY, nullptr, nullptr},
    {"phy_position_xprevious", Phy::PositionXPrevious, nullptr, nullptr},
    {"phy_position_yprevious", Phy::PositionYPrevious, nullptr, nullptr},
    {"phy_rotation", Phy::Rotation, nullptr, nullptr},
    {"phy_linear_velocity_x", Phy::LinearVelocityX, nullptr, nullptr},
    {"phy_linear_velocity_y", Phy::LinearVelocityY, nullptr, nullptr},
    {"phy_speed_x", Phy::SpeedX, nullptr, nullptr},
    {"phy_speed_y", Phy::SpeedY, nullptr, nullptr},
    {"phy_speed", Phy::Speed, nullptr, nullptr},
    {"phy_angular_velocity", Phy::AngularVelocity, nullptr, nullptr},
    {"phy_linear_damping", Phy::LinearDamping, nullptr, nullptr},
    {"phy_angular_damping", Phy::AngularDamping, nullptr, nullptr},
    {"phy_active", Phy::Active, nullptr, nullptr},
    {"phy_bullet", Phy::Bullet, nullptr, nullptr},
    {"phy_fixed_rotation", Phy::FixedRotation, nullptr, nullptr},
    {"phy_mass", Phy::Mass, nullptr, nullptr},
    {"phy_inertia", Phy::Inertia, nullptr, nullptr},
    {"phy_com_x", Phy::ComX, nullptr, nullptr},
    {"phy_com_y", Phy::ComY, nullptr, nullptr},
    {"phy_dynamic", Phy::Dynamic, nullptr, nullptr},
    {"phy_kinematic", Phy::Kinematic, nullptr, nullptr},
    {"phy_sleeping", Phy::Sleeping, nullptr, nullptr},
    {"phy_collision_points", Phy::CollisionPoints, nullptr, nullptr},
    {"phy_collision_x", Phy::CollisionX, nullptr, nullptr},
    {"phy_collision_y", Phy::CollisionY, nullptr, nullptr},
    {"phy_col_normal_x", Phy::NormalX, nullptr, nullptr},
    {"phy_col_normal_y", Phy::NormalY, nullptr, nullptr},
};

// Asks for the object, its body and its world together, so Read, Write and PerFrame can
// dereference all three unchecked.
CPhysicsObject* BodyOf(CInstance* self) {
    CPhysicsObject* object = Physics_ObjectOf(self);
    return object && object->Body() && object->World() ? object : nullptr;
}

// Pixels per frame from metres per second.
float PerFrame(const CPhysicsObject* o, float metresPerSecond) {
    const int32_t rate = Physics_FrameRate();
    // With a scale of 0.1 metres per pixel and 60 frames a second, 6 m/s gives 6 / 0.1 / 60 = 1
    // pixel per frame. A rate of zero gives 0 instead of a division by zero.
    return rate > 0 ? metresPerSecond / o->World()->Scale() / float(rate) : 0.0f;
}

// False: the value has no number (a contact index without a contact).
bool Read(Phy which, CInstance* self, const CPhysicsObject* o, int32_t index, double* out) {
    const b2Body* body = o->Body();
    const CPhysicsWorld* world = o->World();
    const float scale = world->Scale();
    const b2Vec2 v = body->GetLinearVelocity();
    float x = 0, y = 0;
    switch (which) {
        // The body works in metres and scripts in pixels: at scale 0.1, a body at 5 m reads as 50.
        case Phy::PositionX: *out = body->GetPosition().x / scale; return true;
        case Phy::PositionY: *out = body->GetPosition().y / scale; return true;
        case Phy::PositionXPrevious: *out = o->Previous().x / scale; return true;
        case Phy::PositionYPrevious: *out = o->Previous().y / scale; return true;
        case Phy::Rotation: *out = Physics_ToDegrees(body->GetAngle()); return true;
        case Phy::LinearVelocityX: *out = v.x / scale; return true;
        case Phy::LinearVelocityY: *out = v.y / scale; return true;
        case Phy::SpeedX: *out = PerFrame(o, v.x); return true;
        case Phy::SpeedY: *out = PerFrame(o, v.y); return true;
        // The length of the two per-frame components, so it is never negative and carries no
        // direction.
        case Phy::Speed: *out = std::hypot(PerFrame(o, v.x), PerFrame(o, v.y)); return true;
        case Phy::AngularVelocity: *out = Physics_ToDegrees(body->GetAngularVelocity()); return true;
        case Phy::LinearDamping: *out = body->GetLinearDamping(); return true;
        case Phy::AngularDamping: *out = body->GetAngularDamping(); return true;
        case Phy::Active: *out = body->IsEnabled() ? 1 : 0; return true;
        case Phy::Bullet: *out = body->IsBullet() ? 1 : 0; return true;
        case Phy::FixedRotation: *out = body->IsFixedRotation() ? 1 : 0; return true;
        case Phy::Mass: *out = body->GetMass(); return true;
        case Phy::Inertia: *out = body->GetInertia(); return true;  // about the body origin
        // The centre of mass in world coordinates, not its offset from the body's origin.
        case Phy::ComX: *out = body->GetWorldCenter().x / scale; return true;
        case Phy::ComY: *out = body->GetWorldCenter().y / scale; return true;
        case Phy::Dynamic: *out = body->GetType() == b2_dynamicBody ? 1 : 0; return true;
        case Phy::Kinematic: *out = body->GetType() == b2_kinematicBody ? 1 : 0; return true;
        case Phy::Sleeping: *out = body->IsAwake() ? 0 : 1; return true;
        case Phy::CollisionPoints: *out = world->GetContactPointCount(self); return true;
        case Phy::CollisionX:
        case Phy::CollisionY:
            // Returning false leaves *out unset, which Get turns into undefined.
            if (!world->GetContactPoint(self, index, &x, &y)) return false;
            *out = which == Phy::CollisionX ? x : y;
            return true;
        case Phy::NormalX:
        case Phy::NormalY:
            if (!world->GetContactNormal(self, index, &x, &y)) return false;
            *out = which == Phy::NormalX ? x : y;
            return true;
    }
    // Every enumerator returns above, so this only serves a value outside the enum.
    return false;
}

// False for the rows that cannot be written.
bool Write(Phy which, CPhysicsObject* o, float value) {
    b2Body* body = o->Body();
    const float scale = o->World()->Scale();
    // A script sets one axis at a time, so the current position and velocity supply the other axis
    // unchanged.
    const b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
    // The inverse of PerFrame: at scale 0.1 and 60 frames a second the factor is 6, so writing 1
    // pixel per frame sets 6 m/s.
    const float perFrame = scale * float(Physics_FrameRate());
    switch (which) {
        case Phy::PositionX: o->SetPosition({value * scale, p.y}); return true;
        case Phy::PositionY: o->SetPosition({p.x, value * scale}); return true;
        // Handed on in the script's own unit; no conversion happens here.
        case Phy::Rotation: o->SetRotation(value); return true;
        case Phy::LinearVelocityX: o->SetLinearVelocity({value * scale, v.y}); return true;
        case Phy::LinearVelocityY: o->SetLinearVelocity({v.x, value * scale}); return true;
        case Phy::SpeedX: o->SetLinearVelocity({value * perFrame, v.y}); return true;
        case Phy::SpeedY: o->SetLinearVelocity({v.x, value * perFrame}); return true;
        case Phy::AngularVelocity: o->SetAngularVelocity(value); return true;
        // Damping below 0 (or no number) would trip the library's checks: it becomes 0.
        case Phy::LinearDamping: body->SetLinearDamping(value > 0 && std::isfinite(value) ? value : 0); return true;
        // NaN already fails the comparison with 0, so the finite test is there for positive
        // infinity.
        case Phy::AngularDamping: body->SetAngularDamping(value > 0 && std::isfinite(value) ? value : 0); return true;
        case Phy::Active:
            // Box2D does not allow a body to be enabled or disabled while its world is locked
            // during a step. A write made then is dropped, yet still counts as handled.
            if (!o->World()->World().IsLocked()) body->SetEnabled(value > 0.5f);
            return true;
        case Phy::Bullet: body->SetBullet(value > 0.5f); return true;
        case Phy::FixedRotation: body->SetFixedRotation(value > 0.5f); return true;
        // Must cover the same quantities for which Writable returns false.
        default: return false;
    }
}

// The handlers are plain function pointers with no context argument, so the row is fixed at
// compile time through N.
template <size_t N>
bool Get(CInstance* self, int32_t index, RValue* out) {
    const Row& row = s_rows[N];
    CPhysicsObject* o = self ? BodyOf(self) : nullptr;
    double value;
    // Tested before out is touched, so the earlier handler receives it as the caller left it. A
    // null self takes this path too.
    if (!o) return row.before ? row.before(self, index, out) : false;
    // Releases what out held before it is overwritten, as a string or array there would otherwise
    // leak.
    RValue_Free(out);
    if (Read(row.which, self, o, index, &value)) {
        RValue_SetReal(out, value);
    } else {
        RValue_InitUndefined(out);
    }
    // True even for undefined: the variable was handled, it just has no number.
    return true;
}

template <size_t N>
bool Set(CInstance* self, int32_t index, const RValue* in) {
    const Row& row = s_rows[N];
    CPhysicsObject* o = self ? BodyOf(self) : nullptr;
    if (!o) return row.beforeSet ? row.beforeSet(self, index, in) : false;
    // The index is not used once there is a body, and the value narrows to the float that Write
    // takes.
    return Write(row.which, o, float(RValue_AsReal(in)));
}

// Asked once per row at binding time. New enumerators count as writable unless listed here.
bool Writable(Phy which) {
    switch (which) {
        case Phy::PositionXPrevious: case Phy::PositionYPrevious: case Phy::Speed: case Phy::Mass:
        case Phy::Inertia: case Phy::ComX: case Phy::ComY: case Phy::Dynamic: case Phy::Kinematic:
        case Phy::Sleeping: case Phy::CollisionPoints: case Phy::CollisionX: case Phy::CollisionY:
        case Phy::NormalX: case Phy::NormalY:
            return false;
        default:
            return true;
    }
}

// The fold over the comma operator runs one lambda per row, in table order. A return inside it
// ends that row only, and the rest are still bound.
template <size_t... I>
void BindAll(std::index_sequence<I...>) {
    ((void)([] {
         Row& row = s_rows[I];
         const int32_t slot = Variable_BuiltIn_IndexOf(row.name);
         const BuiltinVariable* entry = slot >= 0 ? Variable_BuiltIn_Entry(slot) : nullptr;
         if (!entry) return;
         // Bound once: binding again would keep our own getter as the one before.
         if (entry->getter != &Get<I>) {
             // Were Get<I> saved here on a second binding, an instance without a body would make
             // it call itself without end.
             row.before = entry->getter;
             row.beforeSet = entry->setter;
         }
         // Comes after the saving above, since this replaces the handlers being saved.
         Variable_BuiltIn_Bind(row.name, Get<I>, Writable(row.which) ? Set<I> : nullptr);
     }()),
     ...);
}

}  // namespace

// The index sequence takes its length from the table, so an added row is bound without a count to
// update.
void Physics_BindVariables() { BindAll(std::make_index_sequence<std::size(s_rows)>()); }
