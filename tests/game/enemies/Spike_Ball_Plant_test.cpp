// The spike-ball blowing plant: its walk toward the first player and its re-aim, the ball's blow
// cycle above its head at no more than 2.5 a step, the bubbles of its breath, the ball's hurt and
// bounce, the ball's corpse when the plant dies, and a plant whose ball has fallen out of the room.
#include "EnemiesWorld.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace enemies_test;

namespace {
class SpikeBallPlant : public EnemiesWorld {
protected:
    static constexpr double kPlantX = 160;
    static constexpr double kBlowSprite = 1177, kBallSprite = 1335, kBounceSound = 114;
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        Floor();
    }
    // Standing on the floor, its ball made above its head (the room's only one).
    CInstance* Plant(double x = kPlantX) { return world.Create(float(x), float(kFloor), "obj_puffspit"); }
    static CInstance* Ball() { return First(obj::obj_puffspit_ball); }
    void TearDown() override {
        Clear({obj::obj_puffspit_ball, obj::obj_puffspit_bubble});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// The ball starts 24 above the plant's top and is the plant's; the first blow starts 2 steps on.
TEST_F(SpikeBallPlant, ItMakesItsBallAndBlowsAt2Steps) {
    CInstance* plant = Plant();
    CInstance* ball = Ball();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(Value(At(plant)[v::myball]), Id(ball));
    EXPECT_EQ(Value(At(ball)[v::parent]), Id(plant));
    EXPECT_EQ(Real(At(ball).x), kPlantX);
    EXPECT_EQ(Real(At(ball).y), Real(At(plant).bbox_top) - 24);
    world.Step(1);
    EXPECT_FALSE(Value(At(plant)[v::ready]).Truthy());
    world.Step(1);
    EXPECT_TRUE(Value(At(plant)[v::ready]).Truthy());
}

// Two steps in it walks at 0.5 toward the first player, right when level, left with none; a plant
// already moving keeps its speed until the re-aim, which sets 0.5 toward the player. The re-aim,
// set by the alarm-10 set-up, counts its first step at once (the runner's rule), so it comes at 61.
TEST_F(SpikeBallPlant, ItWalksTowardTheFirstPlayer) {
    struct Case {
        std::vector<double> players;  // x offsets, first created first
        double hspeed;
    } cases[] = {{{}, -0.5}, {{0}, 0.5}, {{40}, 0.5}, {{-40}, -0.5}, {{-40, 40}, -0.5}, {{40, -40}, 0.5}};
    for (const Case& c : cases) {
        for (double dx : c.players) Player(kPlantX + dx, kFloor);
        CInstance* plant = Plant();
        world.Step(1);
        EXPECT_EQ(Real(At(plant).hspeed), 0);
        world.Step(1);
        EXPECT_EQ(Real(At(plant).hspeed), c.hspeed) << c.players.size();
        EXPECT_EQ(Var(plant, v::xscale), c.hspeed > 0 ? 1 : -1);
        ClearAll();
        Clear({obj::obj_puffspit_ball, obj::obj_puffspit_bubble});
    }
    Player(kPlantX + 100, kFloor);
    CInstance* plant = Plant();
    At(plant).hspeed = -0.25;
    world.Step(60);
    EXPECT_FLOAT_EQ(Real(At(plant).hspeed), -0.25);
    world.Step(1);
    EXPECT_EQ(Real(At(plant).hspeed), 0.5);
    EXPECT_GE(Real(At(plant).alarm[11]), 60);
    EXPECT_LT(Real(At(plant).alarm[11]), 120);
}

// Blown, the ball climbs past the blow line 128 above the plant's top, turns, falls back to its
// breath and bobs; it never moves faster than 2.5, stays over the plant, and the plant rests 120
// steps once it is back before blowing again. The plant shows blowing while the ball rises.
TEST_F(SpikeBallPlant, TheBallIsBlownHighAndCaughtAgain) {
    CInstance* plant = Plant();
    CInstance* ball = Ball();
    double fastest = 0, highestAboveTop = 0, widest = 0;
    int blows = 0, rests = 0;
    bool wasReady = false;
    for (int frame = 1; frame <= 600; ++frame) {
        world.Step(1);
        const double top = Real(At(plant).bbox_top);
        fastest = std::max(fastest, std::fabs(Real(At(ball).vspeed)));
        highestAboveTop = std::max(highestAboveTop, top - Real(At(ball).y));
        widest = std::max(widest, std::fabs(Real(At(ball).x) - Real(At(plant).x)));
        const bool ready = Value(At(plant)[v::ready]).Truthy();
        blows += ready && !wasReady;
        if (wasReady && !ready) {  // the ball turned above the blow line
            EXPECT_TRUE(Value(At(ball)[v::blown]).Truthy()) << frame;
            EXPECT_GT(Real(At(ball).vspeed), 0) << frame;
            EXPECT_LT(Real(At(ball).y), top - 128) << frame;
        }
        if (Real(At(plant).alarm[0]) == 120) ++rests;
        wasReady = ready;
    }
    EXPECT_LE(fastest, 2.5 + 1e-5);
    EXPECT_GT(highestAboveTop, 128);
    EXPECT_LE(widest, 0.5);
    EXPECT_GE(blows, 2);
    EXPECT_GE(rests, 1);
}

// The begin step picks the plant's sprite by the ball: blowing while it rises, resting while it
// falls, unchanged while it stands still.
TEST_F(SpikeBallPlant, ItsSpriteFollowsTheBall) {
    struct Case {
        double ballVspeed, before, after;
    } cases[] = {{-1, 1178, 1177}, {1, 1177, 1178}, {0, 1177, 1177}, {0, 1178, 1178}};
    for (const Case& c : cases) {
        CInstance* plant = Plant();
        At(plant).sprite_index = c.before;
        At(Ball()).vspeed = c.ballVspeed;
        Perform(plant, kStep, kBeginStep);
        EXPECT_EQ(Real(At(plant).sprite_index), c.after) << c.ballVspeed;
        ClearAll();
        Clear({obj::obj_puffspit_ball});
    }
}

// Bubbles come every 4 steps while it blows, sway within 6 of it and vanish
// 16 below the ball; a dead plant's bubbles go at their next step.
TEST_F(SpikeBallPlant, ItsBubblesRiseAndVanishBelowTheBall) {
    CInstance* plant = Plant();
    CInstance* ball = Ball();
    std::set<double> made;
    for (int frame = 1; frame <= 300; ++frame) {
        world.Step(1);
        for (CInstance* bubble : All(obj::obj_puffspit_bubble)) {
            made.insert(Id(bubble).Real());
            // It follows the plant as the plant stood at its step: within 6 and the plant's walk.
            EXPECT_GE(Real(At(bubble).y), Real(At(ball).yprevious) + 16) << frame;
            EXPECT_LE(std::fabs(Real(At(bubble).x) - Real(At(plant).x)), 6.5 + 1e-4) << frame;
            EXPECT_EQ(Real(At(bubble).image_index), 1);
        }
    }
    EXPECT_GT(made.size(), 5u);
    world.Step(4 - (300 % 4));
    ASSERT_FALSE(All(obj::obj_puffspit_bubble).empty());
    Perform(plant, kOther, kKilled);
    world.Step(1);
    EXPECT_TRUE(All(obj::obj_puffspit_bubble).empty());
}

// Deactivated, the ball comes back at its plant's begin step, and the plant at its ball's step.
TEST_F(SpikeBallPlant, ThePlantAndItsBallKeepEachOtherActive) {
    CInstance* plant = Plant();
    CInstance* ball = Ball();
    const Value plantId = Id(plant), ballId = Id(ball);
    bi::instance_deactivate_object(ballId);
    ASSERT_FALSE(Exists(ballId));
    Perform(plant, kStep, kBeginStep);
    EXPECT_TRUE(Exists(ballId));
    bi::instance_deactivate_object(plantId);
    ASSERT_FALSE(Exists(plantId));
    Perform(ball, kStep, 0);
    EXPECT_TRUE(Exists(plantId));
    EXPECT_TRUE(Exists(ballId));
}

// Landing on the ball spinning or mounted bounces with the spin sound and thump; any other
// landing from above does nothing that step; from the side or below it hurts, spinning or not.
// From above counts by the ball's own speed.
TEST_F(SpikeBallPlant, TheBallHurtsButASpinOrAMountBouncesOffItsTop) {
    struct Case {
        double ballVspeed, below;  // the player's bottom row, below the ball's top row
        double jumpstyle, mount;
        double hurts, bounces;
    } cases[] = {
        {0, 3, 1, 0, 0, 1},  {0, 3, 0, 1, 0, 1},  {0, 3, 0, 0, 0, 0},  {0, 5, 1, 0, 1, 0},
        {0, 10, 0, 1, 1, 0}, {-2, 6, 1, 0, 0, 1}, {-2, 7, 0, 0, 1, 0}, {2, 2, 1, 0, 0, 1},
        {2, 3, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CInstance* plant = Plant();
        At(plant).alarm[0] = -1;
        CInstance* ball = Ball();
        At(ball).vspeed = c.ballVspeed;
        const double top = Real(At(ball).bbox_top);
        CInstance* player = Player(kPlantX, top + c.below + 1);
        ASSERT_EQ(Real(At(player).bbox_bottom), top + c.below);
        At(player)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        Sounds sounds;
        Run(ball, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), c.hurts) << c.ballVspeed << " " << c.below << " " << c.jumpstyle << c.mount;
        EXPECT_EQ(Var(player, v::bounces), c.bounces) << c.ballVspeed << " " << c.below;
        EXPECT_EQ(sounds.Of(kBounceSound), c.bounces);
        EXPECT_EQ(All(obj::obj_spinthump).size(), size_t(c.bounces));
        if (c.bounces) {
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).x), kPlantX);
            EXPECT_EQ(Real(At(First(obj::obj_spinthump)).y), top + c.below);
        }
        G[v::mount] = 0;
        ClearAll();
        Clear({obj::obj_puffspit_ball});
    }
}

// Killed, the plant puffs away and its ball falls as a corpse 8 below it, with its speed.
TEST_F(SpikeBallPlant, KilledItsBallFallsAsACorpse) {
    CInstance* plant = Plant();
    world.Step(20);
    CInstance* ball = Ball();
    const double x = Real(At(ball).x), y = Real(At(ball).y), vspeed = Real(At(ball).vspeed);
    ASSERT_NE(vspeed, 0);
    Perform(plant, kOther, kKilled);
    EXPECT_TRUE(All(obj::obj_puffspit_ball).empty());
    EXPECT_TRUE(All(obj::obj_puffspit).empty());
    EXPECT_EQ(SmokeSprites(), std::vector<double>{kPuff});
    const std::vector<CInstance*> corpses = All(obj::obj_enemy_dead);
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_EQ(Real(At(corpses[0]).sprite_index), kBallSprite);
    EXPECT_EQ(Real(At(corpses[0]).x), x);
    EXPECT_EQ(Real(At(corpses[0]).y), y + 8);
    EXPECT_EQ(Real(At(corpses[0]).image_xscale), 1);
    EXPECT_FLOAT_EQ(Real(At(corpses[0]).vspeed), vspeed);
}

// A ball that falls more than 32 below the room goes without a corpse; its plant then stays idle
// and the bubbles it still makes vanish at their first step, with no error. A ball without its
// plant goes too.
TEST_F(SpikeBallPlant, WithoutItsBallThePlantStaysIdle) {
    CInstance* plant = Plant();
    CInstance* ball = Ball();
    At(ball).y = float(txl::BuiltinGlobal(v::room_height).Real() + 40);
    world.Step(1);
    EXPECT_TRUE(All(obj::obj_puffspit_ball).empty());
    EXPECT_TRUE(All(obj::obj_enemy_dead).empty());
    At(plant).sprite_index = kBlowSprite;
    size_t mostBubbles = 0;
    for (int frame = 0; frame < 200; ++frame) {
        world.Step(1);
        mostBubbles = std::max(mostBubbles, All(obj::obj_puffspit_bubble).size());
    }
    EXPECT_FALSE(Value(At(plant)[v::ready]).Truthy());
    EXPECT_LE(mostBubbles, 1u);
    EXPECT_EQ(Real(At(plant).sprite_index), kBlowSprite);
    Perform(plant, kOther, kKilled);
    EXPECT_TRUE(All(obj::obj_puffspit).empty());

    CInstance* orphan = world.Create(100, 100, "obj_puffspit_ball");
    const Value id = Id(orphan);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
}

// The plant a pixel low at a whole-pixel x by its facing; the ball at its own spin, 9 below.
TEST_F(SpikeBallPlant, TheyDrawAsTheyStand) {
    CInstance* plant = Plant();
    At(plant).x = 160.6f;
    At(plant)[v::xscale] = -1;
    CInstance* ball = Ball();
    At(ball).x = 100.4f;
    At(ball).y = 80.6f;
    At(ball)[v::angle] = 36;
    const auto body = Drawn(plant);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0][2].Real(), 161);
    EXPECT_EQ(body[0][3].Real(), kFloor + 1);
    EXPECT_EQ(body[0][4].Real(), -1);
    const auto drawn = Drawn(ball);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0][0].Real(), kBallSprite);
    EXPECT_EQ(drawn[0][1].Real(), 0);
    EXPECT_EQ(drawn[0][2].Real(), 100);
    EXPECT_EQ(drawn[0][3].Real(), 90);
    EXPECT_EQ(drawn[0][6].Real(), 36);
}
