// The bubbles: a breath bubble popping out of the water or under a solid, a tide bubble leaving the
// view, a blown bubble stopping or rising out of the tide water, and the distortion bubble's
// following, its flight, its patch and the engine's drawing of the application surface.
#include "WaterWorld.h"

using namespace effects_test;

namespace {

constexpr int kShapeShader = 24, kShapeSprite = 274, kMapSprite = 276;

using Bubbles = WaterWorld;

bool AutoDraw() { return Display_Settings().surfaceAutoDraw; }

// A breath bubble (8 x 8, its origin in the middle) at (100, 100) tests the place of its box moved
// up to the row above it (rows 91 to 98): it pops when that place leaves the swim area or meets a
// solid, and lives on otherwise.
TEST_F(Bubbles, ABreathBubblePopsOutOfTheWaterOrUnderASolid) {
    const struct {
        const char* what;
        double swimTop, solidBottom;  // -1: none
        bool pops;
    } cases[] = {{"deep in the water", 0, -1, false},
                 {"the water's top on the moved box's last row", 98, -1, false},
                 {"the water's top below it", 99, -1, true},
                 {"no water", -1, -1, true},
                 {"a solid on the moved box's top row", 0, 91, true},
                 {"a solid just above it", 0, 90, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.swimTop >= 0) Piece(obj::obj_swim, 0, c.swimTop, 320, 240 - c.swimTop);
        if (c.solidBottom >= 0) Piece(obj::obj_solid, 0, c.solidBottom - 15, 320, 16);
        const Value bubble = Make(100, 100, obj::obj_bubble);
        EXPECT_EQ(Num(bubble, v::bbox_top), 96);
        EXPECT_EQ(Num(bubble, v::path_index), 3);
        EXPECT_FLOAT_EQ(Num(bubble, v::image_speed), 0.2f);
        world.Step(1);
        EXPECT_EQ(Alive(bubble), !c.pops);
        Clear(obj::obj_bubble);
        Clear(obj::obj_swim);
        Clear(obj::obj_solid);
    }
}

// Frames 0 and 1 play once, then the rest loop: the animation end sets frame 2, for both the breath
// bubble and the tide bubble.
TEST_F(Bubbles, AnimationEndsLoopFromTheThirdFrame) {
    for (const int object : {int(obj::obj_bubble), int(obj::obj_bubble_h)}) {
        SCOPED_TRACE(object);
        const Value bubble = Make(100, 100, object);
        Run(bubble, 7, 7);
        EXPECT_EQ(Num(bubble, v::image_index), 2);
        bi::instance_destroy(bubble);
    }
}

// A tide bubble goes once it is more than 4 px left of view 0's left edge (the view at 200).
TEST_F(Bubbles, ATideBubbleGoesMoreThanFourPixelsLeftOfTheView) {
    ViewAt(200, 0);
    const struct {
        double x;
        bool stays;
    } cases[] = {{196, true}, {195.5, false}, {150, false}, {250, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const Value bubble = Make(c.x, 100, obj::obj_bubble_h);
        EXPECT_EQ(Num(bubble, v::path_index), 2);
        const double speed = Num(bubble, v::path_speed);
        EXPECT_GE(speed, 3);
        EXPECT_LT(speed, 12);
        world.Step(1);
        EXPECT_EQ(Alive(bubble), c.stays);
        Clear(obj::obj_bubble_h);
    }
}

// A blown bubble, as the pipe starts it (speed 6, or none), with tide water whose top is at 200 or
// without: it goes in the first Step when still, at once when above the water, else when friction
// has stopped it.
TEST_F(Bubbles, ABlownBubbleGoesWhenItStopsOrLeavesTheWater) {
    const struct {
        const char* what;
        double speed, y;
        bool tides;
        int steps;
    } cases[] = {{"still", 0, 220, false, 1},
                 {"moving, no tide water", 6, 100, false, 31},
                 {"moving, in the tide water", 6, 220, true, 31},
                 {"moving, above the tide water", 6, 180, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tides) Make(0, 200, obj::obj_water_tides);
        const Value bubble = Make(100, c.y, obj::obj_bubble_blown);
        As(bubble, [&] { return bi::motion_set({0, c.speed}); });
        EXPECT_FLOAT_EQ(Num(bubble, v::friction), 0.2f);
        EXPECT_EQ(Num(bubble, v::image_speed), 0);
        const double frame = Num(bubble, v::image_index);
        EXPECT_TRUE(frame == 1 || frame == 2);
        EXPECT_EQ(StepsAlive(bubble, 100), c.steps);
        Clear(obj::obj_water_tides);
        Clear(obj::obj_bubble_blown);
    }
}

// Creating a distortion bubble switches the engine's drawing of the application surface off;
// destroying one switches it on, whatever it was.
TEST_F(Bubbles, TheDistortionBubbleOwnsTheApplicationSurfaceDrawing) {
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        bi::application_surface_draw_enable(before);
        const Value bubble = Make(100, 100, obj::obj_bubble_normal);
        EXPECT_FALSE(AutoDraw());
        bi::application_surface_draw_enable(false);
        bi::instance_destroy(bubble);
        EXPECT_TRUE(AutoDraw());
    }
}

// Alone, it flies left 125 px a step; beside an enemy bubble it takes that bubble's place less 2 and
// its frame, and the motion after the Step still adds its speed.
TEST_F(Bubbles, TheDistortionBubbleFollowsOrFliesOff) {
    const Value alone = Make(300, 80, obj::obj_bubble_normal);
    for (int n = 1; n <= 3; ++n) {
        world.Step(1);
        EXPECT_EQ(Num(alone, v::x), 300 - 125 * n);
        EXPECT_EQ(Num(alone, v::y), 80);
    }
    bi::instance_destroy(alone);
    const Value enemy = Make(150, 60, obj::obj_enemybubble);
    const Value follower = Make(0, 0, obj::obj_bubble_normal);
    txl::Of(enemy).image_index = 3;
    Run(follower, kStepEvent, 0);
    EXPECT_EQ(Num(follower, v::x), Num(enemy, v::x) - 2);
    EXPECT_EQ(Num(follower, v::y), Num(enemy, v::y));
    EXPECT_EQ(Num(follower, v::image_index), 3);
    const double enemyX = Num(enemy, v::x);  // its Step leaves x; its own motion comes after
    world.Step(1);
    EXPECT_EQ(Num(follower, v::x), enemyX - 127);
}

// The first frame shows no patch; its post-draw takes the 32 x 32 part of the application surface at
// the bubble's screen place through the distortion shader, with a view-sized map holding the
// bubble's map sprite at half its alpha. The next Draw shows that patch mirrored, 128 px right and
// 32 down, through the shape shader with the shape's frame -1 bound: the runner reads that as the
// caller's own frame, so the shape follows the bubble's frame.
TEST_F(Bubbles, TheDistortionBubbleShowsItsPatchOneFrameLateMirrored) {
    ViewAt(40, 20);
    const Value bubble = Make(300, 80, obj::obj_bubble_normal);
    txl::Of(bubble).hspeed = 0;
    txl::Of(bubble).image_alpha = 0.8f;
    Calls calls({{"draw_surface_ext", nullptr}, {"draw_surface_part", nullptr}, {"draw_sprite_ext", nullptr},
                 {"shader_set", nullptr}, {"texture_set_stage", nullptr}, {"surface_create", nullptr}});
    world.Step(1);
    EXPECT_TRUE(calls.Of("draw_surface_ext").empty());
    const Value surf = txl::Of(bubble)[v::surf];
    ASSERT_TRUE(bi::surface_exists(surf).Truthy());
    EXPECT_EQ(Width(surf), 32);
    EXPECT_EQ(Height(surf), 32);
    const auto made = calls.Of("surface_create");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Numbers(made[1]), (std::vector<double>{320, 240})) << "the view's size";
    const auto part = calls.Of("draw_surface_part");
    ASSERT_EQ(part.size(), 1u);
    EXPECT_TRUE(part[0][0] == AppSurface());
    EXPECT_EQ(Numbers(part[0], 1), (std::vector<double>{260, 60, 32, 32, 0, 0}));
    const auto map = calls.Of("draw_sprite_ext");
    ASSERT_EQ(map.size(), 1u);
    const double frame = Num(bubble, v::image_index);
    const std::vector<double> got = Numbers(map[0]);
    EXPECT_EQ(std::vector<double>(got.begin() + 2, got.end()),
              (std::vector<double>{260, 60, 1, 1, 0, 0xFFFFFF, double(0.8f) * 0.5}));
    EXPECT_EQ(got[0], kMapSprite);
    EXPECT_NEAR(got[1], frame, 0.5 + 1e-9);
    calls.log.clear();
    world.Step(1);
    const auto shown = calls.Of("draw_surface_ext");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0][0] == surf);
    EXPECT_EQ(Numbers(shown[0], 1), (std::vector<double>{428, 112, 1, -1, 0, 0xFFFFFF, 1}));
    const auto shaders = calls.Of("shader_set");
    ASSERT_EQ(shaders.size(), 2u);
    EXPECT_EQ(shaders[0][0].Real(), kShapeShader);
    EXPECT_EQ(shaders[1][0].Real(), 25);
    const auto shape = calls.Of("texture_set_stage")[0];
    EXPECT_EQ(shape[0].Real(), bi::shader_get_sampler_index({kShapeShader, "shape_texture"}).Real());
    EXPECT_TRUE(shape[1] == As(bubble, [] { return bi::sprite_get_texture({kShapeSprite, -1}); }));
    bi::instance_destroy(bubble);
    EXPECT_FALSE(bi::surface_exists(surf).Truthy()) << "the patch goes with its bubble";
}

// In a room without a view (no camera on view 0) there is nothing to take: its frames run on, its
// patch is made but left empty, and no surface is left behind.
TEST_F(Bubbles, TheDistortionBubbleWithoutAViewTakesNoPatch) {
    bi::view_set_camera({0, -1});
    const Value bubble = Make(300, 80, obj::obj_bubble_normal);
    world.Step(1);
    const int32_t count = Surface_Count();
    Calls calls({{"draw_surface_part", nullptr}});
    world.Step(5);
    EXPECT_TRUE(Alive(bubble));
    EXPECT_TRUE(bi::surface_exists(txl::Of(bubble)[v::surf]).Truthy());
    EXPECT_TRUE(calls.Of("draw_surface_part").empty());
    EXPECT_EQ(Surface_Count(), count);
}

}  // namespace
