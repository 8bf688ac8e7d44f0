// The sumo thrower, its bolt and its flames: the grid paces and the stomp's timing, the bolt's
// place, its landing and the flames it spreads, the hurt while unseen, the flames' climb out of the
// ground.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
constexpr double kSumoStompSprite = 1394, kSumoWalkSprite = 1395, kSumoStompSound = 127, kBoltLandingSound = 51;
constexpr double kSumoGround = 192;  // a floor on the 16 grid

class SumoThrower : public EnemiesWorld {
protected:
    // The thrower 16 x 32 from its origin at the middle of its top edge, standing on the ground.
    CInstance* Thrower(double x) { return world.Create(float(x), float(kSumoGround - 32), "obj_sumobro"); }
    CInstance* Ground() { return Block("obj_solid", -160, kSumoGround, 640, 32); }
    void TearDown() override {
        Clear({obj::obj_sumobro_lightning, obj::obj_sumobro_flame});
        EnemiesWorld::TearDown();
    }
    static std::vector<std::pair<double, double>> Flames() {
        std::vector<std::pair<double, double>> at;
        for (CInstance* f : All(obj::obj_sumobro_flame)) at.push_back({Real(At(f).x), Real(At(f).y)});
        std::sort(at.begin(), at.end());
        return at;
    }
};
}  // namespace

// From step 32 two paces of one cell, 2 pixels a step, each stop on the grid, the next pace 8 steps
// on; the crouch, the 40-step leg lift (3 frames at 0.075), the stomp and its bolt; the turn and,
// 120 steps after the stomp, the same two cells back. The runner counts an alarm in the step an
// earlier alarm or the animation end set it, so the pace's end, the leg lift, the turn and the next
// pace come a step sooner than their counts alone say.
TEST_F(SumoThrower, ItPacesTwoCellsStompsAndPacesBack) {
    struct Sample {
        int frame;
        double x, hspeed, sprite, xscale, bolts;
    } samples[] = {{31, 96, 0, kSumoWalkSprite, 1, 0},    {32, 98, 2, kSumoWalkSprite, 1, 0},
                   {34, 102, 2, kSumoWalkSprite, 1, 0},   {35, 104, 0, kSumoWalkSprite, 1, 0},
                   {42, 104, 0, kSumoWalkSprite, 1, 0},   {43, 106, 2, kSumoWalkSprite, 1, 0},
                   {46, 112, 0, kSumoStompSprite, 1, 0},  {132, 112, 0, kSumoStompSprite, 1, 0},
                   {133, 112, 0, kSumoStompSprite, 1, 1}, {171, 112, 0, kSumoStompSprite, 1, 1},
                   {172, 112, 0, kSumoWalkSprite, -1, 1}, {251, 112, 0, kSumoWalkSprite, -1, 1},
                   {252, 110, -2, kSumoWalkSprite, -1, 1}, {255, 104, 0, kSumoWalkSprite, -1, 1},
                   {263, 102, -2, kSumoWalkSprite, -1, 1}, {266, 96, 0, kSumoStompSprite, -1, 1}};
    Ground();
    CInstance* thrower = Thrower(96);
    int frame = 0;
    for (const Sample& s : samples) {
        world.Step(s.frame - frame);
        frame = s.frame;
        EXPECT_EQ(Real(At(thrower).x), s.x) << "frame " << frame;
        EXPECT_EQ(Real(At(thrower).y), kSumoGround - 32) << "frame " << frame;
        EXPECT_EQ(Real(At(thrower).hspeed), s.hspeed) << "frame " << frame;
        EXPECT_EQ(Real(At(thrower).sprite_index), s.sprite) << "frame " << frame;
        EXPECT_EQ(Var(thrower, v::xscale), s.xscale) << "frame " << frame;
        EXPECT_EQ(Count(obj::obj_sumobro_lightning) > 0, s.bolts > 0) << "frame " << frame;
    }
}

// Off the grid after a push, a stop snaps it to the nearest cell of 8 by 16.
TEST_F(SumoThrower, AStopSnapsToTheGrid) {
    struct Case {
        double steps, x, y, snappedX, snappedY;
    } cases[] = {{1, 101, 158, 104, 160}, {0, 99.5, 167, 96, 160}, {1, 91.9, 169, 88, 176}};
    for (const Case& c : cases) {
        CInstance* thrower = Thrower(96);
        At(thrower)[v::steps] = c.steps;
        At(thrower).x = float(c.x);
        At(thrower).y = float(c.y);
        Perform(thrower, kAlarm, 1);
        EXPECT_EQ(Real(At(thrower).x), c.snappedX) << c.x;
        EXPECT_EQ(Real(At(thrower).y), c.snappedY) << c.y;
        EXPECT_EQ(Real(At(thrower).sprite_index), c.steps > 0 ? kSumoWalkSprite : kSumoStompSprite);
        ClearAll();
    }
}

// The stomp: its sound, the shake, the bolt 8 left and 32 below; the walk's own end does nothing.
TEST_F(SumoThrower, TheLegLiftsEndIsTheStomp) {
    for (double sprite : {kSumoStompSprite, kSumoWalkSprite}) {
        Ground();
        CInstance* thrower = Thrower(96);
        At(thrower).sprite_index = sprite;
        At(thrower).alarm[0] = -1;
        G[v::vibcontrol] = 0;
        Sounds sounds;
        Perform(thrower, kOther, kAnimationEnd);
        const bool stomp = sprite == kSumoStompSprite;
        EXPECT_EQ(sounds.Of(kSumoStompSound), stomp ? 1 : 0);
        EXPECT_EQ(Real(G[v::vibcontrol]), stomp ? 25 : 0);
        EXPECT_EQ(Real(At(thrower).alarm[0]), stomp ? 120 : -1);
        EXPECT_EQ(Real(At(thrower).alarm[3]), stomp ? 40 : -1);
        ASSERT_EQ(Count(obj::obj_sumobro_lightning), stomp ? 1 : 0);
        if (stomp) {
            CInstance* bolt = All(obj::obj_sumobro_lightning)[0];
            EXPECT_EQ(Real(At(bolt).x), 88);
            EXPECT_EQ(Real(At(bolt).y), kSumoGround);
            EXPECT_EQ(Real(At(bolt).vspeed), 3);
        }
        G[v::vibcontrol] = 0;
        ClearAll();
        Clear({obj::obj_sumobro_lightning, obj::obj_sumobro_flame});
    }
}

// Landed, the bolt sounds, puffs and lights one flame under it at once, two at 16 aside after 20
// steps and two at 32 aside after 40, when it goes; each flame climbs onto the ground.
TEST_F(SumoThrower, TheLandedBoltSpreadsFiveFlames) {
    Ground();
    CInstance* bolt = world.Create(100, 150, "obj_sumobro_lightning");
    const Value boltId = Id(bolt);
    Sounds sounds;
    int landed = 0;
    for (int k = 1; k <= 60 && !landed; ++k) {
        world.Step(1);
        if (!Value(At(bolt).visible).Truthy()) landed = k;
    }
    ASSERT_GT(landed, 0);
    const double x = Real(At(bolt).x), y = Real(At(bolt).y);
    EXPECT_EQ(y, kSumoGround - 16);
    EXPECT_EQ(sounds.Of(kBoltLandingSound), 1);
    ASSERT_EQ(Count(obj::obj_smoke), 1);
    CInstance* puff = All(obj::obj_smoke)[0];
    EXPECT_EQ(Real(At(puff).sprite_index), kPuff);
    EXPECT_EQ(Real(At(puff).x), x + 8);
    EXPECT_EQ(Real(At(puff).y), y + 8);
    using Row = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Flames(), (Row{{x, y}}));
    world.Step(15);
    EXPECT_EQ(Flames(), (Row{{x, y}}));
    world.Step(4);
    EXPECT_EQ(Flames(), Row{});  // burnt out: one run of its 4 frames at 0.25
    world.Step(1);
    EXPECT_EQ(Flames(), (Row{{x - 16, y}, {x + 16, y}}));
    world.Step(19);
    EXPECT_TRUE(Exists(boltId));
    world.Step(1);
    EXPECT_FALSE(Exists(boltId));
    EXPECT_EQ(Flames(), (Row{{x - 32, y}, {x + 32, y}}));
    EXPECT_EQ(sounds.Of(kBoltLandingSound), 1);
}

// Seen falling or landed and unseen, the bolt hurts on every touching step, as a flame does.
TEST_F(SumoThrower, TheBoltHurtsWhileUnseenAsTheFlamesDo) {
    for (const char* object : {"obj_sumobro_lightning", "obj_sumobro_flame"}) {
        for (bool visible : {true, false}) {
            CInstance* player = Player(108, kSumoGround);  // no ground: the bolt falls on, unlanded
            CInstance* hazard = world.Create(100, float(kSumoGround - 16), object);
            At(hazard).visible = visible;
            At(hazard).alarm[0] = At(hazard).alarm[1] = -1;
            world.Step(2);
            EXPECT_EQ(Hurts(player), 2) << object << visible;
            EXPECT_TRUE(Exists(Id(hazard))) << object;  // still there, so its reference holds
            ClearAll();
            Clear({obj::obj_sumobro_lightning, obj::obj_sumobro_flame});
        }
    }
}

// A flame climbs until the point 8 right of its origin on its bottom row is clear of solids.
TEST_F(SumoThrower, AFlameClimbsOutOfTheGroundAtItsMiddle) {
    struct Case {
        double blockX, createdY, y;
    } cases[] = {{100, kSumoGround - 15, kSumoGround - 16},  // its bottom row one into the ground
                 {100, kSumoGround - 6, kSumoGround - 16},   // ten into it
                 {100, kSumoGround - 20, kSumoGround - 20},  // above it: stays
                 {109, kSumoGround - 10, kSumoGround - 10},  // ground only right of its middle
                 {104, kSumoGround - 10, kSumoGround - 16}};  // ground under its middle only
    for (const Case& c : cases) {
        Block("obj_solid", c.blockX, kSumoGround, 9, 32);
        CInstance* flame = world.Create(100, float(c.createdY), "obj_sumobro_flame");
        EXPECT_EQ(Real(At(flame).y), c.y) << c.blockX << " " << c.createdY;
        EXPECT_EQ(Real(At(flame).image_speed), 0.25);
        ClearAll();
        Clear({obj::obj_sumobro_flame});
    }
}
