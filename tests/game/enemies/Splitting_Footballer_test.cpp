// The splitting footballer: the split 60 steps in, the two that jump out of it, its own charge 60
// steps later, and the stomp before the split that keeps it whole.
#include "FootballerWorld.h"

using namespace enemies_test;

namespace {
constexpr double kSplitSound = 9;

class SplittingFootballer : public FootballerWorld {
protected:
    CInstance* Splitter() { return Chuck(100, "obj_splittinchuck"); }
    static std::vector<CInstance*> Chargers() {
        std::vector<CInstance*> out;
        for (CInstance* c : All(obj::obj_charginchuck))
            if (Real(At(c).object_index) == obj::obj_charginchuck) out.push_back(c);
        return out;
    }
};
}  // namespace

// The split as Alarm 0 makes it, with or without a player: sound 9, two charging footballers at its
// spot a pixel higher, in the jumping sprite, off at -1 and +1 and up at 4 (2 swimming).
TEST_F(SplittingFootballer, TwoFootballersJumpOut) {
    struct Case {
        bool player, swimming;
        double vspeed;
    } const cases[] = {{true, false, -4}, {false, false, -4}, {true, true, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << " " << c.swimming);
        if (c.player) Player(300, kFloor);
        CInstance* chuck = Splitter();
        At(chuck)[v::swimming] = c.swimming;
        Sounds sounds;
        Perform(chuck, kAlarm, 0);
        EXPECT_EQ(sounds.Of(kSplitSound), 1);
        EXPECT_EQ(Var(chuck, v::split), 1);
        EXPECT_EQ(Real(At(chuck).alarm[10]), 60);
        const std::vector<CInstance*> out = Chargers();
        ASSERT_EQ(out.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            txl::Instance made = At(out[k]);
            EXPECT_EQ(Real(made.x), 100);
            EXPECT_EQ(Real(made.y), kFloor - 17);
            EXPECT_EQ(Real(made.sprite_index), kFootballerJumping);
            EXPECT_EQ(Real(made.hspeed), k == 0 ? -1 : 1);
            EXPECT_EQ(Real(made.vspeed), c.vspeed);
            EXPECT_EQ(Var(out[k], v::hp), 3);
        }
        ClearAll();
    }
}

// In play: it stands still 60 steps, then splits; the two run off either way, and 60 steps after
// the split it charges the player too (59 here: the alarm its alarm 0 sets counts in that step).
TEST_F(SplittingFootballer, ItSplitsThenCharges) {
    Floor();
    Player(300, kFloor);
    CInstance* chuck = Splitter();
    world.Step(59);
    EXPECT_TRUE(Chargers().empty());
    EXPECT_EQ(Real(At(chuck).y), kFloor - 16);
    world.Step(1);
    ASSERT_EQ(Chargers().size(), 2u);
    world.Step(58);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
    std::vector<double> sides;
    for (CInstance* c : Chargers()) sides.push_back(bi::sign(At(c).x - 100).Real());
    EXPECT_EQ(sides, (std::vector<double>{-1, 1}));
    world.Step(1);
    EXPECT_EQ(Var(chuck, v::lookout), 1);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).hspeed)), 1.75f);
}

// Stomped before the split: hurt, it never splits and never moves, whatever comes.
TEST_F(SplittingFootballer, StompedBeforeItNeverSplits) {
    Floor();
    CInstance* chuck = Splitter();
    world.Step(30);
    Stomp(chuck);
    EXPECT_EQ(Var(chuck, v::hp), 2);
    Player(300, kFloor);
    world.Step(200);
    EXPECT_TRUE(Chargers().empty());
    EXPECT_EQ(Var(chuck, v::split), 0);
    EXPECT_EQ(Real(At(chuck).x), 100);
    EXPECT_EQ(Real(At(chuck).sprite_index), kFootballerStunned);
}
