// What the line motors and the seesaw plank draw: the rope's pieces under the motor, every motor
// unscaled and opaque, the plank turned and its pivot only when no motor carries it.
#include "PlatformsWorld.h"

#include <vector>

using namespace platforms_test;
using richtext_test::Calls;

namespace {
constexpr int kPieceSprite = 1238;

class MotorDrawing : public PlatformsWorld {};
}  // namespace

// Four pieces 16 apart from y + 14 at x + 8, the last one the rope's end, before the motor; from
// the first frame on, before the rope can be climbed.
TEST_F(MotorDrawing, TheRopeHangsUnderItsMotor) {
    const Value m = Make(100, 100, obj::obj_movingrope);
    Calls calls({{"draw_sprite", nullptr}, {"draw_sprite_ext", nullptr}});
    Perform(m, kDraw, 0);
    struct Piece {
        double frame, y;
    } const pieces[] = {{0, 114}, {0, 130}, {0, 146}, {1, 162}};
    const auto drawn = calls.Of("draw_sprite");
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i][0].Real(), kPieceSprite) << i;
        EXPECT_EQ(drawn[i][1].Real(), pieces[i].frame) << i;
        EXPECT_EQ(drawn[i][2].Real(), 108) << i;
        EXPECT_EQ(drawn[i][3].Real(), pieces[i].y) << i;
    }
    ASSERT_EQ(calls.log.size(), 5u);
    EXPECT_EQ(calls.log.back().name, "draw_sprite_ext");  // the motor over the rope's top
}

// The rope a player climbs is where its pieces are drawn: the child's box spans the columns of
// the pieces drawn from x + 8, and the four pieces' rows.
TEST_F(MotorDrawing, TheClimbableRopeIsWhereItsPiecesAreDrawn) {
    const Value m = Make(100, 100, obj::obj_movingrope);
    world.Step(4);
    const Value rope = txl::Of(m)[v::myrope];
    ASSERT_TRUE(bi::instance_exists(rope).Truthy());
    const double x = txl::Of(m).x.Real(), y = txl::Of(m).y.Real();
    const double left = x + 8 - bi::sprite_get_xoffset(kPieceSprite).Real();
    const double right = left + bi::sprite_get_width(kPieceSprite).Real() - 1;
    EXPECT_EQ(txl::Of(rope).bbox_left.Real(), left);
    EXPECT_EQ(txl::Of(rope).bbox_right.Real(), right);
    EXPECT_EQ(txl::Of(rope).bbox_top.Real(), y + 14);
    EXPECT_EQ(txl::Of(rope).bbox_bottom.Real(), y + 14 + 4 * 16 - 1);
}

// A mirrored, turned or faded motor is drawn as it stands: scale 1, angle 0, alpha 1, its blend.
TEST_F(MotorDrawing, EveryMotorDrawsUnscaledAndOpaque) {
    for (int object : {obj::obj_movingrope, obj::obj_movingsaw, obj::obj_movingseesaw}) {
        txl::Instance m = At(Make(100, 100, object));
        m.image_xscale = -1;
        m.image_angle = 30;
        m.image_alpha = 0.5;
        m.image_blend = 255;
        Calls calls({{"draw_sprite_ext", nullptr}});
        Perform(Value(m.id), kDraw, 0);
        const auto drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 1u) << object;
        const std::vector<double> expected = {Real(m.sprite_index), -1, 100, 100, 1, 1, 0, 255, 1};
        std::vector<double> got;
        for (const Value& a : drawn[0]) got.push_back(a.Real());
        EXPECT_EQ(got, expected) << object;
        Clear({object});
    }
}

// The plank turned by its tilt; its pivot 4 under the origin, unturned, unless a motor is there.
TEST_F(MotorDrawing, ThePlankShowsItsPivotOnlyWithoutAMotor) {
    for (bool onMotor : {false, true}) {
        if (onMotor) Make(100, 100, obj::obj_movingseesaw);
        const Value s = Make(100, 100, obj::obj_platform_seesaw);
        At(s).image_angle = -20;
        Calls calls({{"draw_sprite_ext", nullptr}});
        Perform(s, kDraw, 0);
        const auto drawn = calls.Of("draw_sprite_ext");
        ASSERT_EQ(drawn.size(), onMotor ? 1u : 2u) << onMotor;
        EXPECT_EQ(drawn[0][1].Real(), 0) << onMotor;
        EXPECT_EQ(drawn[0][6].Real(), -20) << onMotor;
        if (!onMotor) {
            EXPECT_EQ(drawn[1][1].Real(), 1);
            EXPECT_EQ(drawn[1][3].Real(), 104);
            EXPECT_EQ(drawn[1][6].Real(), 0);
        }
        Clear({obj::obj_platform_seesaw, obj::obj_movingseesaw});
    }
}
