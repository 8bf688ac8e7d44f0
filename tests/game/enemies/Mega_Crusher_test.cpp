// The mega crusher: it watches the first player, lands with a plain crash, a big shake and its own
// dust, stuns every player unless the first flies with the cape, and never shows the rare face.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {

class MegaCrusher : public EnemiesWorld {
protected:
    static constexpr int kWaiting = 0, kFalling = 1, kLanded = 2, kRising = 3;
    static constexpr double kCrash = 41, kDust = 1314, kCapeFlight = 2;
    // 48 x 48 about its centre: columns x-24..x+23, rows y-24..y+23.
    CInstance* Mega(double x = 100, double y = 100) { return world.Create(float(x), float(y), "obj_slabbo_mega"); }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    void StepUntilLanded(CInstance* c) {
        for (int k = 0; k < 200 && Ready(c) != kLanded; ++k) world.Step(1);
    }
};
}  // namespace

// Only the first player's place sets it off, however near another stands.
TEST_F(MegaCrusher, TheFirstPlayerSetsItOff) {
    struct Case {
        double firstX, secondX;
        bool drops;
    } cases[] = {{100, 400, true}, {400, 100, false}, {76 - 32, 100, false}, {76 - 31, 400, true}};
    for (const Case& c : cases) {
        Floor();
        Player(c.firstX);
        Player(c.secondX);
        CInstance* mega = Mega();
        world.Step(1);
        EXPECT_EQ(Ready(mega), c.drops ? kFalling : kWaiting) << c.firstX << "," << c.secondX;
        ClearAll();
    }
}

// The landing: the plain crash, shake 25, dust 1314 at its bottom corners, and every player's
// stun set to 60 (not added), unless the first player flies with the cape.
TEST_F(MegaCrusher, ItsLandingStunsEveryPlayerUnlessTheFirstFlies) {
    struct Case {
        double firstState, secondState;
        bool stuns;
    } cases[] = {{0, 0, true}, {0, kCapeFlight, true}, {kCapeFlight, 0, false}};
    for (const Case& c : cases) {
        Floor();
        CInstance* first = Player(100);
        CInstance* second = Player(400);
        At(first)[v::state] = c.firstState;
        At(second)[v::state] = c.secondState;
        At(first)[v::stun] = 0;
        At(second)[v::stun] = 30;  // already stunned by another
        CInstance* mega = Mega();
        Sounds sounds;
        G[v::vibcontrol] = -1;
        StepUntilLanded(mega);
        ASSERT_EQ(Ready(mega), kLanded) << c.firstState;
        EXPECT_EQ(Real(At(mega).bbox_bottom), kFloor - 1);
        EXPECT_EQ(sounds.Of(kCrash), 1) << c.firstState;
        EXPECT_TRUE(sounds.Placed().empty()) << c.firstState;
        EXPECT_EQ(Value(G[v::vibcontrol]).Real(), 25) << c.firstState;
        EXPECT_EQ(Var(first, v::stun), c.stuns ? 60 : 0) << c.firstState;
        EXPECT_EQ(Var(second, v::stun), c.stuns ? 60 : 30) << c.firstState;
        const auto smokes = All(obj::obj_smoke);
        ASSERT_EQ(smokes.size(), 2u);
        EXPECT_EQ(Real(At(smokes[0]).x), 76);
        EXPECT_EQ(Real(At(smokes[1]).x), 123);
        for (CInstance* s : smokes) EXPECT_EQ(Real(At(s).sprite_index), kDust);
        ClearAll();
    }
}

// A touch while it falls marks the drop as the crusher's does, but the face stays angry; home
// again it keeps the mark.
TEST_F(MegaCrusher, ItNeverShowsTheRareFace) {
    Player(100, 30);
    CInstance* mega = Mega();
    At(mega)[v::owo] = 2;
    for (int ready : {kFalling, kLanded}) {
        At(mega)[v::ready] = ready;
        Perform(mega, kStep, 2);
        EXPECT_EQ(Real(At(mega).image_index), 2) << ready;
    }
    At(mega)[v::ready] = kRising;
    At(mega).y = 100.5f;
    Perform(mega, kStep, 0);
    EXPECT_EQ(Ready(mega), kWaiting);
    EXPECT_EQ(Real(At(mega).y), 100);
    EXPECT_EQ(Var(mega, v::owo), 2);
}
