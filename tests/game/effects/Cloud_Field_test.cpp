// The cloud field: alive at graphics level 3 or above, drawn at 3 alone; the shader's settings and
// clock; the floor and ceiling heights by `floor_enable`; where the layer is shown; the surfaces
// of one frame freed, the kept one kept, made again when lost and freed with the field.
#include "DecorWorld.h"

#include "Graphics_Surface.h"

#include <map>

using namespace effects_test;

namespace {

constexpr int kCloudSprite = 1408, kMaskSprite = 124;

class CloudField : public DecorFixture {
protected:
    void SetUp() override {
        DecorFixture::SetUp();
        G[v::graphiclevel] = 3;
    }
};

// Gone after the second step below level 3; at 3 and 4 it stays, and only 3 draws.
TEST_F(CloudField, TheGraphicsLevelDecidesWhetherItStaysAndDraws) {
    const struct {
        int level;
        bool stays, draws;
    } cases[] = {{0, false, false}, {1, false, false}, {2, false, false}, {3, true, true}, {4, true, false}};
    for (const auto& c : cases) {
        G[v::graphiclevel] = c.level;
        const Value field = Make(0, 0, obj::obj_cloudgenerator);
        Calls calls({{"surface_create", nullptr}, {"draw_surface_ext", nullptr}});
        world.Step(1);
        EXPECT_TRUE(Alive(field)) << "level " << c.level << " after one step";
        world.Step(1);
        EXPECT_EQ(Alive(field), c.stays) << "level " << c.level;
        EXPECT_EQ(!calls.Of("draw_surface_ext").empty(), c.draws) << "level " << c.level;
        if (!c.draws) EXPECT_TRUE(calls.Of("surface_create").empty()) << "level " << c.level;
        if (Alive(field)) bi::instance_destroy(field);
    }
}

// The tile painted by shader 9 from sprite 1408 stretched to 1.5 times the view, "u_sparsity" the
// field's and "u_time" the clock in units of five seconds; the mask 124 taken away over the
// surface and 16 px beyond; the drift 0.01 a step.
TEST_F(CloudField, TheShaderPaintsTheTileFromTheClock) {
    const Value field = Make(0, 0, obj::obj_cloudgenerator);
    txl::Of(field)[v::sparsity] = 0.45;
    world.Step(1);  // End Step places the virtual camera
    std::vector<double> clocks;  // the clock as each uniform was sent
    Calls calls({{"shader_set", nullptr},
                 {"shader_set_uniform_f",
                  [&](const std::vector<Value>&) {
                      clocks.push_back(txl::BuiltinGlobal(v::current_time).Real());
                      return Value();
                  }},
                 {"draw_sprite_stretched", nullptr}});
    const double before = txl::BuiltinGlobal(v::current_time).Real();
    Run(field, kDraw, 0);
    ASSERT_EQ(calls.Of("shader_set").size(), 1u);
    EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), kCloudShader);
    std::map<double, std::string> names;
    for (const char* n : {"u_sparsity", "u_time"}) names[bi::shader_get_uniform({kCloudShader, n}).Real()] = n;
    ASSERT_EQ(names.size(), 2u) << "each uniform has a handle of its own";
    std::map<std::string, double> sent, clock;
    const auto uniforms = calls.Of("shader_set_uniform_f");
    ASSERT_EQ(uniforms.size(), 2u);
    for (size_t k = 0; k < uniforms.size(); ++k) {
        sent[names.at(uniforms[k][0].Real())] = uniforms[k][1].Real();
        clock[names.at(uniforms[k][0].Real())] = clocks[k];
    }
    EXPECT_EQ(sent.at("u_sparsity"), 0.45);
    // The clock is read between the draw's start and the call (a loaded machine may take more
    // than a millisecond between them).
    constexpr double kRounding = 1e-12;
    EXPECT_LE(before / 5000, sent.at("u_time") + kRounding) << "current_time / 5000";
    EXPECT_LE(sent.at("u_time"), clock.at("u_time") / 5000 + kRounding) << "current_time / 5000";
    const auto stretched = calls.Of("draw_sprite_stretched");
    ASSERT_EQ(stretched.size(), 2u);
    EXPECT_EQ(Numbers(stretched[0]), (std::vector<double>{kCloudSprite, 0, 0, 0, 480, 360}));
    EXPECT_EQ(Numbers(stretched[1]), (std::vector<double>{kMaskSprite, 0, 0, -16, 320, 272}));
    world.Step(100);
    EXPECT_NEAR(Num(field, v::_xx), 1.01, 1e-9);
}

// `floor_enable` true, false (the default) and another value: the plane heights as the floor and
// ceiling script was given them.
TEST_F(CloudField, FloorEnablePicksThePlaneHeights) {
    const struct {
        Value setting;
        double floor, ceiling;
    } cases[] = {{Value(true), -120, -192}, {Value(false), 0, -192}, {Value(2), -120, 0}, {Value(1), -120, -192}};
    for (const auto& c : cases) {
        const Value field = Make(0, 0, obj::obj_cloudgenerator);
        txl::Of(field)[v::floor_enable] = c.setting;
        world.Step(1);  // End Step places the virtual camera
        Run(field, kDraw, 0);
        EXPECT_EQ(G[v::zz1].Get().Real(), scr::fps_get_z(c.floor).Real()) << "floor " << c.floor;
        EXPECT_EQ(G[v::zz2].Get().Real(), scr::fps_get_z(c.ceiling).Real()) << "ceiling " << c.ceiling;
        bi::instance_destroy(field);
    }
}

// Shown at the view's x and the field's own y, or pinned to the view's corner when `fixed`, in the
// field's colour and alpha; texture repeat left on.
TEST_F(CloudField, TheLayerIsShownAtTheFieldOrPinnedToTheView) {
    View(320, 240, 400, 96);
    const struct {
        Value fixed;
        double y;
    } cases[] = {{Value(false), 150}, {Value(true), 96}, {Value(1), 96}};
    for (const auto& c : cases) {
        const Value field = Make(30, 150, obj::obj_cloudgenerator);
        txl::Of(field)[v::fixed] = c.fixed;
        txl::Of(field).image_blend = 0x8080FF;
        txl::Of(field).image_alpha = 0.5;
        world.Step(1);
        Calls calls({{"draw_surface_ext", nullptr}});
        Run(field, kDraw, 0);
        const auto shown = calls.Of("draw_surface_ext");
        ASSERT_EQ(shown.size(), 3u) << "two copies on the strip, then the layer";
        EXPECT_TRUE(shown[2][0] == txl::Of(field)[v::surf]);
        EXPECT_EQ(Numbers(shown[2], 1), (std::vector<double>{400, c.y, 1, 1, 0, 0x8080FF, 0.5}));
        EXPECT_EQ(Numbers(shown[0], 1), (std::vector<double>{320, 0, -1, 1.5, 0, 0xFFFFFF, 1})) << "mirrored copy";
        EXPECT_EQ(Numbers(shown[1], 1), (std::vector<double>{320, 0, 1, 1.5, 0, 0xFFFFFF, 1}));
        EXPECT_TRUE(bi::gpu_get_texrepeat().Truthy());
        bi::instance_destroy(field);
    }
}

// Each frame's tile and strip are freed in that frame; the kept surface lives on, is made again
// when lost and goes with the field.
TEST_F(CloudField, FrameSurfacesAreFreedAndTheKeptOneKept) {
    const Value field = Make(0, 0, obj::obj_cloudgenerator);
    world.Step(3);
    const Value kept = txl::Of(field)[v::surf];
    ASSERT_TRUE(bi::surface_exists(kept).Truthy());
    const int32_t running = Surface_Count();
    world.Step(20);
    EXPECT_EQ(Surface_Count(), running) << "the tile and the strip freed every frame";
    EXPECT_TRUE(txl::Of(field)[v::surf] == kept);
    bi::surface_free(kept);
    world.Step(1);
    EXPECT_TRUE(bi::surface_exists(txl::Of(field)[v::surf]).Truthy()) << "made again when lost";
    const Value again = txl::Of(field)[v::surf];
    bi::instance_destroy(field);
    EXPECT_FALSE(bi::surface_exists(again).Truthy()) << "freed with the field";
}

}  // namespace
