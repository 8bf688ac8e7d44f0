// The ball 'n' chain: its pivot moves 8 up and left and turns its pieces about the point 8 right of
// and below where it was placed; links every 16 pixels, the ball 8 beyond; only the ball touches.
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
class BallnChain : public HarmWorld {
protected:
    void TearDown() override {
        G[v::mount] = 0;
        Clear({obj::obj_ballnchain, obj::obj_ballnchain_chain, obj::obj_ballnchain_ball, obj::obj_walker_player,
               obj::obj_smoke});
        HarmWorld::TearDown();
    }
    // Placed at (100, 100), standing at angle 0 after `setup`, its creation code.
    template <class Setup>
    static Value Pivot(Setup setup) {
        const Value pivot = Make(100, 100, obj::obj_ballnchain);
        At(pivot)[v::clockwise] = 0;
        setup(At(pivot));
        return pivot;
    }
};
}  // namespace

TEST_F(BallnChain, PiecesLieAlongTheChainFromTheCentre) {
    struct Case {
        int length;
        std::vector<double> links;
        double ball;
    } const cases[] = {{2, {16, 32}, 56}, {0, {}, 24}, {4, {16, 32, 48, 64}, 88}};
    for (const Case& c : cases) {
        const Value pivot = Pivot([&](txl::Instance p) { p[v::length] = c.length; });
        EXPECT_EQ(Real(At(pivot).x), 92);
        EXPECT_EQ(Real(At(pivot).y), 92);
        world.Step(1);
        EXPECT_TRUE(All(obj::obj_ballnchain_ball).empty()) << c.length;
        world.Step(1);
        std::vector<double> links;
        for (const Value& link : All(obj::obj_ballnchain_chain)) {
            links.push_back(Num(link, v::length));
            EXPECT_EQ(Real(At(link).x), 108 + Num(link, v::length)) << c.length;
            EXPECT_EQ(Real(At(link).y), 108) << c.length;
            EXPECT_EQ(Real(At(link).image_index), 1) << c.length;
        }
        EXPECT_EQ(links, c.links);
        const auto balls = All(obj::obj_ballnchain_ball);
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(Num(balls[0], v::length), c.ball);
        EXPECT_EQ(Real(At(balls[0]).x), 108 + c.ball);
        EXPECT_EQ(Real(At(balls[0]).y), 108);
        EXPECT_EQ(Real(At(balls[0]).image_index), 0);
        Clear({obj::obj_ballnchain, obj::obj_ballnchain_chain, obj::obj_ballnchain_ball});
    }
}

// It turns as the fire bar does, clockwise on screen for clockwise 1, its pieces a step behind.
TEST_F(BallnChain, TurnsAboutTheCentreOneStepBehind) {
    struct Row {
        int step;
        double pivotAngle, ballX, ballY;
    } const rows[] = {{2, -12, 108 + 56 * 0.9945219, 108 + 56 * 0.1045285}, {16, -96, 108, 164}};
    const Value pivot = Pivot([](txl::Instance p) {
        p[v::clockwise] = 1;
        p[v::myspeed] = 6;
    });
    int at = 0;
    for (const Row& r : rows) {
        world.Step(r.step - at);
        at = r.step;
        EXPECT_NEAR(Num(pivot, v::angle), r.pivotAngle, 1e-9) << r.step;
        const Value ball = All(obj::obj_ballnchain_ball)[0];
        EXPECT_NEAR(Real(At(ball).x), r.ballX, 1e-4) << r.step;
        EXPECT_NEAR(Real(At(ball).y), r.ballY, 1e-4) << r.step;
    }
}

// The links are harmless; the ball bounces a spin jump falling on its top and hurts any other touch.
TEST_F(BallnChain, OnlyTheBallTouches) {
    struct Case {
        const char* what;
        double x, feet;  // the player's middle and bottom row
        int jumpstyle;
        int hurts, bounces;
    } const cases[] = {
        {"on a link", 124, 112, 0, 0, 0},
        {"spin onto the ball", 164, 97, 1, 0, 1},
        {"plain onto the ball", 164, 97, 0, 1, 0},
        {"spin into the ball's side", 150, 112, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Pivot([](txl::Instance) {});
        world.Step(2);  // the ball about (164, 108), its top row 96
        const Value p = Walker(c.x, c.feet + 1);
        At(p).vspeed = 1;
        At(p)[v::jumpstyle] = c.jumpstyle;
        world.Step(1);
        EXPECT_EQ(Hurts(p), c.hurts) << c.what;
        EXPECT_EQ(Num(p, v::bounces), c.bounces) << c.what;
        Clear({obj::obj_ballnchain, obj::obj_ballnchain_chain, obj::obj_ballnchain_ball, obj::obj_walker_player,
               obj::obj_smoke});
        bi::audio_stop_all();
    }
}
