// The key: the platform on its top while free and out of reach while carried, the pick-up from
// above by a pressed run, the frame by the holder's facing, and what its going takes with it.
#include "CarryWorld.h"

#include <cmath>

using namespace items_test;

namespace {
class Key : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_physicsparent, obj::obj_semisolid, obj::obj_playerparent});
        CarryWorld::TearDown();
    }
    // The key on the floor at x 100: columns 92 .. 107, rows 100 .. 115.
    CInstance* Lying() { return Make("obj_key", 100, kFloor - 16); }
    static txl::Instance Top(CInstance* key) { return txl::Of(At(key)[v::mytop]); }
};
}  // namespace

// Free, the platform sits 8 pixels left of the key and a pixel below its top, thrown or lying,
// and the key lands on the floor through it;
// carried, it is at (-1000, -1000) and the key shows frame 0 to a player facing right, 1 left.
TEST_F(Key, ThePlatformFollowsTheKey) {
    Floor();
    CInstance* k = Lying();
    ASSERT_TRUE(bi::instance_exists(At(k)[v::mytop]).Truthy());
    EXPECT_EQ(Top(k).x.Real(), 92);
    EXPECT_EQ(Top(k).y.Real(), 101);
    At(k).hspeed = 2;
    At(k).vspeed = -3;
    for (int n = 0; n < 5; ++n) {
        world.Step(1);
        EXPECT_EQ(Top(k).x.Real(), At(k).xprevious.Real() - 8) << n;  // placed in its Step, before the move
        EXPECT_EQ(Top(k).y.Real(), std::round(At(k).yprevious.Real()) + 1) << n;  // the top row, a whole row
    }
    // It lands on the floor, its own platform no ground to it.
    for (int n = 0; n < 60 && !(At(k).gravity.Real() == 0 && At(k).vspeed.Real() == 0); ++n) world.Step(1);
    EXPECT_EQ(At(k).gravity.Real(), 0);
    EXPECT_EQ(At(k).bbox_bottom.Real(), kFloor - 1);
    EXPECT_EQ(Top(k).y.Real(), kFloor - 15);
    for (double facing : {1.0, -1.0, 1.0}) {
        CInstance* p = Holder(200);
        At(p)[v::xscale] = facing;
        At(k)[v::held] = 1;
        At(p)[v::holding] = 1;
        Hold({kRun});
        world.Step(1);
        EXPECT_EQ(Top(k).x.Real(), -1000) << facing;
        EXPECT_EQ(Top(k).y.Real(), -1000) << facing;
        EXPECT_EQ(At(k).image_index.Real(), facing > 0 ? 0 : 1) << facing;
        Clear({obj::obj_playerparent});
    }
}

// A player standing on the key picks it up by pressing run in that step, under the same conditions
// as a pick-up from the side; run held from before, or a player not on it, picks nothing up.
TEST_F(Key, PickUpFromAbove) {
    struct Case {
        const char* what;
        double feet;
        bool pressed;
        double sliding, holding, mount;
        bool picked;
    } cases[] = {
        {"pressed on top", 99, true, 0, 0, 0, true},       {"held from before", 99, false, 0, 0, 0, false},
        {"pressed, a pixel above", 98, true, 0, 0, 0, false}, {"pressed while sliding", 99, true, 1, 0, 0, false},
        {"pressed, hands full", 99, true, 0, 1, 0, false},  {"pressed on the mount", 99, true, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* k = Lying();
        world.Step(1);
        CInstance* p = Holder(300);
        if (!c.pressed) {
            Hold({kRun});
            world.Step(1);
        }
        At(p).x = 100;
        At(p).y = c.feet - 15;
        At(p)[v::sliding] = c.sliding;
        At(p)[v::holding] = c.holding;
        G[v::mount] = c.mount;
        Hold({kRun});
        world.Step(1);
        EXPECT_EQ(Num(k, v::held), c.picked ? 1 : 0) << c.what;
        EXPECT_EQ(Num(p, v::holding), c.picked || c.holding ? 1 : 0) << c.what;
        if (c.picked) EXPECT_EQ(At(k).x.Real(), 110) << c.what;
        Hold({});
        G[v::mount] = 0;
        Clear({obj::obj_physicsparent, obj::obj_semisolid, obj::obj_playerparent});
    }
}

// Going, the key takes its platform with it and, carried, frees the player's hands.
TEST_F(Key, GoingTakesThePlatform) {
    for (bool held : {true, false}) {
        CInstance* p = Holder(100);
        CInstance* k = Make("obj_key", 40, 40);
        At(k)[v::held] = held ? 1 : 0;
        At(p)[v::holding] = 1;
        const Value top = At(k)[v::mytop];
        Clear({obj::obj_key});
        EXPECT_FALSE(bi::instance_exists(top).Truthy()) << held;
        EXPECT_EQ(Num(p, v::holding), held ? 0 : 1) << held;
        Clear({obj::obj_playerparent});
    }
}
