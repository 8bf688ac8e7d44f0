// The spike-ball plant in a pipe: it never walks; its frame, held still, follows its ball (frame 1
// and bubbles while the ball rises, frame 0 while it falls); its ball falls as a corpse when it dies.
#include "EnemiesWorld.h"

#include <set>

using namespace enemies_test;

namespace {
class PipeSpikeBallPlant : public EnemiesWorld {
protected:
    static constexpr double kPipePlantX = 160;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        Floor();
    }
    void TearDown() override {
        Clear({obj::obj_puffspit_ball, obj::obj_puffspit_bubble});
        EnemiesWorld::TearDown();
    }
    CInstance* Plant() { return world.Create(float(kPipePlantX), float(kFloor), "obj_puffspit_pipe"); }
    static CInstance* Ball() { return First(obj::obj_puffspit_ball); }
};
}  // namespace

// With a player on either side or none it stays where it is, facing right, through its blows.
TEST_F(PipeSpikeBallPlant, ItNeverWalks) {
    for (double offset : {-60.0, 60.0}) {
        Floor();
        Player(kPipePlantX + offset);
        CInstance* plant = Plant();
        for (int frame = 0; frame < 300; ++frame) {
            world.Step(1);
            ASSERT_EQ(Real(At(plant).x), kPipePlantX) << offset << " " << frame;
            ASSERT_EQ(Real(At(plant).hspeed), 0) << offset << " " << frame;
        }
        EXPECT_EQ(Var(plant, v::xscale), 1);
        ClearAll();
        Clear({obj::obj_puffspit_ball, obj::obj_puffspit_bubble});
    }
}

// Its begin step holds the frame still and sets it by the ball's way: up 1, down 0, still as it was.
TEST_F(PipeSpikeBallPlant, ItsFrameFollowsTheBall) {
    struct Case {
        double frame, ballVspeed, frameAfter;
    } cases[] = {{0, -1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        CInstance* plant = Plant();
        const double sprite = Real(At(plant).sprite_index);
        At(plant).image_index = float(c.frame);
        At(plant).image_speed = 0.5;
        At(Ball()).vspeed = float(c.ballVspeed);
        Perform(plant, kStep, kBeginStep);
        EXPECT_EQ(Real(At(plant).image_index), c.frameAfter) << c.frame << " " << c.ballVspeed;
        EXPECT_EQ(Real(At(plant).image_speed), 0);
        EXPECT_EQ(Real(At(plant).sprite_index), sprite);
        ClearAll();
        Clear({obj::obj_puffspit_ball, obj::obj_puffspit_bubble});
    }
}

// Driven by the room: bubbles come only while it shows frame 1, the first 2 steps in, and the
// sprite stays its own.
TEST_F(PipeSpikeBallPlant, ItPuffsBubblesOnlyWhileBlowing) {
    CInstance* plant = Plant();
    const double sprite = Real(At(plant).sprite_index);
    std::set<double> bubbles;
    int blowingSteps = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        const double frameBefore = Real(At(plant).image_index);
        world.Step(1);
        blowingSteps += Real(At(plant).image_index) == 1;
        for (CInstance* bubble : All(obj::obj_puffspit_bubble))
            if (bubbles.insert(Id(bubble).Real()).second)
                EXPECT_TRUE(frameBefore == 1 || Real(At(plant).image_index) == 1) << frame;
        EXPECT_EQ(Real(At(plant).sprite_index), sprite) << frame;
    }
    EXPECT_GT(blowingSteps, 0);
    EXPECT_GT(bubbles.size(), 3u);
}

// Killed: a puff where it stood, and its ball falls as a corpse.
TEST_F(PipeSpikeBallPlant, KilledItsBallFallsAsACorpse) {
    CInstance* plant = Plant();
    const Value ball = Id(Ball());
    Perform(plant, kOther, kKilled);
    EXPECT_TRUE(All(obj::obj_puffspit_pipe).empty());
    EXPECT_EQ(SmokeSprites(), std::vector<double>{kPuff});
    EXPECT_FALSE(Exists(ball));
    EXPECT_EQ(All(obj::obj_enemy_dead).size(), 1u);
}
