// The fire bar: a solid hub whose fireballs, made two steps in, lie on the hub's ray one step's turn
// behind it, burn at every touch and spin with the hub's centre fire whatever the bar does.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kFireSprite = 469;

class FireBar : public HarmWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_firebar, obj::obj_firebar_ball, obj::obj_solid, obj::obj_walker_player, obj::obj_lightcontrol,
               obj::obj_light_npc});
        HarmWorld::TearDown();
    }
    // A hub in the 16-pixel cell at (96, 96), its centre at (104, 104); `setup` is its creation code.
    template <class Setup>
    static Value Hub(Setup setup) {
        const Value hub = Make(96, 96, obj::obj_firebar);
        setup(At(hub));
        return hub;
    }
    static Value Hub() {
        return Hub([](txl::Instance) {});
    }
};
}  // namespace

// Six balls 8 to 48 pixels out, made at the hub's cell in the second step; the hub's next ball
// would be 56 out; the hub stands on a solid of its own.
TEST_F(FireBar, MakesItsBallsInTheSecondStep) {
    const Value hub = Hub();
    const auto solids = All(obj::obj_solid);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(Real(At(solids[0]).x), 96);
    EXPECT_EQ(Real(At(solids[0]).y), 96);
    world.Step(1);
    EXPECT_TRUE(All(obj::obj_firebar_ball).empty());
    world.Step(1);
    const auto balls = All(obj::obj_firebar_ball);
    ASSERT_EQ(balls.size(), 6u);
    for (size_t k = 0; k < balls.size(); ++k) {
        EXPECT_EQ(Num(balls[k], v::length), 8.0 * (k + 1)) << k;
        EXPECT_EQ(Num(balls[k], v::mom), Real(hub)) << k;
    }
    EXPECT_EQ(Num(hub, v::dist), 56);
}

// The hub turns by -clockwise x myspeed in its End Step and wraps only above 360; the balls place
// themselves in their Step from the angle of the End Step before.
TEST_F(FireBar, BallsLieOneTurnBehindTheHub) {
    struct Case {
        const char* what;
        double angle, myspeed, clockwise;
        int steps;
        double hubAngle, ballAngle;
    } const cases[] = {
        {"defaults, first placing", 0, 1.5, 1, 2, -3, -1.5},
        {"defaults run below 0 unwrapped", 0, 1.5, 1, 241, -361.5, -360},
        {"set to 90: straight up", 90, 1.5, 0, 2, 90, 90},
        {"counter-clockwise wraps above 360", 0, 1.5, -1, 241, 1.5, 360},
        {"a quarter turn on", 90, 1.5, 1, 61, -1.5, 0},
    };
    for (const Case& c : cases) {
        const Value hub = Hub([&](txl::Instance h) {
            h[v::angle] = c.angle;
            h[v::myspeed] = c.myspeed;
            h[v::clockwise] = c.clockwise;
        });
        world.Step(c.steps);
        EXPECT_NEAR(Num(hub, v::angle), c.hubAngle, 1e-9) << c.what;
        const double rad = c.ballAngle * M_PI / 180;
        for (const Value& ball : All(obj::obj_firebar_ball)) {
            const double len = Num(ball, v::length);
            EXPECT_NEAR(Real(At(ball).x), 104 + len * std::cos(rad), 1e-4) << c.what << " " << len;
            EXPECT_NEAR(Real(At(ball).y), 104 - len * std::sin(rad), 1e-4) << c.what << " " << len;
        }
        Clear({obj::obj_firebar, obj::obj_firebar_ball, obj::obj_solid});
    }
}

// The hub's code runs before the balls are made: it sets their number and spacing; later changes
// to them leave the balls as they are.
TEST_F(FireBar, CreationCodeSetsTheBar) {
    const Value none = Hub([](txl::Instance h) { h[v::length] = 0; });
    world.Step(3);
    EXPECT_TRUE(All(obj::obj_firebar_ball).empty());
    EXPECT_EQ(All(obj::obj_solid).size(), 1u);
    Clear({obj::obj_firebar, obj::obj_solid});
    const Value hub = Hub([](txl::Instance h) {
        h[v::length] = 3;
        h[v::dist] = 20;
    });
    world.Step(2);
    At(hub)[v::dist] = 0;
    At(hub)[v::length] = 10;
    world.Step(2);
    std::vector<double> lengths;
    for (const Value& ball : All(obj::obj_firebar_ball)) lengths.push_back(Num(ball, v::length));
    EXPECT_EQ(lengths, (std::vector<double>{20, 28, 36}));
}

// Every ball burns a touching player every step, a falling spin jump or the mount included.
TEST_F(FireBar, BallsBurnEveryTouch) {
    struct Case {
        const char* what;
        int jumpstyle, mount;
    } const cases[] = {{"plain", 0, 0}, {"spin jump", 1, 0}, {"mount", 0, 1}};
    for (const Case& c : cases) {
        Hub([](txl::Instance h) { h[v::clockwise] = 0; });
        world.Step(2);
        // The outermost ball covers columns 148..155; the player's box, columns 152..167, only it.
        const Value p = Walker(160, 112);
        At(p).vspeed = 2;
        At(p)[v::jumpstyle] = c.jumpstyle;
        G[v::mount] = c.mount;
        world.Step(3);
        EXPECT_EQ(Hurts(p), 3) << c.what;
        EXPECT_EQ(Num(p, v::bounces), 0) << c.what;
        G[v::mount] = 0;
        Clear({obj::obj_firebar, obj::obj_firebar_ball, obj::obj_solid, obj::obj_walker_player});
    }
}

// The centre fire and every ball's fire turn by 5 x myspeed a drawing, a still bar's as well.
TEST_F(FireBar, FiresSpinWithTheHub) {
    const Value hub = Hub([](txl::Instance h) { h[v::clockwise] = 0; });
    world.Step(2);
    const double before = Num(hub, v::frame);
    Calls calls({{"draw_sprite_ext", nullptr}});
    Perform(hub, kDraw, 0);
    for (const Value& ball : All(obj::obj_firebar_ball)) Perform(ball, kDraw, 0);
    EXPECT_DOUBLE_EQ(Num(hub, v::frame), before + 7.5);
    const auto fires = calls.Of("draw_sprite_ext");
    ASSERT_EQ(fires.size(), 7u);
    EXPECT_EQ(Numbers(fires[0], 0), (std::vector<double>{kFireSprite, 0, 104, 104, 1, 1, before + 7.5, 16777215, 1}));
    for (size_t k = 1; k < fires.size(); ++k)
        EXPECT_EQ(Numbers(fires[k], 0), (std::vector<double>{kFireSprite, 0, 104 + 8.0 * k, 104, 1, 1, before + 7.5, 16777215, 1}));
}

// An ice block holding a coin melts where a ball overlaps it and lets the coin out; the bar turns on.
TEST_F(FireBar, IceMeltsOnItsBalls) {
    const Value hub = Hub([](txl::Instance h) { h[v::clockwise] = 0; });
    const Value ice = Make(144, 96, obj::obj_iceblock_coin);
    world.Step(1);
    EXPECT_TRUE(Alive(ice));
    world.Step(2);
    EXPECT_FALSE(Alive(ice));
    EXPECT_EQ(All(obj::obj_coin).size(), 1u);
    EXPECT_EQ(All(obj::obj_firebar_ball).size(), 6u);
    EXPECT_TRUE(Alive(hub));
    Clear({obj::obj_coin, obj::obj_smoke, obj::obj_slippery});
}

// Each ball gets an orange light only where the level has a lighting controller.
TEST_F(FireBar, BallsAreLitOnlyWithLighting) {
    for (bool lighting : {true, false}) {
        if (lighting) Make(0, 0, obj::obj_lightcontrol);
        Hub();
        world.Step(2);
        const auto lights = All(obj::obj_light_npc);
        const auto balls = All(obj::obj_firebar_ball);
        ASSERT_EQ(lights.size(), lighting ? balls.size() : 0u) << lighting;
        for (size_t k = 0; k < lights.size(); ++k) {
            EXPECT_EQ(Num(lights[k], v::target), Real(balls[k]));
            EXPECT_EQ(Num(lights[k], v::radius), 16);
            EXPECT_EQ(Real(At(lights[k]).image_blend), 248 + 144 * 256 + 32 * 65536);
        }
        Clear({obj::obj_firebar, obj::obj_firebar_ball, obj::obj_solid, obj::obj_lightcontrol, obj::obj_light_npc});
    }
}
