// The plant fireballs: the straight one's flight and four-sided removal, the arcing one's throw,
// fall cap and three-sided removal, their hurt on every step of contact, their mirrored drawing
// and the light they carry in a lit room.
#include "EnemiesWorld.h"

#include <algorithm>
#include <cmath>

using namespace enemies_test;

namespace {
class PlantFireball : public EnemiesWorld {
protected:
    static constexpr const char* const kFireballs[] = {"obj_plantfire", "obj_plantfire2"};
    static constexpr double kOrange = 248 + 256 * 144 + 65536 * 32;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
    }
    // A fireball held where it is made: no speed, no gravity.
    CInstance* Still(const char* object, double x, double y) {
        CInstance* ball = world.Create(float(x), float(y), object);
        At(ball).speed = 0;
        At(ball).gravity = 0;
        return ball;
    }
};
}  // namespace

// The straight one keeps 1.5 a step in the direction its plant gives it (0 until then); the
// arcing one goes up at 4 with whatever sideways speed it is given. Both come forward after 6 steps.
TEST_F(PlantFireball, TheyLeaveAsTheirPlantSetsThem) {
    struct Case {
        const char* object;
        double direction, hspeed;  // direction for the straight one, hspeed for the arcing one
        double dx, dy;             // after one step
    } cases[] = {
        {"obj_plantfire", -1, 0, 1.5, 0},
        {"obj_plantfire", 90, 0, 0, -1.5},
        {"obj_plantfire", 270, 0, 0, 1.5},
        {"obj_plantfire", 225, 0, -1.5 * std::sqrt(0.5), 1.5 * std::sqrt(0.5)},
        {"obj_plantfire2", -1, 1, 1, -3.8},
        {"obj_plantfire2", -1, -1, -1, -3.8},
    };
    for (const Case& c : cases) {
        CInstance* ball = world.Create(160, 120, c.object);
        if (c.direction >= 0) At(ball).direction = c.direction;
        if (c.hspeed != 0) At(ball).hspeed = c.hspeed;
        const double depth = Real(At(ball).depth);
        EXPECT_FLOAT_EQ(Real(At(ball).image_speed), 0.2) << c.object;
        world.Step(1);
        EXPECT_NEAR(Real(At(ball).x), 160 + c.dx, 1e-4) << c.object << " " << c.direction;
        EXPECT_NEAR(Real(At(ball).y), 120 + c.dy, 1e-4) << c.object << " " << c.direction;
        world.Step(4);
        EXPECT_EQ(Real(At(ball).depth), depth) << c.object;
        world.Step(1);
        EXPECT_EQ(Real(At(ball).depth), -1) << c.object;
        Clear({obj::obj_plantfire, obj::obj_plantfire2});
    }
}

// Thrown up from the top of the view it rises out of it and stays, falls back under 0.2, and from
// the first step faster than 4 falls at exactly 4 with no gravity, until it is 16 below the view.
TEST_F(PlantFireball, TheArcingOneFallsAtMost4) {
    CInstance* ball = world.Create(160, 0, "obj_plantfire2");
    const Value id = Id(ball);
    world.Step(20);
    EXPECT_LT(Real(At(ball).y), -30);
    double fastest = 0;
    for (int frame = 20; frame < 60 && Real(At(ball).gravity) > 0; ++frame) {
        world.Step(1);
        fastest = std::max(fastest, Real(At(ball).vspeed));
    }
    EXPECT_LE(fastest, 4.2 + 1e-5);
    EXPECT_EQ(Real(At(ball).vspeed), 4);
    EXPECT_EQ(Real(At(ball).gravity), 0);
    const double y = Real(At(ball).y);
    world.Step(10);
    EXPECT_FLOAT_EQ(Real(At(ball).y), y + 40);
    world.Step(80);
    EXPECT_FALSE(Exists(id));
}

// The straight one goes more than 16 past any side of the view; the arcing one not above it.
TEST_F(PlantFireball, TheyLeaveByTheEdgesOfTheView) {
    struct Case {
        double x, y;
        bool straightStays, arcingStays;
    } cases[] = {
        {-10, 100, true, true},   {-20, 100, false, false}, {330, 100, true, true},  {340, 100, false, false},
        {100, 250, true, true},   {100, 260, false, false}, {100, -10, true, true},  {100, -20, false, true},
        {100, -500, false, true}, {160, 120, true, true},
    };
    for (const Case& c : cases) {
        CInstance* straight = Still("obj_plantfire", c.x, c.y);
        CInstance* arcing = Still("obj_plantfire2", c.x, c.y);
        const Value straightId = Id(straight), arcingId = Id(arcing);
        Perform(straight, kStep, 0);
        Perform(arcing, kStep, 0);
        EXPECT_EQ(Exists(straightId), c.straightStays) << c.x << "," << c.y;
        EXPECT_EQ(Exists(arcingId), c.arcingStays) << c.x << "," << c.y;
        Clear({obj::obj_plantfire, obj::obj_plantfire2});
    }
}

// Every step of overlap hurts the player; the fireball flies on.
TEST_F(PlantFireball, TheyHurtOnEveryStepOfContact) {
    for (const char* object : kFireballs) {
        CInstance* player = Player(160, 128);
        CInstance* ball = Still(object, 160, 120);
        world.Step(3);
        EXPECT_EQ(Hurts(player), 3) << object;
        EXPECT_TRUE(Exists(Id(ball))) << object;
        ClearAll();
        Clear({obj::obj_plantfire, obj::obj_plantfire2});
    }
}

// Mirrored by the sign of the sideways speed at whole pixels; straight up or down, or thrown with
// none, it is drawn with no width.
TEST_F(PlantFireball, TheyDrawMirroredByTheirSidewaysSpeed) {
    struct Case {
        const char* object;
        double direction, hspeed, xscale;
    } cases[] = {
        {"obj_plantfire", 0, 0, 1},    {"obj_plantfire", 180, 0, -1},  {"obj_plantfire", 90, 0, 0},
        {"obj_plantfire", 270, 0, 0},  {"obj_plantfire2", -1, 1, 1},   {"obj_plantfire2", -1, -1, -1},
        {"obj_plantfire2", -1, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* ball = world.Create(100.4f, 100.6f, c.object);
        if (c.direction >= 0) At(ball).direction = c.direction;
        else At(ball).hspeed = c.hspeed;
        const auto drawn = Drawn(ball);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0][0].Real(), Real(At(ball).sprite_index));
        EXPECT_EQ(drawn[0][2].Real(), 100);
        EXPECT_EQ(drawn[0][3].Real(), 101);
        EXPECT_EQ(drawn[0][4].Real(), c.xscale) << c.object << " " << c.direction << " " << c.hspeed;
        Clear({obj::obj_plantfire, obj::obj_plantfire2});
    }
}

// An orange light of radius 16 follows each only when the room was lit at its making, and goes
// with it, also after the lighting controller has gone.
TEST_F(PlantFireball, TheyCarryALightMadeInALitRoom) {
    for (const char* object : kFireballs)
        for (bool lit : {false, true}) {
            CInstance* control = lit ? world.Create(0, 0, "obj_lightcontrol") : nullptr;
            CInstance* ball = Still(object, 100, 100);
            const std::vector<CInstance*> lights = All(obj::obj_light_npc);
            ASSERT_EQ(lights.size(), lit ? 1u : 0u) << object;
            if (lit) {
                EXPECT_EQ(Value(At(ball)[v::mylight]), Id(lights[0])) << object;
                EXPECT_EQ(Value(At(lights[0])[v::target]), Id(ball)) << object;
                EXPECT_EQ(Var(lights[0], v::radius), 16) << object;
                EXPECT_EQ(Var(lights[0], v::yoffset), 0) << object;
                EXPECT_EQ(Real(At(lights[0]).image_blend), kOrange) << object;
                Clear({obj::obj_lightcontrol});
                ASSERT_NE(control, nullptr);
                world.Step(1);
                EXPECT_EQ(All(obj::obj_light_npc).size(), 1u) << object;
            } else {
                EXPECT_EQ(Var(ball, v::mylight), -4) << object;
            }
            const Value id = Id(ball);
            At(ball).x = -100;  // out of the view: its step removes it
            world.Step(1);
            EXPECT_FALSE(Exists(id)) << object;
            EXPECT_TRUE(All(obj::obj_light_npc).empty()) << object;
            Clear({obj::obj_plantfire, obj::obj_plantfire2, obj::obj_lightcontrol, obj::obj_light_npc});
        }
}
