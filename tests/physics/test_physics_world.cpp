// The physics built-ins end to end: a booted runner whose room gets a world from script code,
// bodies bound by the objects' own events, and collision events raised by the world's contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "Code_Error.h"
#include "Object_Class.h"
#include "PhysicsGame.h"
#include "PhysicsJoint.h"
#include "PhysicsObject.h"
#include "PhysicsParticles.h"
#include "Code_Function.h"
#include "PhysicsWorld_Class.h"
#include "Physics_Main.h"
#include "Game_Load.h"
#include "Run_Frame.h"
#include "Run_Room.h"
#include "Room_Class.h"
#include "TestWorld.h"
#include "Variable_BuiltIn.h"

namespace {

// Every test boots its own runner, so rooms, instances and the physics world made by one test are
// gone before the next begins.
class PhysicsGameWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is reached through a free function and not held by the fixture, so without this
        // reset the hits, points and ids of one test would count in the next.
        Physics() = PhysicsLog{};
        world = std::make_unique<TestWorld>(
            std::vector<WorldObject>{WorldObject{"obj_ball"}, WorldObject{"obj_floor"}, WorldObject{"obj_ghost"}});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // runner that did not boot.
        ASSERT_TRUE(world->Boot()) << world->Log();
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(PhysicsGameWorld, BodiesFallLandAndRaiseCollisionEvents) {
    // The ball has to come first: its event makes the world that the floor and the ghost then bind
    // to. The floor's event run without it raises the report checked in
    // BindingWithoutAWorldIsReported.
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);  // makes the world, binds the ball
    EXPECT_EQ(Physics().fixture, 0);
    CInstance* floor = world->Create(100, 100, "obj_floor");
    world->RunEvent(floor, 7, 10);
    CInstance* ghost = world->Create(130, 40, "obj_ghost");
    world->RunEvent(ghost, 7, 10);
    world->Step(120);
    // The ball rests on the floor's top (92) by its radius (8); the ghost, which has no
    // collision event with the floor, fell through it.
    EXPECT_NEAR(ball->m_y, 84, 0.5f);
    EXPECT_GT(Physics().hits, 10);  // until the resting ball falls asleep
    EXPECT_GE(Physics().points, 1);
    EXPECT_GT(ghost->m_y, 200);
    // The floor has to stay where it was made: neither the landing nor gravity may move it.
    EXPECT_NEAR(floor->m_y, 100, 1e-4);
}

TEST_F(PhysicsGameWorld, InstancesAndRoomsTakeTheirBodiesAndJointsAlong) {
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);
    CInstance* floor = world->Create(100, 100, "obj_floor");
    world->RunEvent(floor, 7, 10);
    // The joint ties two bodies, so this event runs only after both objects are bound. It leaves
    // the new joint's id in the log.
    world->RunEvent(ball, 7, 11);
    ASSERT_GT(Physics().joint, 0);
    CPhysicsWorld* physics = PhysicsWorld_Current();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->World().GetJointCount(), 1);
    // The joint goes with the body of the destroyed ball at the next step.
    ball->m_instFlags |= INSTANCE_DESTROYED;
    // The flag only marks the ball. Its body is still in the world until this step removes it.
    world->Step(1);
    // Box2D destroys the joints attached to a body together with that body, so the id has to stop
    // resolving too; a stale entry would lead to freed memory.
    EXPECT_EQ(PhysicsJoint_Find(int32_t(Physics().joint)), nullptr);
    EXPECT_EQ(physics->World().GetBodyCount(), 1);
    // Shutting down frees the room and its world with the floor still holding a body.
}

// Reads a built-in variable the way script does, by the index its name resolves to. The getter has
// to succeed even where there is nothing to read: a missing contact or body gives undefined, not a
// failed call.
RValue Phy(CInstance* instance, const char* name, int32_t index = 0) {
    RValue out;
    RValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_BuiltIn_GetByIndex(instance, Variable_BuiltIn_IndexOf(name), index, &out)) << name;
    return out;
}
// The kind is checked because the real member means something only when the value is a number.
double PhyNumber(CInstance* instance, const char* name) {
    RValue out = Phy(instance, name);
    EXPECT_EQ(RValue_Kind(&out), KIND_NUMBER) << name;
    return out.real;
}
// There are three outcomes: true when the value was taken, false for a read-only variable, and an
// exception when the instance has no body.
bool SetPhy(CInstance* instance, const char* name, double value) {
    RValue in;
    RValue_InitReal(&in, value);
    return Variable_BuiltIn_SetByIndex(instance, Variable_BuiltIn_IndexOf(name), 0, &in);
}

TEST_F(PhysicsGameWorld, PhysicsVariablesReadAndWriteTheBody) {
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);  // scale 0.1: a circle of 0.8 m, density 1
    // Holding the library's own body lets each write through script be checked in metres and
    // radians, not just read back through the same conversion.
    b2Body* body = Physics_ObjectOf(ball)->Body();
    EXPECT_NEAR(PhyNumber(ball, "phy_position_x"), 100, 1e-4);
    EXPECT_NEAR(PhyNumber(ball, "phy_position_y"), 40, 1e-4);
    // Mass is density times area: 1 × π × 0.8² ≈ 2.011. A disc's inertia is half its mass times
    // the squared radius, about 0.643.
    const double mass = 3.1415927 * 0.64;
    EXPECT_NEAR(PhyNumber(ball, "phy_mass"), mass, 1e-4);
    EXPECT_NEAR(PhyNumber(ball, "phy_inertia"), 0.5 * mass * 0.64, 1e-4);
    EXPECT_EQ(PhyNumber(ball, "phy_dynamic"), 1);
    EXPECT_EQ(PhyNumber(ball, "phy_kinematic"), 0);

    EXPECT_TRUE(SetPhy(ball, "phy_position_x", 150));
    // Pixels become metres through the scale of 0.1: 150 gives 15, and the untouched y of 40 still
    // gives 4.
    EXPECT_NEAR(body->GetPosition().x, 15, 1e-4);
    EXPECT_NEAR(body->GetPosition().y, 4, 1e-4) << "the other coordinate is kept";
    EXPECT_TRUE(SetPhy(ball, "phy_linear_velocity_y", 50));
    EXPECT_NEAR(body->GetLinearVelocity().y, 5, 1e-4);
    const int32_t rate = Physics_FrameRate();
    ASSERT_GT(rate, 0);
    // The linear velocity is in pixels per second, while the speed variables are in pixels per
    // frame, hence the division. At a rate of 60, 50 would read as about 0.83.
    EXPECT_NEAR(PhyNumber(ball, "phy_speed_y"), 50.0 / rate, 1e-4);
    EXPECT_TRUE(SetPhy(ball, "phy_speed_x", 2));
    // The way back multiplies by scale and rate: 2 pixels per frame at a rate of 60 would be 12
    // metres per second.
    EXPECT_NEAR(body->GetLinearVelocity().x, 2 * 0.1 * rate, 1e-4);
    // Both parts enter the length, which also shows that setting the x speed kept the y velocity
    // set before.
    EXPECT_NEAR(PhyNumber(ball, "phy_speed"), std::hypot(2.0, 50.0 / rate), 1e-4);
    EXPECT_TRUE(SetPhy(ball, "phy_rotation", 90));
    EXPECT_NEAR(body->GetAngle(), 3.1415927 / 2, 1e-5);
    EXPECT_TRUE(SetPhy(ball, "phy_linear_damping", -3));
    EXPECT_EQ(body->GetLinearDamping(), 0) << "no negative damping reaches the library";
    // A fraction is taken as a truth value and reads back as exactly 1; cutting it to an integer
    // would have given 0.
    EXPECT_TRUE(SetPhy(ball, "phy_fixed_rotation", 0.7));
    EXPECT_EQ(PhyNumber(ball, "phy_fixed_rotation"), 1);
    EXPECT_TRUE(SetPhy(ball, "phy_active", 0));
    EXPECT_EQ(PhyNumber(ball, "phy_active"), 0);
    EXPECT_FALSE(SetPhy(ball, "phy_mass", 3)) << "read only";
    RValue none = Phy(ball, "phy_collision_x", 0);
    EXPECT_EQ(RValue_Kind(&none), KIND_UNDEFINED) << "no contact";

    // An instance without a body reads undefined and cannot be set.
    CInstance* floor = world->Create(100, 100, "obj_floor");
    RValue unset = Phy(floor, "phy_rotation");
    EXPECT_EQ(RValue_Kind(&unset), KIND_UNDEFINED);
    try {
        // The ball's event has already made a world, so the missing body is the only reason for
        // this report.
        SetPhy(floor, "phy_rotation", 3);
        ADD_FAILURE() << "no report";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.what()).find("as physics have not been enabled for this object"), std::string::npos)
            << e.what();
    }
}

TEST_F(PhysicsGameWorld, OnTheGlobalClockAWorldRunsAtTheClocksRate) {
    // The header and the game clock are globals that outlive the runner, so their values are kept
    // here and put back at the end.
    const bool modern = g_GameHeader.modernRuntime;
    const double fps = g_GameSpeed.fps.load();
    g_GameHeader.modernRuntime = true;
    GameSpeed_SetFPS(g_GameSpeed, 45.7);
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);
    ASSERT_NE(PhysicsWorld_Current(), nullptr);
    // The fraction is cut off, not rounded: 45.7 gives 45, not 46.
    EXPECT_EQ(PhysicsWorld_Current()->UpdateSpeed(), 45);
    EXPECT_EQ(Physics_FrameRate(), 45);
    // The world stays the same while the flag changes, so the rate is chosen again at each call
    // and not remembered from the world's creation.
    g_GameHeader.modernRuntime = false;
    EXPECT_EQ(Physics_FrameRate(), Run_GetCurrentRoom()->speed) << "else the room speed";
    g_GameHeader.modernRuntime = modern;
    GameSpeed_SetFPS(g_GameSpeed, fps);
}

// A built-in called by name with numbers; the report it raised, or "".
std::string CallBuiltin(const char* name, std::vector<double> numbers, double* result = nullptr) {
    int id;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    // The vector gets its full size at once because args keeps pointers into it; growing it in the
    // loop would leave them dangling.
    std::vector<RValue> values(numbers.size());
    std::vector<RValue*> args;
    for (size_t i = 0; i < numbers.size(); ++i) {
        RValue_InitReal(&values[i], numbers[i]);
        args.push_back(&values[i]);
    }
    RValue out;
    RValue_InitUndefined(&out);
    std::string report;
    try {
        Function_CallByIndex(nullptr, nullptr, out, int(args.size()), id, args.data());
    } catch (const QBTXLException& e) {
        report = e.what();
    }
    // The result is read before it is freed, and also after a report: physics_particle_get_data
    // leaves -1 there when it rejects its index.
    if (result) *result = RValue_AsReal(&out);
    RValue_Free(&out);
    return report;
}

TEST_F(PhysicsGameWorld, ParticlesAreDeletedInAPolygonFromAListAndDrawingNeedsAWorld) {
    // These calls have to come before the ball's event, while the room still has no world.
    EXPECT_NE(CallBuiltin("physics_particle_delete_region_poly", {0}).find("The current room does not have"),
              std::string::npos);
    for (const char* name : {"physics_world_draw_debug", "physics_draw_debug"})
        EXPECT_EQ(CallBuiltin(name, {1}), "The current room does not have a physics world representation") << name;
    EXPECT_EQ(CallBuiltin("physics_particle_draw_ext", {1, 0, 0, 0, 1, 1, 0, 0, 1}),
              "physics_particles_draw() The current room does not have a physics world representation");
    CInstance* ball = world->Create(100, 40, "obj_ball");
    world->RunEvent(ball, 7, 10);
    // The particles lie on the diagonal at (10, 10), (50, 50) and (200, 200).
    for (double x : {10.0, 50.0, 200.0}) CallBuiltin("physics_particle_create", {0, x, x, 0, 0, 0, 1, 0});
    double list = -1;
    CallBuiltin("ds_list_create", {}, &list);
    EXPECT_EQ(CallBuiltin("physics_particle_delete_region_poly", {list}), "") << "an empty list does nothing";
    EXPECT_EQ(CallBuiltin("physics_particle_draw", {1, 0, 99, -3}), "") << "no sprite: nothing drawn";
    // The list holds x and y in turn, giving the corners of a square from (0, 0) to (100, 100).
    // The first two particles are inside it, the third is outside.
    for (double v : {0.0, 0.0, 100.0, 0.0, 100.0, 100.0, 0.0, 100.0}) CallBuiltin("ds_list_add", {list, v});
    EXPECT_EQ(CallBuiltin("physics_particle_delete_region_poly", {list}), "");
    const std::vector<uint32_t>& flags = PhysicsWorld_Current()->Particles().Flags();
    // Deleting only marks a particle. No step has run since, so all three are still stored and
    // keep their order.
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0], kParticleZombie);
    EXPECT_EQ(flags[1], kParticleZombie);
    EXPECT_EQ(flags[2], 0u);
    EXPECT_EQ(CallBuiltin("physics_particle_delete_region_poly", {list + 7}), "Data structure with index does not exist.");
    double answer = 0;
    EXPECT_EQ(CallBuiltin("physics_particle_get_data", {99, 1}, &answer), "Illegal Buffer Index");
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(CallBuiltin("physics_particle_group_get_data", {0, 99, 1}), "Illegal Buffer Index");
}

TEST_F(PhysicsGameWorld, BindingWithoutAWorldIsReported) {
    CInstance* floor = world->Create(100, 100, "obj_floor");
    try {
        world->RunEvent(floor, 7, 10);
        ADD_FAILURE() << "no report";
    } catch (const QBTXLException& e) {
        EXPECT_NE(std::string(e.what()).find("The current room does not have a physics world representation"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
