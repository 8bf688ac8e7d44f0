// The rideable cloud: its front layer and hidden floor, boarding from above, the steering and
// coasting speeds, walls, the jump-off, and the lifetime that starts with the first boarding.
#include "CloudWorld.h"

#include <algorithm>

using namespace enemies_test;

namespace {
class RideableCloud : public CloudWorld {
protected:
    // Box columns 84..115, rows 100..115.
    CInstance* Cloud(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_nimbokcloud"); }
    // A player falling onto the cloud, aboard after one step.
    static void HoldKeys(std::initializer_list<int> keys) {
        for (int key : {kUpKey, kDownKey, kLeftKey, kRightKey, kCarryKey})
            Hold(key, std::find(keys.begin(), keys.end(), key) != keys.end());
    }
    CInstance* Board(CInstance* cloud) {
        CInstance* p = Rider(Real(At(cloud).x), Real(At(cloud).y) + 4);
        world.Step(1);
        EXPECT_EQ(Var(cloud, v::player_on), 1);
        return p;
    }
};

}  // namespace

// The front layer at the cloud, the floor hidden at (x - 8, y + 10) and kept there as it moves.
TEST_F(RideableCloud, ItBringsItsFrontAndAHiddenFloorThatFollow) {
    CInstance* cloud = Cloud();
    ASSERT_EQ(Count(obj::obj_nimbokcloud_front), 1);
    ASSERT_EQ(Count(obj::obj_semisolid_moving), 1);
    CInstance* front = First(obj::obj_nimbokcloud_front);
    CInstance* top = First(obj::obj_semisolid_moving);
    EXPECT_EQ(Value(At(front)[v::parent]), Id(cloud));
    EXPECT_FALSE(Value(At(top).visible).Truthy());
    EXPECT_EQ(Real(At(top).x), 92);
    EXPECT_EQ(Real(At(top).y), 110);
    At(cloud).hspeed = 1;
    world.Step(1);
    EXPECT_EQ(Real(At(top).x), Real(At(cloud).x) - 8);
    EXPECT_EQ(Real(At(top).y), Real(At(cloud).y) + 10);
    EXPECT_EQ(Real(At(front).x), 100);  // only its drawing follows
}

// Only a player coming down, not floating and not climbing, gets on.
TEST_F(RideableCloud, OnlyAFallingPlayerBoards) {
    struct Case {
        double vspeed, floatnow, state;
        bool boards;
    } const cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {-1, 0, 0, false}, {1, 1, 0, false}, {1, 0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vspeed << " " << c.floatnow << " " << c.state);
        CInstance* cloud = Cloud();
        CInstance* p = Rider(100, 104, c.vspeed);
        At(p)[v::floatnow] = c.floatnow;
        At(p)[v::state] = c.state;
        world.Step(1);
        EXPECT_EQ(Var(cloud, v::player_on), c.boards ? 1 : 0);
        EXPECT_EQ(Var(p, v::oncloud), c.boards ? 1 : 0);
        if (c.boards) {
            EXPECT_EQ(Real(At(p).y), Real(At(cloud).y) - 6);  // carried 6 above the cloud
            EXPECT_EQ(Real(At(p).vspeed), 0);
            EXPECT_EQ(Real(At(p).gravity), 0);
        }
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving});
        ClearAll();
    }
}

// The dip: 0.5 at boarding, 0.45 after the same step's friction, 0.05 less each step, 0 in the tenth.
TEST_F(RideableCloud, ItSinksUnderTheLandingRiderAndStops) {
    CInstance* cloud = Cloud();
    Board(cloud);
    std::vector<double> seen{Real(At(cloud).vspeed)};
    for (int k = 0; k < 9; ++k) world.Step(1), seen.push_back(Real(At(cloud).vspeed));
    const double expected[] = {0.45, 0.40, 0.35, 0.30, 0.25, 0.20, 0.15, 0.10, 0.05, 0};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(seen[k], expected[k], 1e-6) << "step " << k + 1;
    EXPECT_NEAR(Real(At(cloud).y), 102.25, 1e-4);
}

// The speed update of one step, by what is held and where it starts.
TEST_F(RideableCloud, TheSpeedUpdateFollowsTheInputs) {
    struct Case {
        const char* what;
        std::initializer_list<int> keys;
        double h, v, h2, v2, xscale;
        bool control = true;
    } const cases[] = {
        {"nothing: friction", {}, 1, -1, 0.95, -0.95, 1},
        {"nothing near rest: stop", {}, 0.07, 0.04, 0, 0, 1},
        {"left", {kLeftKey}, 0, 0, -0.1, 0, -1},
        {"right, at the slow limit", {kRightKey}, 0.95, 0, 1, 0, 1},
        {"right and run", {kRightKey, kCarryKey}, 1.95, 0, 2, 0, 1},
        {"run let go at 2", {kRightKey}, 2, 0, 1, 0, 1},
        {"left and right together", {kLeftKey, kRightKey}, 0.5, 0, 0.45, 0, 1},
        {"up", {kUpKey}, 0, 0, 0, -0.1, 1},
        {"down", {kDownKey}, 0, 0.5, 0, 0.6, 1},
        {"up and down together", {kUpKey, kDownKey}, 0, -0.5, 0, -0.45, 1},
        {"controls off: coasting, limit 1", {kRightKey}, 1.5, -2, 1, -1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* cloud = Cloud();
        CInstance* p = Rider(100, 94, 0);
        At(cloud)[v::player_on] = true;
        At(p)[v::control_enable] = c.control;
        At(cloud).hspeed = c.h;
        At(cloud).vspeed = c.v;
        HoldKeys(c.keys);
        Perform(cloud, kOther, 10);
        EXPECT_NEAR(Real(At(cloud).hspeed), c.h2, 1e-6);
        EXPECT_NEAR(Real(At(cloud).vspeed), c.v2, 1e-6);
        EXPECT_EQ(Var(cloud, v::xscale), c.xscale);
        IO_ClearInput();
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving});
        ClearAll();
    }
}

// Steering into a wall at the rider's side stops at once; coasting into a wall (or a steep slope
// facing it) turns it back at full speed; a slope rising away lets it pass.
TEST_F(RideableCloud, WallsStopOrTurnIt) {
    {
        CInstance* cloud = Cloud();
        CInstance* p = Rider(100, 94, 0);
        At(cloud)[v::player_on] = true;
        Block("obj_solid", 104, 80, 16, 40);  // across the rider's right edge, column 107
        At(cloud).hspeed = 0.5;
        HoldKeys({kRightKey});
        Perform(cloud, kOther, 10);
        EXPECT_EQ(Real(At(cloud).hspeed), 0);
        IO_ClearInput();
        EXPECT_EQ(Var(p, v::state), 0);
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving});
        ClearAll();
    }
    struct Case {
        const char* block;
        bool turns;
    } const cases[] = {{"obj_solid", true}, {"obj_slope_steeper_r", true}, {"obj_slope_steeper_l", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        CInstance* cloud = Cloud();
        Rider(0, 0, 0);  // a player far off: the turn-back needs one
        Block(c.block, 118, 90, 16, 32);
        At(cloud).hspeed = 1;
        int steps = 0;
        double before = 1;
        while (Real(At(cloud).hspeed) > 0 && steps < 30) before = Real(At(cloud).hspeed), world.Step(1), ++steps;
        if (c.turns) {
            EXPECT_NEAR(Real(At(cloud).hspeed), -(before - 0.05), 1e-6);  // turned whole, then friction
            if (std::string(c.block) == "obj_solid") EXPECT_LT(Real(At(cloud).bbox_right), 118);
        } else {
            EXPECT_EQ(Real(At(cloud).hspeed), 0);  // friction brought it to rest
        }
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving});
        ClearAll();
    }
}

// A press of either jump lifts the rider 1 and sends it up at its character's strength; the
// cloud dips. Refused while the rider is in a jump already.
TEST_F(RideableCloud, AJumpTakesTheRiderOff) {
    for (const auto& [key, jumping, leaves] : {std::tuple{kJumpKey, 0.0, true}, {kJumpTooKey, 0.0, true},
                                               {kJumpKey, 1.0, false}}) {
        SCOPED_TRACE(testing::Message() << key << " " << jumping);
        CInstance* cloud = Cloud();
        CInstance* p = Board(cloud);
        world.Step(12);  // the dip is over
        const double y = Real(At(p).y);
        At(p)[v::jumping] = jumping;
        IO_PostKeyDown(key, false);
        world.Step(1);
        IO_PostKeyUp(key);
        EXPECT_EQ(Var(cloud, v::player_on), leaves ? 0 : 1);
        if (leaves) {
            EXPECT_EQ(Var(p, v::oncloud), 0);
            EXPECT_EQ(Var(p, v::jumping), 1);
            EXPECT_FLOAT_EQ(float(Real(At(p).vspeed)), -4.5f);
            EXPECT_FLOAT_EQ(float(Real(At(p).y)), float(y - 1 - 4.5));
            EXPECT_NEAR(Real(At(cloud).vspeed), 0.45, 1e-6);
        } else {
            EXPECT_EQ(Real(At(p).y), y);
        }
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving});
        ClearAll();
    }
}

// From the first boarding: hidden at 540 for 5 steps, shown for 12, and at 720 a puff in its place
// that lets every player go; boarding again does not restart it. Never boarded, it stays.
TEST_F(RideableCloud, ItBlinksAndVanishesAfterItsFirstBoarding) {
    CInstance* idle = Cloud(300, 100);
    CInstance* cloud = Cloud();
    CInstance* p = Board(cloud);
    CInstance* other = Rider(0, 0, 0);
    At(other)[v::oncloud] = true;
    const Value id = Id(cloud);
    CInstance* front = nullptr;
    for (CInstance* f : All(obj::obj_nimbokcloud_front))
        if (Value(At(f)[v::parent]) == id) front = f;
    ASSERT_NE(front, nullptr);
    world.Step(100);
    IO_PostKeyDown(kJumpKey, false);  // off and on again
    world.Step(1);
    IO_PostKeyUp(kJumpKey);
    EXPECT_EQ(Var(cloud, v::player_on), 0);
    At(p).vspeed = 1;
    At(p).y = At(cloud).y + 4;
    world.Step(1);
    EXPECT_EQ(Var(cloud, v::player_on), 1);
    world.Step(539 - 102);
    EXPECT_EQ(Real(At(cloud).image_alpha), 1);
    world.Step(1);  // 540
    EXPECT_EQ(Real(At(cloud).image_alpha), 0);
    EXPECT_EQ(Real(At(front).image_alpha), 0);
    world.Step(4);  // 544
    EXPECT_EQ(Real(At(cloud).image_alpha), 0);
    world.Step(1);  // 545
    EXPECT_EQ(Real(At(cloud).image_alpha), 1);
    world.Step(11);  // 556
    EXPECT_EQ(Real(At(cloud).image_alpha), 1);
    world.Step(1);  // 557
    EXPECT_EQ(Real(At(cloud).image_alpha), 0);
    world.Step(719 - 557);
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(Real(At(cloud).image_alpha), 1);
    At(p)[v::jumping] = 1;
    world.Step(1);  // 720
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Count(obj::obj_nimbokcloud_front), 1);  // the idle cloud's
    EXPECT_EQ(Count(obj::obj_semisolid_moving), 1);
    EXPECT_EQ(Var(p, v::oncloud), 0);
    EXPECT_EQ(Var(p, v::jumping), 2);
    EXPECT_EQ(Var(other, v::oncloud), 0);
    bool puffed = false;
    for (CInstance* s : All(obj::obj_smoke)) puffed = puffed || Real(At(s).sprite_index) == kCloudPuff;
    EXPECT_TRUE(puffed);
    EXPECT_EQ(Real(At(idle).image_alpha), 1);
    EXPECT_EQ(Var(idle, v::set), 0);
    EXPECT_EQ(Real(At(idle).alarm[3]), -1);
}
