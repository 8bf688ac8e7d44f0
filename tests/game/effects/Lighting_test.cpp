// The lighting controller and its lights on the device: the darkness it paints, how each light
// cuts into it, the scene darkened by it, the composite it runs first, the dimming clock of a
// room with a light block, and the disco light's beam and ball.
#include "OverlaysWorld.h"

#include <cmath>
#include <utility>

using namespace effects_test;

namespace {

constexpr int kAlarm = 2, kStepEvent = 3, kEndStep = 2, kShapeEvent = 25, kUser1 = 11;
constexpr int kBrightShader = 8, kBoxBlurShader = 15, kBlurRowsShader = 316, kBlurColumnsShader = 317;
constexpr int kLitBall = 410, kUnlitBall = 411, kBodyLight = 697, kRengineLight = 22000;
constexpr uint32_t kMidGrey = 0x808080;  // 0xBBGGRR as the runner takes a colour

class Lighting : public OverlaysFixture {
protected:
    static double Room(const txl::VariableName& side) { return txl::BuiltinGlobal(side).Real(); }
    // The controller's light pass, as its End Step runs it.
    static void LightPass(const Value& controller) { Run(controller, kStepEvent, kEndStep); }
    static Colour Mask(double x, double y) { return ColourOf(bi::surface_getpixel_ext({G[v::surf_light], x, y})); }
};

double Smooth(double t) { return t * t * (3 - 2 * t); }

void ExpectColour(const Colour& got, int r, int g, int b, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, r, tolerance) << what;
    EXPECT_NEAR(got.g, g, tolerance) << what;
    EXPECT_NEAR(got.b, b, tolerance) << what;
}

// Without lights the mask is the darkness colour everywhere, and the grey scene keeps
// (1 - darkness) of each channel: intensity/255 in mode 0, the complement of `image_blend` else.
TEST_F(Lighting, TheDarknessByIntensityAndMode) {
    struct Case {
        const char* what;
        double intensity, mode, blend;
        int mask_r, mask_g, mask_b;
        int scene_r, scene_g, scene_b;
    };
    const Case cases[] = {
        {"the default 128", 128, 0, 0xFFFFFF, 127, 127, 127, 64, 64, 64},
        {"255 leaves the scene", 255, 0, 0xFFFFFF, 0, 0, 0, 128, 128, 128},
        {"0 is black", 0, 0, 0xFFFFFF, 255, 255, 255, 0, 0, 0},
        {"mode 1 in pure blue darkens only blue", 128, 1, 0xFF0000, 0, 0, 255, 128, 128, 0},
    };
    for (const Case& c : cases) {
        const Value controller = Make(0, 0, obj::obj_lightcontrol);
        EXPECT_EQ(Num(controller, v::intensity), 128) << c.what;
        txl::Of(controller)[v::intensity] = c.intensity;
        txl::Of(controller)[v::mode] = c.mode;
        txl::Of(controller).image_blend = c.blend;
        LightPass(controller);
        EXPECT_EQ(bi::surface_get_width(G[v::surf_light]).Real(), Room(v::room_width)) << c.what;
        EXPECT_EQ(bi::surface_get_height(G[v::surf_light]).Real(), Room(v::room_height)) << c.what;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {Room(v::room_width) - 1, Room(v::room_height) - 1}})
            ExpectColour(Mask(x, y), c.mask_r, c.mask_g, c.mask_b, 0, std::string(c.what) + " mask");
        DrawOver(controller, kMidGrey);
        ExpectColour(SceneAt(100, 100), c.scene_r, c.scene_g, c.scene_b, 1, std::string(c.what) + " scene");
        bi::instance_destroy(controller);
    }
}

// Who cuts: a proper descendant of the light parent, visible or not; the parent itself never; a
// radial light's centre clears the darkness; a light of radius 0 without a shape of its own cuts
// nothing.
TEST_F(Lighting, WhichLightsCut) {
    struct Case {
        const char* what;
        int object;
        double radius;  // < 0: the object's own
        bool visible;
        bool cuts;
    };
    const Case cases[] = {
        {"a child", obj::obj_light_static, -1, true, true},
        {"an invisible child", obj::obj_light_static, -1, false, true},
        {"the parent itself", obj::obj_lightparent, -1, true, false},
        {"radius 0 with no shape", obj::obj_light_static, 0, true, false},
        {"a radius that is no number", obj::obj_light_static, std::nan(""), true, false},
    };
    for (const Case& c : cases) {
        const Value controller = Make(0, 0, obj::obj_lightcontrol);
        const Value light = Make(200, 108, c.object);  // the static light's centre is 8 pixels up
        if (c.radius >= 0 || std::isnan(c.radius)) txl::Of(light)[v::radius] = c.radius;
        txl::Of(light)[v::yoffset] = -8;
        txl::Of(light).visible = c.visible;
        LightPass(controller);
        const Colour centre = Mask(200, 100);
        if (c.cuts) ExpectColour(centre, 0, 0, 0, 2, c.what);
        else ExpectColour(centre, 127, 127, 127, 0, c.what);
        ExpectColour(Mask(200 + 60, 100), 127, 127, 127, 0, std::string(c.what) + ", beyond its radius");
        bi::instance_destroy(controller);
        bi::instance_destroy(light);
    }
}

// The light sprite at scale radius / 150 about (x + xoffset, y + yoffset), with the light's angle,
// tint and alpha; the sprite is a soft disc that darkens to nothing at its edge.
TEST_F(Lighting, ARadialLightDrawsTheLightSpriteAtItsScale) {
    const Value controller = Make(0, 0, obj::obj_lightcontrol);
    const Value light = Make(100, 50, obj::obj_light_npc);
    txl::Of(light)[v::radius] = 48;
    txl::Of(light)[v::xoffset] = 4;
    txl::Of(light).image_angle = 30;
    txl::Of(light).image_blend = 0x00FF00;
    txl::Of(light).image_alpha = 0.5;
    Calls calls({{"draw_sprite_ext", nullptr}});
    LightPass(controller);
    const auto drawn = calls.Of("draw_sprite_ext");
    ASSERT_EQ(drawn.size(), 1u);
    const std::vector<double> want = {696, 0, 104, 58, 0.32, 0.32, 30, 0x00FF00, 0.5};
    const std::vector<double> got = Numbers(drawn[0]);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "argument " << i;

    EXPECT_EQ(bi::sprite_get_width(696).Real(), 300);
    EXPECT_EQ(bi::sprite_get_xoffset(696).Real(), 150);
    const Value sprite = bi::surface_create({300, 300});
    bi::surface_set_target(sprite);
    bi::draw_clear_alpha({0, 0});
    bi::draw_sprite({696, 0, 150, 150});
    bi::surface_reset_target();
    const Colour centre = ColourOf(bi::surface_getpixel_ext({sprite, 150, 150}));
    const Colour half = ColourOf(bi::surface_getpixel_ext({sprite, 225, 150}));
    const Colour edge = ColourOf(bi::surface_getpixel_ext({sprite, 299, 150}));
    EXPECT_GE(centre.r, 254);
    EXPECT_GT(half.r, 40);
    EXPECT_LT(half.r, 215);
    EXPECT_EQ(edge.r, 0);
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    bi::surface_free(sprite);
}

// The engine's light cuts twice: in its orange, red goes to 0, blue stays and green keeps a
// quarter (half of a half).
TEST_F(Lighting, TheEngineLightCutsTwice) {
    const Value controller = Make(0, 0, obj::obj_lightcontrol);
    const Value light = Make(200, 200, obj::obj_light_rengine);
    EXPECT_EQ(Value(txl::Of(light).sprite_index).Real(), kRengineLight);
    txl::Of(light).image_speed = 0;
    txl::Of(light).image_blend = bi::make_colour_rgb({255, 128, 0});
    LightPass(controller);
    ExpectColour(Mask(200, 200), 0, 32, 127, 1, "at its centre");
    ExpectColour(Mask(200 + 30, 200), 127, 127, 127, 0, "beyond its sprite");
}

// The lava strips: across the room in their fixed orange, the top one ending 8 pixels below the
// tide's top, the body from the body sprite's height below the light down to the room's bottom.
TEST_F(Lighting, TheLavaLightsCoverTheRoomBelowTheTide) {
    const double bottom = Room(v::room_height);
    const Value top = Make(0, bottom - 48, obj::obj_light_lava_top);
    const Value body = Make(0, bottom - 32, obj::obj_light_lava_bottom);
    Calls calls({{"draw_sprite_stretched_ext", nullptr}});
    Run(top, kOther, kShapeEvent);
    Run(body, kOther, kShapeEvent);
    const auto drawn = calls.Of("draw_sprite_stretched_ext");
    ASSERT_EQ(drawn.size(), 2u);
    const double strip = bi::sprite_get_height(699).Real(), block = bi::sprite_get_height(kBodyLight).Real();
    const double orange = bi::make_colour_rgb({255, 64, 0}).Real();
    const std::vector<double> wantTop = {699, 0, 0, bottom - 48 - strip + 8, Room(v::room_width), strip, orange, 1};
    const std::vector<double> wantBody = {kBodyLight, 0, 0, bottom - 32 + block, Room(v::room_width), 32, orange, 1};
    EXPECT_EQ(Numbers(drawn[0]), wantTop);
    EXPECT_EQ(Numbers(drawn[1]), wantBody);
}

// Followers, each End Step: the player's light on the follow marker, else the cleared player,
// else where it is; the carried light on its target and left in place once the target goes; the
// lava lights on their tide (the body 16 pixels down, its height scale taken before the move),
// gone in the step their tide is.
TEST_F(Lighting, LightsFollowWhatTheyFollow) {
    const Value light = Make(5, 6, obj::obj_light);
    Run(light, kStepEvent, kEndStep);
    EXPECT_EQ(Num(light, v::x), 5);
    EXPECT_EQ(Num(light, v::y), 6);
    EXPECT_EQ(Num(light, v::radius), 48);  // the parent's
    const Value cleared = Make(50, 60, obj::obj_player_clear);
    txl::Of(cleared).x = 50;
    txl::Of(cleared).y = 60;
    Run(light, kStepEvent, kEndStep);
    EXPECT_EQ(Num(light, v::x), 50);
    EXPECT_EQ(Num(light, v::y), 60);
    Make(70, 80, obj::obj_followme);
    Run(light, kStepEvent, kEndStep);
    EXPECT_EQ(Num(light, v::x), 70);
    EXPECT_EQ(Num(light, v::y), 80);

    const Value carrier = Make(30, 40, obj::obj_followme);
    const Value carried = Make(0, 0, obj::obj_light_npc);
    EXPECT_EQ(Num(carried, v::radius), 32);
    EXPECT_EQ(Num(carried, v::yoffset), 8);
    txl::Of(carried)[v::target] = carrier;
    Run(carried, kStepEvent, kEndStep);
    EXPECT_EQ(Num(carried, v::x), 30);
    EXPECT_EQ(Num(carried, v::y), 40);
    bi::instance_destroy(carrier);
    Run(carried, kStepEvent, kEndStep);
    EXPECT_TRUE(Alive(carried));
    EXPECT_EQ(Num(carried, v::x), 30);

    const Value tide = Make(16, 300, obj::obj_followme);
    const Value top = Make(16, 300, obj::obj_light_lava_top), body = Make(16, 300, obj::obj_light_lava_bottom);
    for (const Value& l : {top, body}) txl::Of(l)[v::target] = tide;
    txl::Of(tide).y = 320;
    Run(top, kStepEvent, kEndStep);
    Run(body, kStepEvent, kEndStep);
    EXPECT_EQ(Num(top, v::y), 320);
    EXPECT_EQ(Num(body, v::y), 336);
    EXPECT_EQ(Num(body, v::image_yscale), Room(v::room_height) - 300);
    EXPECT_EQ(Num(top, v::image_xscale), Room(v::room_width) / 16);
    bi::instance_destroy(tide);
    Run(top, kStepEvent, kEndStep);
    Run(body, kStepEvent, kEndStep);
    EXPECT_FALSE(Alive(top));
    EXPECT_FALSE(Alive(body));
}

// With a light block in the room when the controller is made, the light runs down one every 8
// steps (so from 128 it is 0 after 1024), stays at 0, and is back at 128 when the block is hit.
// Without a block the clock never runs. (The run down from 128 is shortened from its second
// step on: a thousand drawn frames per case would be most of the program's time.)
TEST_F(Lighting, ALightBlockDimsTheRoom) {
    const Value block = Make(64, 64, obj::obj_lightblock);
    const Value controller = Make(0, 0, obj::obj_lightcontrol);
    bi::instance_destroy(block);
    const Value unclocked = Make(0, 0, obj::obj_lightcontrol);
    const Value again = Make(64, 64, obj::obj_lightblock);
    world.Step(7);
    EXPECT_EQ(Num(controller, v::intensity), 128);
    world.Step(1);
    EXPECT_EQ(Num(controller, v::intensity), 127);
    world.Step(8);
    EXPECT_EQ(Num(controller, v::intensity), 126);
    txl::Of(controller)[v::intensity] = 1;  // where 127 periods more would leave it
    world.Step(8);
    EXPECT_EQ(Num(controller, v::intensity), 0);
    world.Step(16);
    EXPECT_EQ(Num(controller, v::intensity), 0);
    EXPECT_EQ(Num(unclocked, v::intensity), 128);
    Run(again, kOther, kUser1);
    EXPECT_EQ(Num(controller, v::intensity), 128);
    world.Step(8);
    EXPECT_EQ(Num(controller, v::intensity), 127);
}

// The composite before the darkness: the day/night layer through the blend shader with mode 5
// when one exists (the bloom overlay then not asked), else the bloom overlay's image laid over
// the view (empty at the highest setting, level 4, where the bloom draws nothing), else the
// scene copied back unchanged.
TEST_F(Lighting, TheCompositeBeforeTheDarkness) {
    struct Case {
        const char* what;
        bool day_night, bloom;
        int r, g, b;  // the scene at (100, 100) with the light at 255
    };
    const Case cases[] = {
        {"day/night and bloom: day/night only", true, true, -1, -1, -1},
        {"day/night", true, false, -1, -1, -1},
        {"bloom at level 4: its empty image over the scene", false, true, 128, 128, 128},
        {"neither: the plain copy", false, false, 128, 128, 128},
    };
    for (const Case& c : cases) {
        const Value controller = Make(0, 0, obj::obj_lightcontrol);
        txl::Of(controller)[v::intensity] = 255;
        const Value grade = c.day_night ? Grade(0.5) : Value(-4);
        if (c.day_night) Run(grade, kStepEvent, 0);
        const Value bloom = c.bloom ? Make(0, 0, obj::obj_overlay_bloom) : Value(-4);
        LightPass(controller);
        Calls calls({{"shader_set", nullptr}, {"shader_set_uniform_i", nullptr}});
        DrawOver(controller, kMidGrey);
        const auto shaders = calls.Of("shader_set");
        if (c.day_night) {
            EXPECT_EQ(Value(txl::Of(grade)[v::is_lighting]).Truthy(), true) << c.what;
            ASSERT_FALSE(shaders.empty()) << c.what;
            EXPECT_EQ(shaders.back()[0].Real(), kBlendShader) << c.what;
            const auto modes = calls.Of("shader_set_uniform_i");
            ASSERT_EQ(modes.size(), 1u) << c.what;
            EXPECT_EQ(modes[0][1].Real(), 5) << c.what;
            EXPECT_TRUE(bi::is_int64(modes[0][1]).Truthy()) << c.what;
        } else {
            EXPECT_TRUE(shaders.empty()) << c.what;
            ExpectColour(SceneAt(100, 100), c.r, c.g, c.b, 0, c.what);
        }
        for (const Value& id : {controller, grade, bloom})
            if (Alive(id)) bi::instance_destroy(id);
    }
}

// The shaders the bloom light draws through compile with the names it looks up.
TEST_F(Lighting, TheBloomShadersCompileWithTheirNames) {
    EXPECT_TRUE(bi::shader_is_compiled(kBrightShader).Truthy());
    for (const char* u : {"bloom_threshold", "bloom_range"})
        EXPECT_NE(bi::shader_get_uniform({kBrightShader, u}).Real(), -1) << u;
    for (int blur : {kBlurRowsShader, kBlurColumnsShader}) {
        EXPECT_TRUE(bi::shader_is_compiled(blur).Truthy()) << blur;
        EXPECT_NE(bi::shader_get_uniform({blur, "size"}).Real(), -1) << blur;
    }
}

// The bloom light's blur, in its two halves, is the box blur of its bright pass at every pixel:
// a scene of scattered colours and alphas, textures clamped or repeated at their edges.
TEST_F(Lighting, TheBloomLightsBlurIsTheBoxBlurAtEveryPixel) {
    const Value scene = txl::BuiltinGlobal(v::application_surface);
    const int w = int(bi::surface_get_width(scene).Real()), h = int(bi::surface_get_height(scene).Real());
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    uint32_t seed = 12345;
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    const Value picture = SpriteOf(w, h, pixels);
    for (bool repeat : {false, true}) {
        bi::gpu_set_texrepeat(repeat);
        bi::surface_set_target(scene);
        bi::draw_clear_alpha({0, 0});
        bi::gpu_set_blendenable(false);
        bi::draw_sprite({picture, 0, 0, 0});
        bi::gpu_set_blendenable(true);
        bi::surface_reset_target();
        View(320, 240, 0, 0);
        const Value controller = Make(0, 0, obj::obj_lightcontrol);
        const Value light = Make(0, 0, obj::obj_light_bloom);
        LightPass(controller);
        const Value bright = txl::Of(light)[v::surf], blurred = txl::Of(light)[v::surf2];
        const Value expected = bi::surface_create({320, 240});
        bi::surface_set_target(expected);
        bi::draw_clear_alpha({0, 0});
        scr::texture_set_interpolation(true);
        bi::shader_set(kBoxBlurShader);
        bi::shader_set_uniform_f({bi::shader_get_uniform({kBoxBlurShader, "size"}), 320, 240, 8});
        bi::draw_surface({bright, 0, 0});
        bi::shader_reset();
        scr::texture_set_interpolation(false);
        bi::surface_reset_target();
        bi::gpu_set_texrepeat(false);
        int differ = 0, lit = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const double got = bi::surface_getpixel_ext({blurred, x, y}).Real();
                if (got != bi::surface_getpixel_ext({expected, x, y}).Real()) ++differ;
                if (ColourOf(got).r > 0) ++lit;
            }
        EXPECT_EQ(differ, 0) << (repeat ? "repeated" : "clamped");
        EXPECT_GT(lit, 320 * 240 / 2) << "the bright pass keeps much of the scene";
        bi::surface_free(expected);
        bi::instance_destroy(light);
        bi::instance_destroy(controller);
    }
    bi::sprite_delete(picture);
}

// The bright pass keeps a texel by smoothstep(threshold, threshold + range, luma): nothing at or
// below the threshold, all from threshold + range on, part between; alpha kept.
TEST_F(Lighting, TheBrightPassKeepsWhatIsBrighterThanTheThreshold) {
    struct Case {
        const char* what;
        uint32_t in;
        double threshold, range;
        double keep;  // of each channel
    };
    const Case cases[] = {
        {"dark grey", Rgba(51, 51, 51), 0.25, 0.1, 0},
        {"white", Rgba(255, 255, 255), 0.25, 0.1, 1},
        {"mid grey, halfway up a wide range", Rgba(128, 128, 128), 0.25, 0.5, Smooth((128 / 255.0 - 0.25) / 0.5)},
        {"pure blue, dark by its luma", Rgba(0, 0, 255), 0.25, 0.1, 0},
        {"pure green, bright by its luma", Rgba(0, 255, 0), 0.25, 0.1, 1},
    };
    for (const Case& c : cases) {
        const Value sprite = SpriteOf(1, 1, {c.in});
        const Value target = bi::surface_create({1, 1});
        bi::surface_set_target(target);
        bi::draw_clear_alpha({0, 0});
        bi::gpu_set_blendenable(false);
        bi::shader_set(kBrightShader);
        bi::shader_set_uniform_f({bi::shader_get_uniform({kBrightShader, "bloom_threshold"}), c.threshold});
        bi::shader_set_uniform_f({bi::shader_get_uniform({kBrightShader, "bloom_range"}), c.range});
        bi::draw_sprite({sprite, 0, 0, 0});
        bi::shader_reset();
        bi::gpu_set_blendenable(true);
        bi::surface_reset_target();
        const Colour in = ColourOf(double(c.in)), got = ColourOf(bi::surface_getpixel_ext({target, 0, 0}));
        ExpectColour(got, int(std::lround(in.r * c.keep)), int(std::lround(in.g * c.keep)), int(std::lround(in.b * c.keep)),
                     1, c.what);
        EXPECT_EQ(got.a, 255) << c.what;
        bi::surface_free(target);
        bi::sprite_delete(sprite);
    }
}

// The bloom light cuts the darkness where the last frame was bright, over the view's place, and
// leaves it where the frame was dark: its bright and blur passes run with normal blending, under
// which they have something to draw.
TEST_F(Lighting, TheBloomLightCutsWhereTheFrameWasBright) {
    const Value scene = txl::BuiltinGlobal(v::application_surface);
    const double w = bi::surface_get_width(scene).Real(), h = bi::surface_get_height(scene).Real();
    bi::surface_set_target(scene);
    bi::draw_clear(0x101010);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_rectangle({0, 0, w / 2 - 1, h - 1, false});  // the left half bright
    bi::surface_reset_target();
    View(320, 240, 200, 100);
    const Value controller = Make(0, 0, obj::obj_lightcontrol);
    const Value light = Make(0, 0, obj::obj_light_bloom);
    LightPass(controller);
    ExpectColour(Mask(200 + 80, 100 + 120), 0, 0, 0, 2, "the bright half, at the view's place");
    ExpectColour(Mask(200 + 240, 100 + 120), 127, 127, 127, 0, "the dark half");
    ExpectColour(Mask(80, 80), 127, 127, 127, 0, "outside the view");
    bi::instance_destroy(light);
}

// The beam follows the view's top centre and sweeps: out to 83.25, back to -84.75, 448 steps a
// full sweep once under way.
TEST_F(Lighting, TheDiscoBeamSweeps) {
    const Value beam = Make(0, 0, obj::obj_light_disco_gen);
    EXPECT_EQ(Num(beam, v::radius), 0);
    std::vector<std::pair<int, double>> turns;  // the step and the offset where the sweep turned
    double previous = 0, direction = 1;
    for (int step = 1; step <= 111 + 448 + 1; ++step) {
        world.Step(1);
        const double xx = Num(beam, v::xx);
        if ((xx - previous) * direction < 0) {
            turns.push_back({step - 1, previous});
            direction = -direction;
        }
        previous = xx;
    }
    const std::vector<std::pair<int, double>> want = {{111, 83.25}, {335, -84.75}, {559, 83.25}};
    EXPECT_EQ(turns, want);
    EXPECT_EQ(Num(beam, v::x), 160);
    EXPECT_EQ(Num(beam, v::y), 48);
}

// The beam's shape, relative to the view: the disc of radius 8 a pixel left of its axis, then a
// fan from 16 pixels wide at the apex to 183 at the view's height plus 32 below, moved left by
// `xx`; the circle precision is left at 64.
TEST_F(Lighting, TheDiscoBeamShape) {
    const Value beam = Make(0, 0, obj::obj_light_disco_gen);
    Run(beam, kStepEvent, 0);
    txl::Of(beam)[v::xx] = 10;
    Calls calls({{"draw_set_circle_precision", nullptr}, {"draw_circle_colour", nullptr}, {"draw_primitive_begin", nullptr},
                 {"draw_vertex", nullptr}});
    Run(beam, kOther, kShapeEvent);
    ASSERT_EQ(calls.Of("draw_set_circle_precision").size(), 1u);
    EXPECT_EQ(calls.Of("draw_set_circle_precision")[0][0].Real(), 64);
    ASSERT_EQ(calls.Of("draw_circle_colour").size(), 1u);
    EXPECT_EQ(Numbers(calls.Of("draw_circle_colour")[0]), (std::vector<double>{159, 48, 8, 0xFFFFFF, 0xFFFFFF, 0}));
    EXPECT_EQ(calls.Of("draw_primitive_begin")[0][0].Real(), 6);
    std::vector<std::vector<double>> vertices;
    for (const auto& v : calls.Of("draw_vertex")) vertices.push_back(Numbers(v));
    const std::vector<std::vector<double>> want = {{152, 48}, {58, 320}, {241, 320}, {168, 48}};
    EXPECT_EQ(vertices, want);
}

// The ball: unlit until user event 0 makes its beam, lit until user event 1 takes it away; drawn
// at the view's top centre.
TEST_F(Lighting, TheDiscoBallSwitchesItsBeam) {
    const Value ball = Make(40, 40, obj::obj_light_disco);
    auto drawnSprite = [&] {
        Calls calls({{"draw_sprite", nullptr}});
        Run(ball, kDraw, 0);
        const auto drawn = calls.Of("draw_sprite");
        EXPECT_EQ(drawn.size(), 1u);
        if (drawn.empty()) return std::vector<double>{};
        return Numbers(drawn[0]);
    };
    EXPECT_EQ(Num(ball, v::mylight), -4);
    EXPECT_EQ(drawnSprite(), (std::vector<double>{kUnlitBall, -1, 160, 48}));
    Run(ball, kOther, kUser0);
    const Value beam = txl::Of(ball)[v::mylight];
    EXPECT_TRUE(Alive(beam));
    EXPECT_EQ(Num(beam, v::x), 40);
    EXPECT_EQ(drawnSprite(), (std::vector<double>{kLitBall, -1, 160, 48}));
    Run(ball, kOther, kUser1);
    EXPECT_FALSE(Alive(beam));
    EXPECT_EQ(Num(ball, v::mylight), -4);
    EXPECT_EQ(drawnSprite()[0], kUnlitBall);
}

// A lost light surface is made again, of the room's size, at the next light pass; a controller
// made later frees the surface of the one before before it makes its own.
TEST_F(Lighting, TheLightSurfaceIsMadeAgainAndReplaced) {
    const Value first = Make(0, 0, obj::obj_lightcontrol);
    bi::surface_free(G[v::surf_light]);
    LightPass(first);
    EXPECT_TRUE(bi::surface_exists(G[v::surf_light]).Truthy());
    EXPECT_EQ(bi::surface_get_width(G[v::surf_light]).Real(), Room(v::room_width));
    EXPECT_EQ(bi::surface_get_height(G[v::surf_light]).Real(), Room(v::room_height));
    const double earlier = Value(G[v::surf_light]).Real();
    bi::instance_destroy(first);
    Calls calls({{"surface_free", nullptr}, {"surface_create", nullptr}});
    Make(0, 0, obj::obj_lightcontrol);
    ASSERT_EQ(calls.log.size(), 2u);
    EXPECT_EQ(calls.log[0].name, "surface_free");
    EXPECT_EQ(calls.log[0].args[0].Real(), earlier);
    EXPECT_EQ(calls.log[1].name, "surface_create");
    EXPECT_TRUE(bi::surface_exists(G[v::surf_light]).Truthy());
}

}  // namespace
