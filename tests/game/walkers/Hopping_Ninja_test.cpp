// The hopping ninjas: the four-hop cycle (halved in water), the plain ninja's rest between hops, the
// red one's hop on the player's Jump press, and their facing.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
constexpr int kNinjaJumpKey = 90;
const char* const kNinjas[] = {"obj_hopnik", "obj_hopnik_red"};

class HoppingNinja : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        G[v::key][4] = kNinjaJumpKey;
    }
    // Steps until the ninja's hop state changes (at most `most` steps); the steps taken.
    int StepUntilState(CInstance* ninja, double state, int most) {
        for (int steps = 1; steps <= most; ++steps) {
            world.Step(1);
            if (Var(ninja, v::jumping) == state) return steps;
        }
        return -1;
    }
    // The speed a hop started with: the step's motion has added one step of gravity to it.
    static double HopSpeed(CInstance* ninja) { return Real(At(ninja).vspeed) - Real(At(ninja).gravity); }
};
}  // namespace

// Standing on the floor, the first five hops start at -3.5, -3.5, -4.5, -5.5, -3.5, a pixel up, on
// the rising frame; in water at half that. The plain ninja hops on its own; the red one at a press.
TEST_F(HoppingNinja, TheHopCycle) {
    struct Case {
        const char* ninja;
        bool water;
        std::vector<double> speeds;
    } cases[] = {
        {"obj_hopnik", false, {-3.5, -3.5, -4.5, -5.5, -3.5}},
        {"obj_hopnik", true, {-1.75, -1.75, -2.25, -2.75, -1.75}},
        {"obj_hopnik_red", false, {-3.5, -3.5, -4.5, -5.5, -3.5}},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.ninja) + (c.water ? " water" : "");
        Floor();
        if (c.water) Block("obj_swim", 0, 100, 320, 100);
        CInstance* n = Walker(160, kFloor, c.ninja);
        std::vector<double> speeds;
        for (size_t hop = 0; hop < c.speeds.size(); ++hop) {
            if (hop > 0 && std::string(c.ninja) == "obj_hopnik_red") Press(kNinjaJumpKey, true);
            ASSERT_GT(StepUntilState(n, 1, 200), 0) << label << " hop " << hop;
            Press(kNinjaJumpKey, false);
            speeds.push_back(HopSpeed(n));
            EXPECT_EQ(Real(At(n).image_index), 1) << label;
            EXPECT_EQ(Var(n, v::jump), double((hop + 1) % 4)) << label;
            ASSERT_GT(StepUntilState(n, 2, 100), 0) << label;
            EXPECT_EQ(Real(At(n).image_index), 0) << label;
            ASSERT_GT(StepUntilState(n, 0, 200), 0) << label;
        }
        for (size_t k = 0; k < speeds.size(); ++k) EXPECT_NEAR(speeds[k], c.speeds[k], 1e-4) << label << " hop " << k;
        EXPECT_EQ(Real(At(n).x), 160) << label;  // it never walks
        ClearAll();
    }
}

// The plain ninja's next hop comes 60 to 119 steps after the step it lands in, at random; its
// first as many steps after it is made.
TEST_F(HoppingNinja, ThePlainOneRestsBetweenHops) {
    Floor();
    std::vector<int> rests;
    for (int ninja = 0; ninja < 6; ++ninja) {
        CInstance* n = Walker(40 + 40 * ninja, kFloor, "obj_hopnik");
        rests.push_back(StepUntilState(n, 1, 200));
        ASSERT_GT(StepUntilState(n, 0, 200), 0);
        rests.push_back(StepUntilState(n, 1, 200));
        bi::instance_destroy(Id(n));
    }
    bool differ = false;
    for (int rest : rests) {
        EXPECT_GE(rest, 60);
        EXPECT_LE(rest, 119);
        differ = differ || rest != rests.front();
    }
    EXPECT_TRUE(differ);
}

// The red ninja, standing, hops at the step after a Jump press; a press in the air does nothing, a
// press in the step it lands counts, and a key held down gives one hop only.
TEST_F(HoppingNinja, TheRedOneHopsWithThePlayer) {
    Floor();
    CInstance* n = Walker(160, kFloor, "obj_hopnik_red");
    // Its one timed hop, then it stands for good.
    ASSERT_GT(StepUntilState(n, 1, 130), 0);
    ASSERT_GT(StepUntilState(n, 0, 100), 0);
    EXPECT_EQ(StepUntilState(n, 1, 300), -1);

    Press(kNinjaJumpKey, true);
    world.Step(1);
    EXPECT_EQ(Var(n, v::jumping), 0);
    world.Step(1);
    EXPECT_EQ(Var(n, v::jumping), 1);
    // Held all the way through the hop and the landing: no second hop.
    ASSERT_GT(StepUntilState(n, 0, 100), 0);
    EXPECT_EQ(StepUntilState(n, 1, 60), -1);
    Press(kNinjaJumpKey, false);
    world.Step(1);

    // Pressed in the air: nothing; pressed in the landing step: the next step hops.
    Press(kNinjaJumpKey, true);
    world.Step(1);
    Press(kNinjaJumpKey, false);
    ASSERT_GT(StepUntilState(n, 1, 3), 0);
    ASSERT_GT(StepUntilState(n, 2, 100), 0);
    Press(kNinjaJumpKey, true);
    world.Step(1);
    Press(kNinjaJumpKey, false);
    world.Step(1);
    EXPECT_EQ(Var(n, v::jumping), 2);
    int landing = 0;
    while (Var(n, v::jumping) != 0 && landing < 100) {
        ++landing;
        if (Real(At(n).y) >= kFloor - 4 && Real(At(n).vspeed) > 0) Press(kNinjaJumpKey, true);
        world.Step(1);
        Press(kNinjaJumpKey, false);
    }
    ASSERT_EQ(Var(n, v::jumping), 0);
    world.Step(1);
    EXPECT_EQ(Var(n, v::jumping), 1);
}

// Both face the player, right when level with it; left with no player.
TEST_F(HoppingNinja, TheyFaceThePlayer) {
    struct Case {
        bool player;
        double playerX;
        double xscale;
    } cases[] = {{false, 0, -1}, {true, 80, -1}, {true, 160, 1}, {true, 240, 1}, {true, 159.9, -1}};
    for (const char* ninja : kNinjas)
        for (const Case& c : cases) {
            Floor();
            if (c.player) Player(c.playerX, 100);
            CInstance* n = Walker(160, kFloor, ninja);
            At(n)[v::xscale] = -c.xscale;
            world.Step(1);
            EXPECT_EQ(Var(n, v::xscale), c.xscale) << ninja << " " << c.player << " " << c.playerX;
            ClearAll();
        }
}
