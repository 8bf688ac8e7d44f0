// The football: its bounces run low, low, high (halved in water) from its first landing, the frame
// switching on each; it goes the first step it lies more than 16 pixels outside the view.
#include "WalkerWorld.h"

#include <vector>

using namespace walkers_test;

namespace {
class Football : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        View();
    }
};
}  // namespace

TEST_F(Football, ItBouncesLowLowHigh) {
    struct Case {
        bool water;
        std::vector<double> bounces;
    } cases[] = {{false, {-4, -4, -6, -4, -4, -6}}, {true, {-2, -2, -3, -2, -2, -3}}};
    for (const Case& c : cases) {
        Floor();
        if (c.water) Block("obj_swim", -160, 0, 640, 200);
        CInstance* ball = Walker(100, 150, "obj_football");
        const Value id = Id(ball);
        std::vector<double> bounces, frames;
        double counter = Var(ball, v::jumping);
        for (int frame = 0; frame < 1200 && bounces.size() < c.bounces.size(); ++frame) {
            world.Step(1);
            ASSERT_TRUE(Exists(id)) << frame;
            if (Var(ball, v::jumping) != counter) {
                counter = Var(ball, v::jumping);
                bounces.push_back(Real(At(ball).vspeed));
                frames.push_back(Real(At(ball).image_index));
            }
        }
        EXPECT_EQ(bounces, c.bounces) << c.water;
        EXPECT_EQ(frames, (std::vector<double>{1, 0, 1, 0, 1, 0})) << c.water;
        ClearAll();
    }
}

// The view is 320 by 240 at the origin.
TEST_F(Football, ItGoesMoreThanSixteenPixelsOutsideTheView) {
    struct Case {
        double x, y;
        bool gone;
    } cases[] = {{-16, 100, false}, {-17, 100, true}, {336, 100, false}, {337, 100, true},
                 {100, -17, true},   {100, 256, false}, {100, 258, true}};
    for (const Case& c : cases) {
        CInstance* ball = Walker(c.x, c.y, "obj_football");
        const Value id = Id(ball);
        At(ball).gravity = 0.2;  // in the air: no bounce this step
        Perform(ball, kStep, 0);
        EXPECT_EQ(!Exists(id), c.gone) << c.x << "," << c.y;
        ClearAll();
    }
}
