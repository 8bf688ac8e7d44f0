// The carriers under the player itself, its movement and landing running whole steps: it lands on
// a lift that gives way and rides it down to the floor, which takes it off the lift.
#include "CarrierWorld.h"

#include <algorithm>

using namespace carrier_test;

namespace {
class CarriersPlayer : public CarrierWorld {
protected:
    void SetUp() override {
        CarrierWorld::SetUp();
        scr::init_globals();
        G[v::gw] = 320;  // the view's size, as the controller sets it
        G[v::gh] = 240;
        G[v::pitch] = 1;
        G[v::powerup] = 0;
        const int keys[] = {38, 40, 37, 39, 90, 88, 67};  // no key is held, but each action has one
        for (int a = 0; a < 10; ++a) {
            G[v::key][a] = a < 7 ? keys[a] : 0;
            G[v::button][a] = 0;  // the pad slots are asked too; none is plugged in
        }
        IO_ClearInput();
        Clear({obj::obj_playerparent, obj::obj_camera, obj::obj_cape, obj::obj_boundary_top, obj::obj_boundary_bottom,
               obj::obj_boundary_left, obj::obj_boundary_right});
        bi::view_set_camera({0, camera});
    }
    // The player fixture: 16 pixels square, hanging from its origin (rows y .. y + 15).
    CInstance* Hero(double x, double y) { return world.Create(float(x), float(y), "obj_player_fixture"); }
};
}  // namespace

TEST_F(CarriersPlayer, ItRidesALiftDownToTheFloor) {
    Make("obj_solid", 0, 230, 20, 1);  // the floor's top row 230, over the view's bottom edge 240
    CInstance* lift = Make("obj_dudor", 100, 200);
    CInstance* p = Hero(108, 170);
    int steps = 0;
    while (!(Y(p) == 184 && Num(p, v::state) != 2) && steps < 60) {
        world.Step(1);
        ++steps;
    }
    ASSERT_LT(steps, 60) << "never landed on the lift: " << X(p) << "," << Y(p) << " state " << Num(p, v::state);
    steps = 0;
    while (At(lift).vspeed.Real() == 0 && steps < 40) {
        world.Step(1);
        ++steps;
    }
    EXPECT_LE(steps, 28);
    EXPECT_EQ(Y(p), Y(lift) - 16);
    // Carried down 2 a step, its x kept, until its feet are on the floor.
    while (Y(lift) < 230 - 2) {
        world.Step(1);
        EXPECT_EQ(Y(p), Y(lift) - 16) << Y(lift);
        EXPECT_EQ(X(p), 108);
        EXPECT_NE(Num(p, v::state), 2);
    }
    world.Step(12);  // the lift falls on through the floor, the player stays on it
    EXPECT_EQ(Y(p), 214);
    EXPECT_NE(Num(p, v::state), 2);
    EXPECT_EQ(Y(lift), 252);
}

// Landing and standing on a bolt lift drive it right, dip after dip; the top piece runs its End
// Step before the lift's, so it takes the player along one step late, down each dip and back up at
// its end. A dip step that leaves him a row over the piece has him falling for that step (airborne,
// not held or taken along), and he lands on it again the next.
TEST_F(CarriersPlayer, ItDrivesABoltLiftAndTravelsWithIt) {
    world.Create(64, 160, "obj_carrier_bolt");  // the bolt over columns 64..191
    CInstance* lift = Make("obj_boltlift", 96, 160);
    CInstance* p = Hero(112, 120);
    int steps = 0;
    while (!(Y(p) == 144 && Num(p, v::state) != 2) && steps < 60) {
        world.Step(1);
        ++steps;
    }
    ASSERT_LT(steps, 60) << "never landed on the lift: " << X(p) << "," << Y(p);
    const double x0 = X(lift), px0 = X(p);
    double deepest = 0;
    int airborne = 0;
    bool airborneBefore = false;
    CInstance* top = All(obj::obj_boltlift_top)[0];
    for (int step = 0; step < 60; ++step) {
        const double before = Y(top);  // where the lift put the piece the step before
        world.Step(1);
        deepest = std::max(deepest, Num(lift, v::spinoffset));
        const bool flying = Num(p, v::state) == 2;
        if (!flying) {
            EXPECT_EQ(Y(p), before - 16) << step;  // its feet on the piece as it stood
        } else {
            EXPECT_GT(Y(p), before - 16) << step;  // falling towards the piece, less than a row
            EXPECT_LT(Y(p), before - 15) << step;
            EXPECT_FALSE(airborneBefore) << step;  // landed again at once
            ++airborne;
        }
        airborneBefore = flying;
    }
    EXPECT_EQ(X(lift) - x0, 0.25 * 60);
    EXPECT_LE(airborne, 60 / 5);
    EXPECT_NEAR(X(p) - px0, X(lift) - x0, 0.25 * (airborne + 1));  // along with it but the steps in the air
    EXPECT_EQ(deepest, 16);
}
