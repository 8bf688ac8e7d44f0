// The particle built-ins: script units (pixels, degrees, 0xBBGGRR colours with an alpha) onto
// the world's particle layer.
#include <cmath>
#include <string>
#include <utility>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Buffer_Main.h"
#include "Code_Main.h"
#include "Function_DS.h"
#include "PhysicsParticles.h"
#include "Physics_ParticleDraw.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"

namespace {

// The particle form of the missing-world report, under the name the built-in answers to.
PhysicsParticleSystem* Require(const char* name, CPhysicsWorld** world = nullptr) {
    // Looks the world up afresh on each call, since the current room can change between calls. The
    // world pointer is written only on success, so callers that pass an uninitialised one must
    // test the returned system before using it.
    CPhysicsWorld* w = PhysicsWorld_Current();
    if (!w) {
        Error_Report("%s() The current room does not have a physics world representation", name);
        return nullptr;
    }
    if (world) *world = w;
    return &w->Particles();
}

// Packs the colour and a 0..1 alpha into 0xAABBGGRR. The alpha is truncated, then cut to its low
// eight bits instead of being clamped: 0.5 gives 127, 1 gives 255, and 2 gives 510 and so 254. An
// infinite or NaN alpha counts as 0, because converting it to an integer is undefined.
uint32_t Colour(RValue* args, int colourArg, int alphaArg) {
    uint32_t c = Arg_GetUInt32(args, colourArg);
    double alpha = Arg_GetReal(args, alphaArg) * 255;
    uint32_t a = std::isfinite(alpha) ? uint32_t(int64_t(alpha)) & 0xFF : 0;
    return (c & 0xFF) | (c & 0xFF00) | (c & 0xFF0000) | a << 24;
}

// The -1 is stored before anything can fail, so a room without a world returns it with no further
// code. Other built-ins here that return a value follow the same pattern.
void F_Create(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_create", &w);
    if (!p) return;
    // Both coordinate pairs are multiplied by the world scale, turning pixels into world units: at
    // scale 0.1, 320 pixels become 32.
    float s = w->Scale();
    RValue_SetReal(&result, p->Create(Arg_GetUInt32(args, 0), s * b2Vec2(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)),
                                      s * b2Vec2(Arg_GetFloat(args, 3), Arg_GetFloat(args, 4)), Colour(args, 5, 6),
                                      Arg_GetInt32(args, 7)));
}
void F_Delete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_delete")) p->Delete(Arg_GetInt32(args, 0));
}
void F_DeleteCircle(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_delete_region_circle", &w);
    if (!p) return;
    b2CircleShape circle;
    // The sign of the radius is dropped. The circle itself stays centred on its own origin, and
    // the transform below carries it to the room position.
    circle.m_radius = std::fabs(Arg_GetFloat(args, 2) * w->Scale());
    p->DeleteInShape(circle, b2Transform(w->Scale() * b2Vec2(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)), b2Rot(0)));
}
void F_DeleteBox(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_delete_region_box", &w);
    if (!p) return;
    // These are half extents, as SetAsBox expects, so 10 and 20 cover an area of 20 by 40 pixels.
    float hw = std::fabs(Arg_GetFloat(args, 2) * w->Scale()), hh = std::fabs(Arg_GetFloat(args, 3) * w->Scale());
    // Written as a negated comparison so that NaN is turned away along with zero; a box without
    // area deletes nothing.
    if (!(hw > 0) || !(hh > 0) || !std::isfinite(hw) || !std::isfinite(hh)) return;
    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    p->DeleteInShape(box, b2Transform(w->Scale() * b2Vec2(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)), b2Rot(0)));
}
// Room points from a list of x, y, x, y ...: the first 8 make the polygon, at the origin.
void F_DeletePolygon(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_delete_region_poly", &w);
    if (!p) return;
    const CDS_List* list = DS_List_GetByIndex(int32_t(Arg_GetRef(args, 0, REF_DS_LIST, true)));
    if (!list || list->count == 0) return;
    b2Vec2 points[b2_maxPolygonVertices];
    int32_t n = 0;
    // Reads whole pairs only, so a list of 7 values gives 3 points and the last value is ignored.
    // The second test keeps n inside the fixed array, so further points are left out.
    for (int32_t i = 0; i + 1 < list->count && n < b2_maxPolygonVertices; i += 2)
        points[n++] = w->Scale() * b2Vec2(float(RValue_AsReal(&list->items[i])), float(RValue_AsReal(&list->items[i + 1])));
    b2PolygonShape polygon;
    b2Transform origin;
    // The points are already room positions in world units, so the transform must add nothing to
    // them.
    origin.SetIdentity();
    // If no polygon can be made from the points, nothing is deleted.
    if (Physics_SetPolygon(&polygon, points, n)) p->DeleteInShape(polygon, origin);
}
void F_SetFlags(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_flags")) p->SetFlags(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
void F_SetCategoryFlags(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_category_flags"))
        p->SetFlagsByCategory(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}
// A result of -1 means there is no world, whereas 0 means a world without particles.
void F_Count(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, -1);
    if (PhysicsParticleSystem* p = Require("physics_particle_count")) RValue_SetReal(&result, p->Count());
}

// ---- Drawing: both forms answer to one name in their report ----

void F_Draw(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    // The returned system is not needed here: the call serves to report a missing world, and the
    // draw routine looks up the current world itself.
    if (Require("physics_particles_draw"))
        PhysicsParticle_Draw(Arg_GetUInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
void F_DrawExt(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (Require("physics_particles_draw"))
        PhysicsParticle_DrawExt(Arg_GetUInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                Arg_GetInt32(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                                Arg_GetFloat(args, 6), Arg_GetUInt32(args, 7), Arg_GetFloat(args, 8));
}

// ---- Records into buffers: -1 whatever was written ----

IBuffer* RequireBuffer(RValue* args, int n) {
    // Reports a bad buffer and returns null. Callers ask for the buffer only once the world is
    // known to exist, so a call reports one of the two problems, not both.
    IBuffer* buffer = Buffer_Get(int32_t(Arg_GetRef(args, n, REF_BUFFER, true)));
    if (!buffer) Error_ReportText("Illegal Buffer Index");
    return buffer;
}
void F_GetData(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_data", &w);
    IBuffer* buffer = p ? RequireBuffer(args, 0) : nullptr;
    // Covers the whole range from particle 0. The second argument selects the items, and the scale
    // goes along so that the records can be put into script units.
    if (buffer) p->WriteData(buffer, 0, p->Count(), Arg_GetUInt32(args, 1), w->Scale());
}
void F_GetDataParticle(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_get_data_particle", &w);
    IBuffer* buffer = p ? RequireBuffer(args, 1) : nullptr;
    // The same writer as for all particles, narrowed to a run of one starting at the given index.
    if (buffer) p->WriteData(buffer, Arg_GetInt32(args, 0), 1, Arg_GetUInt32(args, 2), w->Scale());
}
void F_GroupGetData(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_group_get_data", &w);
    IBuffer* buffer = p ? RequireBuffer(args, 1) : nullptr;
    // An unknown group writes nothing and raises no report, unlike a bad buffer.
    const PhysicsParticleGroup* group = buffer ? p->Group(Arg_GetInt32(args, 0)) : nullptr;
    // This relies on the particles of a group lying next to each other in the system, from first
    // on for count entries.
    if (group) p->WriteData(buffer, group->first, group->count, Arg_GetUInt32(args, 2), w->Scale());
}

// ---- Groups ----

void F_GroupBegin(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_group_begin", &w);
    if (!p) return;
    // The definition belongs to the particle system and lives on between built-in calls. A script
    // fills it in steps: begin sets the values, a shape call sets the outline, points may follow
    // for a polygon, and end makes the group. The shape and polygon fields are not touched here.
    PhysicsParticleGroupDef& d = p->GroupDef();
    float s = w->Scale();
    d.flags = Arg_GetUInt32(args, 0);
    d.groupFlags = Arg_GetUInt32(args, 1);
    d.position = s * b2Vec2(Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    // Script angles run the other way from the world's, so the sign is flipped as degrees become
    // radians: 90 becomes about -1.571.
    d.angle = -Arg_GetFloat(args, 4) * kPhysicsPi / 180.0f;
    d.linearVelocity = s * b2Vec2(Arg_GetFloat(args, 5), Arg_GetFloat(args, 6));
    d.angularVelocity = Arg_GetFloat(args, 7) * kPhysicsPi / 180.0f;
    d.colour = Colour(args, 8, 9);
    d.strength = Arg_GetFloat(args, 10);
    d.category = Arg_GetInt32(args, 11);
}
void F_GroupCircle(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_group_circle", &w);
    if (!p) return;
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = std::fabs(Arg_GetFloat(args, 0) * w->Scale());
    // The definition owns its shape, so assigning a new one frees the one before. The last shape
    // call wins.
    p->GroupDef().shape = std::move(circle);
    // Points collected for an earlier polygon must go, or they would stay in the definition beside
    // the new shape.
    p->GroupDef().polygon.clear();
}
void F_GroupBox(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_group_box", &w);
    if (!p) return;
    float hw = Arg_GetFloat(args, 0), hh = Arg_GetFloat(args, 1);
    // A zero half extent stands for one pixel. The replacement comes before scaling, so at scale
    // 0.1 it ends up as 0.1 world units.
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    hw = std::fabs(hw * w->Scale());
    hh = std::fabs(hh * w->Scale());
    // Sizes that are not finite or fall below Box2D's linear slop are refused before the
    // definition is touched, so an earlier shape and its points stay in place.
    if (!std::isfinite(hw) || !std::isfinite(hh) || hw < b2_linearSlop || hh < b2_linearSlop) return;
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(hw, hh);
    p->GroupDef().shape = std::move(box);
    p->GroupDef().polygon.clear();
}
void F_GroupPolygon(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    if (PhysicsParticleSystem* p = Require("physics_particle_group_polygon")) {
        // An empty polygon serves as a marker: its type lets the add-point call accept points,
        // which gather in a separate list rather than in the shape.
        p->GroupDef().shape = std::make_unique<b2PolygonShape>();
        p->GroupDef().polygon.clear();
    }
}
void F_GroupAddPoint(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require("physics_particle_group_add_point", &w);
    if (!p) return;
    PhysicsParticleGroupDef& d = p->GroupDef();
    b2Vec2 point = w->Scale() * b2Vec2(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
    // Points are dropped silently when no shape is set, when the shape is a circle, when the list
    // is already full, or when a coordinate is not finite. The limit keeps the list within what a
    // Box2D polygon can hold.
    if (d.shape && d.shape->GetType() == b2Shape::e_polygon && d.polygon.size() < size_t(b2_maxPolygonVertices) &&
        Physics_Finite(point))
        d.polygon.push_back(point);
}
void F_GroupEnd(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&result, -1);
    // The result is whatever the system returns for the finished group; -1 remains if there is no
    // world.
    if (PhysicsParticleSystem* p = Require("physics_particle_group_end")) RValue_SetReal(&result, p->EndGroup());
}
void F_GroupJoin(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_group_join")) p->JoinGroups(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
void F_GroupDelete(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_group_delete")) p->DeleteGroup(Arg_GetInt32(args, 0));
}
void F_SetGroupFlags(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_group_flags"))
        p->SetGroupFlags(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1));
}

// Group queries: -1 first, then the value (0 for an empty or unknown slot).
enum GroupQuery { Q_COUNT, Q_MASS, Q_INERTIA, Q_CX, Q_CY, Q_VX, Q_VY, Q_AV, Q_X, Q_Y, Q_ANGLE, Q_FLAGS };
// One name serves both the registration and the missing-world report, so the two cannot drift
// apart for these queries.
struct GroupQueryName {
    const char* name;
    GroupQuery query;
};
// A row's position is the template argument of its handler. The first row is registered apart from
// the rest, so it has to stay first; the others can be reordered, because the handler goes by the
// query field and not by the position.
constexpr GroupQueryName kGroupQueries[] = {
    {"physics_particle_group_count", Q_COUNT},          {"physics_particle_group_get_mass", Q_MASS},
    {"physics_particle_group_get_inertia", Q_INERTIA},  {"physics_particle_group_get_centre_x", Q_CX},
    {"physics_particle_group_get_centre_y", Q_CY},      {"physics_particle_group_get_vel_x", Q_VX},
    {"physics_particle_group_get_vel_y", Q_VY},         {"physics_particle_group_get_ang_vel", Q_AV},
    {"physics_particle_group_get_x", Q_X},              {"physics_particle_group_get_y", Q_Y},
    {"physics_particle_group_get_angle", Q_ANGLE},      {"physics_particle_get_group_flags", Q_FLAGS},
};

// A built-in receives no hint of the name it was called by, so each table row gets its own
// instance of this function, with the row number fixed at compile time.
template <int N>
void F_GroupQuery(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    CPhysicsWorld* w;
    PhysicsParticleSystem* p = Require(kGroupQueries[N].name, &w);
    if (!p) return;
    int32_t slot = Arg_GetInt32(args, 0);
    const PhysicsParticleGroup* g = p->Group(slot);
    float s = w->Scale();
    // Stays 0 if the slot holds no group. That sets an unknown group apart from a missing world,
    // which returned above with -1.
    double v = 0;
    if (g) {
        // Lengths and speeds are divided by the scale to get back to pixels: a centre at 3.2 with
        // scale 0.1 reads as 32. Mass and inertia are passed on in the world's own units.
        switch (kGroupQueries[N].query) {
        case Q_COUNT: v = g->count; break;
        case Q_MASS: v = p->GroupMass(slot); break;
        case Q_INERTIA: v = p->GroupInertia(slot); break;
        case Q_CX: v = p->GroupCentre(slot).x / s; break;
        case Q_CY: v = p->GroupCentre(slot).y / s; break;
        case Q_VX: v = p->GroupVelocity(slot).x / s; break;
        case Q_VY: v = p->GroupVelocity(slot).y / s; break;
        case Q_AV: v = Physics_ToDegrees(p->GroupAngularVelocity(slot)); break;
        // The group's position is its current centre plus a stored offset, added in world units
        // before the division, so it can differ from the centre queries.
        case Q_X: v = (p->GroupCentre(slot) + g->originOffset).x / s; break;
        case Q_Y: v = (p->GroupCentre(slot) + g->originOffset).y / s; break;
        // Going through sine and cosine folds the angle into one turn, from -pi to pi, before it
        // becomes degrees: 7 radians turn into about 0.717.
        case Q_ANGLE: v = Physics_ToDegrees(std::atan2(std::sin(g->angle), std::cos(g->angle))); break;
        case Q_FLAGS: v = g->groupFlags; break;
        }
    }
    RValue_SetReal(&result, v);
}

// The unnamed parameter is there only so that the indices can be deduced. The fold adds one
// built-in per index: with kFrom 1 and indices 0 to 10 it covers rows 1 to 11.
template <int kFrom, int... I>
void AddGroupQueries(std::integer_sequence<int, I...>) {
    (Function_Add(kGroupQueries[kFrom + I].name, F_GroupQuery<kFrom + I>, 1, false), ...);
}

// ---- Parameters ----

void F_GetMaxCount(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&r, -1);
    if (PhysicsParticleSystem* p = Require("physics_particle_max_count")) RValue_SetReal(&r, p->MaxCount());
}
void F_GetRadius(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&r, -1);
    CPhysicsWorld* w;
    // The system keeps the radius in world units; dividing here mirrors the multiplication in the
    // setter, so a script works in pixels both ways.
    if (PhysicsParticleSystem* p = Require("physics_particle_radius", &w)) RValue_SetReal(&r, p->Radius() / w->Scale());
}
void F_GetDensity(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&r, -1);
    if (PhysicsParticleSystem* p = Require("physics_particle_density")) RValue_SetReal(&r, p->Density());
}
void F_GetDamping(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&r, -1);
    if (PhysicsParticleSystem* p = Require("physics_particle_damping")) RValue_SetReal(&r, p->Damping());
}
void F_GetGravityScale(RValue& r, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_SetReal(&r, -1);
    if (PhysicsParticleSystem* p = Require("physics_particle_gravity_scale")) RValue_SetReal(&r, p->GravityScale());
}
void F_SetMaxCount(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_max_count")) p->SetMaxCount(Arg_GetInt32(args, 0));
}
void F_SetRadius(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    CPhysicsWorld* w;
    if (PhysicsParticleSystem* p = Require("physics_particle_set_radius", &w)) p->SetRadius(Arg_GetFloat(args, 0) * w->Scale());
}
void F_SetDensity(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_density")) p->SetDensity(Arg_GetFloat(args, 0));
}
void F_SetDamping(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    if (PhysicsParticleSystem* p = Require("physics_particle_set_damping")) p->SetDamping(Arg_GetFloat(args, 0));
}
void F_SetGravityScale(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    float g = Arg_GetFloat(args, 0);
    // A value that is infinite or NaN is ignored and the previous gravity scale stays in force.
    // The world is checked first, so its absence is reported even for such a value.
    if (PhysicsParticleSystem* p = Require("physics_particle_set_gravity_scale"); p && std::isfinite(g)) p->SetGravityScale(g);
}

}  // namespace

// Connects script names to the handlers above. The number after each handler is the argument count
// asked for, and it must cover the highest index the handler reads, since handlers index args
// without checking a count.
void InitFunctions_PhysicsParticles() {
    Function_Add("physics_particle_create", F_Create, 8, false);
    Function_Add("physics_particle_delete", F_Delete, 1, false);
    Function_Add("physics_particle_delete_region_circle", F_DeleteCircle, 3, false);
    Function_Add("physics_particle_delete_region_box", F_DeleteBox, 4, false);
    Function_Add("physics_particle_delete_region_poly", F_DeletePolygon, 1, false);
    Function_Add("physics_particle_set_flags", F_SetFlags, 2, false);
    Function_Add("physics_particle_set_category_flags", F_SetCategoryFlags, 2, false);
    Function_Add("physics_particle_draw", F_Draw, 4, false);
    Function_Add("physics_particle_draw_ext", F_DrawExt, 9, false);
    Function_Add("physics_particle_count", F_Count, 0, false);
    Function_Add("physics_particle_get_data", F_GetData, 2, false);
    // Index, buffer and items: all three are read, so three are asked for.
    Function_Add("physics_particle_get_data_particle", F_GetDataParticle, 3, false);
    Function_Add("physics_particle_group_begin", F_GroupBegin, 12, false);
    Function_Add("physics_particle_group_circle", F_GroupCircle, 2, false);
    Function_Add("physics_particle_group_box", F_GroupBox, 3, false);
    Function_Add("physics_particle_group_polygon", F_GroupPolygon, 1, false);
    Function_Add("physics_particle_group_add_point", F_GroupAddPoint, 3, false);
    Function_Add("physics_particle_group_end", F_GroupEnd, 0, false);
    Function_Add("physics_particle_group_join", F_GroupJoin, 2, false);
    Function_Add("physics_particle_group_delete", F_GroupDelete, 1, false);
    // Registers only the first table row, the particle count. The other rows follow after the
    // group data built-in, which has its own handler and so is not in the table.
    AddGroupQueries<0>(std::make_integer_sequence<int, 1>());
    Function_Add("physics_particle_group_get_data", F_GroupGetData, 3, false);
    // The length is taken from the table: 12 rows less the first leave 11. A row appended to the
    // table is therefore registered without a change here.
    AddGroupQueries<1>(std::make_integer_sequence<int, int(sizeof kGroupQueries / sizeof kGroupQueries[0]) - 1>());
    Function_Add("physics_particle_set_group_flags", F_SetGroupFlags, 2, false);
    Function_Add("physics_particle_get_max_count", F_GetMaxCount, 0, false);
    Function_Add("physics_particle_get_radius", F_GetRadius, 0, false);
    Function_Add("physics_particle_get_density", F_GetDensity, 0, false);
    Function_Add("physics_particle_get_damping", F_GetDamping, 0, false);
    Function_Add("physics_particle_get_gravity_scale", F_GetGravityScale, 0, false);
    Function_Add("physics_particle_set_max_count", F_SetMaxCount, 1, false);
    Function_Add("physics_particle_set_radius", F_SetRadius, 1, false);
    Function_Add("physics_particle_set_density", F_SetDensity, 1, false);
    Function_Add("physics_particle_set_damping", F_SetDamping, 1, false);
    Function_Add("physics_particle_set_gravity_scale", F_SetGravityScale, 1, false);
}
