// The pool: its water picture distorted after each frame into a room-sized surface shown by the
// next frame's Draw, the ripple map's scroll, the swimmers drawn three times at their `scale`,
// a lost surface made again, and a picture too small to hold anything.
#include "WaterWorld.h"

#include <algorithm>

using namespace effects_test;

namespace {

constexpr int kRippleSprite = 986, kWaterSprite = 1165, kSwimSprite = 274, kTinySprite = 26500;
constexpr double kPoolX = 32, kPoolY = 48;

using Pool = WaterWorld;

// The draw_surface calls of one frame that show `surface`.
size_t Shows(const Calls& calls, const Value& surface) {
    size_t n = 0;
    for (const auto& a : calls.Of("draw_surface"))
        if (a[0] == surface) ++n;
    return n;
}

// Frame 1 draws no distorted water (there is none yet); its post-draw makes the room-sized picture
// and fills it with the 80 x 48 inside of the water picture at the pool's corner plus 8. From
// frame 2 on every Draw shows the picture at the room's corner, before that frame's post-draw.
TEST_F(Pool, TheWaterShowsFromTheSecondFrameOn) {
    const Value pool = Make(kPoolX, kPoolY, obj::obj_pool);
    EXPECT_EQ(Num(pool, v::surf), -1);
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        Calls calls({{"draw_surface", nullptr}, {"surface_create", nullptr}, {"draw_sprite", nullptr}});
        const Value before = txl::Of(pool)[v::surf];
        world.Step(1);
        const Value surf = txl::Of(pool)[v::surf];
        ASSERT_TRUE(bi::surface_exists(surf).Truthy());
        EXPECT_EQ(Width(surf), txl::BuiltinGlobal(v::room_width).Real());
        EXPECT_EQ(Height(surf), txl::BuiltinGlobal(v::room_height).Real());
        const auto draws = calls.Of("draw_surface");
        ASSERT_EQ(draws.size(), frame == 1 ? 1u : 2u);
        if (frame > 1) {
            EXPECT_TRUE(draws[0][0] == before);
            EXPECT_EQ(Numbers(draws[0], 1), (std::vector<double>{0, 0}));
        }
        EXPECT_EQ(Numbers(draws.back(), 1), (std::vector<double>{kPoolX + 8, kPoolY + 8}));
        EXPECT_EQ(calls.Of("surface_create").size(), frame == 1 ? 3u : 2u) << "the map and the inside, each frame";
        const auto sizes = calls.Of("surface_create");
        EXPECT_EQ(Numbers(sizes.back()), (std::vector<double>{80, 48}));
        const auto sprites = calls.Of("draw_sprite");
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(Numbers(sprites[0]), (std::vector<double>{kWaterSprite, 0, -8, -8}));
    }
}

// The map: cleared to (127, 127, 255) at alpha 0, the ripple tile scrolled right by _x and, at half
// alpha, down by _x / 2; _x grows by 0.25 a step, never wrapped, and reaches the draw the step it
// grows; the distortion shader draws the inside with the map on its sampler's stage.
TEST_F(Pool, TheRippleMapScrollsAQuarterPixelAStep) {
    const Value pool = Make(kPoolX, kPoolY, obj::obj_pool);
    const Value stage = bi::shader_get_sampler_index({25, "distortion_texture_page"});
    EXPECT_GE(stage.Real(), 0);
    EXPECT_EQ(Num(pool, v::distortion_stage), stage.Real());
    world.Step(2000);
    EXPECT_EQ(Num(pool, v::_x), 500);
    Calls calls({{"draw_clear_alpha", nullptr}, {"draw_sprite_tiled", nullptr}, {"draw_sprite_tiled_ext", nullptr},
                 {"shader_set", nullptr}, {"texture_set_stage", nullptr}, {"surface_get_texture", nullptr}});
    world.Step(1);
    const double x = 500.25;
    EXPECT_EQ(Num(pool, v::_x), x);
    EXPECT_EQ(Numbers(calls.Of("draw_clear_alpha")[0]), (std::vector<double>{0xFF7F7F, 0}));
    EXPECT_EQ(Numbers(calls.Of("draw_sprite_tiled")[0]), (std::vector<double>{kRippleSprite, 0, x, 0}));
    EXPECT_EQ(Numbers(calls.Of("draw_sprite_tiled_ext")[0]),
              (std::vector<double>{kRippleSprite, 0, 0, x / 2, 1, 1, 0xFFFFFF, 0.5}));
    ASSERT_EQ(calls.Of("shader_set").size(), 1u);
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), 25);
    const auto bound = calls.Of("texture_set_stage")[0];
    EXPECT_EQ(bound[0].Real(), stage.Real());
    EXPECT_EQ(Numbers(calls.Of("surface_get_texture")[0]).size(), 1u);
}

// Each swimmer: frame 0 sharp and frame 1 at 0.3 over the pool, frame 1 into the picture one pixel
// left of and below its place; all three at its image scale times `scale`, at its angle. With no
// swimmer nothing of one is drawn and the water still ripples.
TEST_F(Pool, SwimmersAreDrawnThreeTimesAtTheirScale) {
    const struct {
        int swimmers;
        double scale;
    } cases[] = {{0, 1}, {1, 1}, {1, 2}, {2, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swimmers << " swimmers at scale " << c.scale);
        const Value pool = Make(kPoolX, kPoolY, obj::obj_pool);
        std::vector<Value> swimmers;
        for (int i = 0; i < c.swimmers; ++i) {
            const Value s = Make(60 + 20 * i, 70, obj::obj_164);
            txl::Instance in = txl::Of(s);
            in.sprite_index = kSwimSprite;
            in.image_xscale = -1.5f;
            in.image_yscale = 1.25f;
            in.image_angle = 30;
            in[v::scale] = c.scale;
            swimmers.push_back(s);
        }
        Calls calls({{"draw_sprite_ext", nullptr}, {"draw_sprite_tiled", nullptr}});
        world.Step(1);
        EXPECT_EQ(calls.Of("draw_sprite_tiled").size(), 1u);
        std::vector<std::vector<double>> want;
        const double sx = -1.5 * c.scale, sy = 1.25 * c.scale;
        for (const Value& s : swimmers) {  // the Draw: each swimmer's two frames
            const double x = Num(s, v::x), y = Num(s, v::y);
            want.push_back({kSwimSprite, 0, x, y, sx, sy, 30, 0xFFFFFF, 1});
            want.push_back({kSwimSprite, 1, x, y, sx, sy, 30, 0xFFFFFF, 0.3});
        }
        for (const Value& s : swimmers)  // the post-draw
            want.push_back({kSwimSprite, 1, Num(s, v::x) - (kPoolX + 9), Num(s, v::y) - (kPoolY + 7), sx, sy, 30,
                            0xFFFFFF, 1});
        std::vector<std::vector<double>> got;
        for (const auto& a : calls.Of("draw_sprite_ext")) got.push_back(Numbers(a));
        std::sort(want.begin(), want.end());  // the instances' order is the runner's
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        bi::instance_destroy(pool);
        Clear(obj::obj_164);
    }
}

// A picture lost between frames: the next Draw has none to show, its post-draw makes and fills a new
// one, and the Draw after shows it. The picture goes with the pool.
TEST_F(Pool, ALostPictureIsMissingFromOneDrawAtMost) {
    const Value pool = Make(kPoolX, kPoolY, obj::obj_pool);
    world.Step(3);
    bi::surface_free(txl::Of(pool)[v::surf]);
    {
        Calls calls({{"draw_surface", nullptr}});
        world.Step(1);
        EXPECT_EQ(calls.Of("draw_surface").size(), 1u) << "only the inside, into the new picture";
    }
    const Value again = txl::Of(pool)[v::surf];
    ASSERT_TRUE(bi::surface_exists(again).Truthy());
    {
        Calls calls({{"draw_surface", nullptr}});
        world.Step(1);
        EXPECT_EQ(Shows(calls, again), 1u);
    }
    const int32_t count = Surface_Count();
    bi::instance_destroy(pool);
    EXPECT_FALSE(bi::surface_exists(again).Truthy());
    EXPECT_EQ(Surface_Count(), count - 1);
}

// A pool whose picture is no bigger than its borders (an 8 x 8 sprite) has no inside to distort:
// its frames run on, its map is freed each time and no surface is left behind.
TEST_F(Pool, APictureNoBiggerThanItsBordersDrawsNoInside) {
    const Value pool = Make(kPoolX, kPoolY, obj::obj_pool);
    txl::Of(pool).sprite_index = kTinySprite;
    world.Step(1);
    const int32_t count = Surface_Count();
    Calls calls({{"surface_create", nullptr}, {"shader_set", nullptr}});
    world.Step(10);
    EXPECT_EQ(Surface_Count(), count);
    EXPECT_EQ(calls.Of("surface_create").size(), 10u) << "the map alone";
    EXPECT_TRUE(calls.Of("shader_set").empty());
    EXPECT_TRUE(Alive(pool));
}

}  // namespace
