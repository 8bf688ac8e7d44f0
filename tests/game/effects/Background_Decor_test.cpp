// The background decorations: the fish band's drift, its sliding and fixed cases; the animator's
// frames in background slot 0; the parallax controllers' offsets, fades and bounds; the particle
// parent clearing its system when the room ends.
#include "DecorWorld.h"

#include <cmath>

using namespace effects_test;

namespace {

constexpr int kFishSprite = 107;
// Layers keep their offsets and alphas in single precision.
constexpr double kLayerPrecision = 1e-4;
constexpr int kImage = 2, kHeight = 6, kBlend = 13, kAlpha = 14;  // background properties

class BackgroundDecor : public DecorFixture {
protected:
    // Into the five-layer room (1280 x 480), view 0 on the test's camera again.
    void EnterLayers() {
        bi::room_goto(kAssetIndex("rm_fx_layers"));
        world.Step(1);
        bi::view_set_camera({0, camera});
    }
    static Value Layer(const char* name) { return bi::layer_get_id(name); }
    static std::vector<double> Offset(const char* name) {
        return {bi::layer_get_x(Layer(name)).Real(), bi::layer_get_y(Layer(name)).Real()};
    }
    static Value List(std::initializer_list<Value> items) {
        const Value list = bi::array_create(0);
        int at = 0;
        for (const Value& item : items) bi::array_set({list, at++, item});
        return list;
    }
};

// The band's copies as one Draw submits them, between additive and normal blending.
struct Band {
    std::vector<std::vector<double>> copies;  // x, y, x scale, y scale, rotation, colour, alpha
    std::vector<double> modes;
};
Band DrawnBand(const Value& fish) {
    Calls calls({{"draw_sprite_ext", nullptr}, {"gpu_set_blendmode", nullptr}});
    txl::Instance self{nullptr};
    TXL_WITH(fish) bi::event_perform({kDraw, 0});
    Band band;
    for (const auto& args : calls.Of("draw_sprite_ext")) {
        EXPECT_EQ(args[0].Real(), kFishSprite);
        band.copies.push_back(Numbers(args, 2));
    }
    for (const auto& args : calls.Of("gpu_set_blendmode")) band.modes.push_back(args[0].Real());
    return band;
}

// 0.324 px left a step: 324 px after 1000 steps.
TEST_F(BackgroundDecor, TheFishBandDriftsLeft) {
    const Value fish = Make(0, 40, obj::obj_fish);
    world.Step(1000);
    EXPECT_NEAR(Num(fish, v::pos), -324, 1e-9);
}

// x on the grid of round(view x / 2 + pos), covering the view; y by the case: the sprite (16 high)
// shorter than the room and taller than the view slides with the view between y and
// y + room height - slot 0's image height, else it stays at y in slot 0's colour and alpha. A view
// as tall as the room takes the fixed case (no zero divisor).
TEST_F(BackgroundDecor, TheFishBandSlidesOrStays) {
    EnterLayers();
    const Value tall = SpriteOf(4, 32, std::vector<uint32_t>(4 * 32, Rgba(255, 255, 255)));
    const struct {
        double viewX, viewY, viewH;
        double y, colour, alpha;
    } cases[] = {
        {0, 0, 8, 10, 0xFFFFFF, 0.25},       // sliding, the view at the top: at y
        {100, 236, 8, 234, 0xFFFFFF, 0.25},  // half-way: y + 236 x 448 / 472
        {37, 472, 8, 458, 0xFFFFFF, 0.25},   // the view at the bottom: y + 480 - 32
        {0, 120, 240, 10, 0x00FF00, 0.5},    // the sprite not taller than the view: fixed
        {640, 0, 480, 10, 0x00FF00, 0.5},    // as tall as the room: fixed
    };
    for (const auto& c : cases) {
        const std::string what = "view " + std::to_string(c.viewX) + ", " + std::to_string(c.viewY) + " high " +
                                 std::to_string(c.viewH);
        scr::__background_set({kImage, 0, tall});
        scr::__background_set({kBlend, 0, 0x00FF00});
        scr::__background_set({kAlpha, 0, 0.5});
        ASSERT_EQ(scr::__background_get({kHeight, 0}).Real(), 32);
        bi::camera_set_view_size({camera, 320, c.viewH});
        bi::camera_set_view_pos({camera, c.viewX, c.viewY});
        const Value fish = Make(0, 10, obj::obj_fish);
        txl::Of(fish)[v::pos] = -324;
        txl::Of(fish)[v::alpha] = 0.25;
        const Band band = DrawnBand(fish);
        EXPECT_EQ(band.modes, (std::vector<double>{1, 0})) << what;
        ASSERT_FALSE(band.copies.empty()) << what;
        const double xb = std::round(c.viewX / 2 - 324);
        for (const auto& copy : band.copies) {
            EXPECT_EQ(std::fmod(copy[0] - xb, 16), 0) << what << " x " << copy[0];
            EXPECT_NEAR(copy[1], c.y, 1e-9) << what;
            EXPECT_EQ(std::vector<double>(copy.begin() + 2, copy.end()),
                      (std::vector<double>{1, 1, 0, c.colour, c.alpha}))
                << what;
        }
        EXPECT_LE(band.copies.front()[0], c.viewX) << what;
        EXPECT_GE(band.copies.back()[0] + 16, c.viewX + 320) << what;
        bi::instance_destroy(fish);
    }
    bi::sprite_delete(tall);
}

// A room without slot 0: the fixed band's first Draw makes the slot once, with the defaults, and
// takes its colour and alpha from it (white, opaque).
TEST_F(BackgroundDecor, TheFixedBandMakesAMissingSlotOnce) {
    EnterLayers();
    const char* const slotLayer = "Compatibility_Background_0";
    ASSERT_EQ(Layer(slotLayer).Real(), -1) << "the room has no slot 0";
    const Value fish = Make(0, 10, obj::obj_fish);
    const Band band = DrawnBand(fish);
    ASSERT_FALSE(band.copies.empty());
    for (const auto& copy : band.copies)
        EXPECT_EQ(std::vector<double>(copy.begin() + 5, copy.end()), (std::vector<double>{0xFFFFFF, 1}));
    const Value layers = bi::layer_get_all();
    int slots = 0;
    for (int i = 0; i < bi::array_length(layers).Int(); ++i)
        slots += bi::layer_get_name(bi::array_get({layers, i})) == slotLayer;
    EXPECT_EQ(slots, 1);
    bi::instance_destroy(fish);
}

// The placed animators' four frames run 76, 77, 76, 79, 76, each 7 steps, the first one step after
// creation; the default list gives slot 0 the image -1 and leaves its colour and alpha.
TEST_F(BackgroundDecor, TheAnimatorShowsItsFramesEverySevenSteps) {
    scr::__background_set({kBlend, 0, 0x00FF00});
    scr::__background_set({kAlpha, 0, 0.5});
    const Value animator = Make(0, 0, obj::obj_bganimator);
    txl::Of(animator)[v::bg_frame] =
        List({txl::AssetRef(txl::AssetKind::Sprite, 76), txl::AssetRef(txl::AssetKind::Sprite, 77),
              txl::AssetRef(txl::AssetKind::Sprite, 76), txl::AssetRef(txl::AssetKind::Sprite, 79)});
    EXPECT_EQ(scr::__background_get({kImage, 0}).Real(), -1) << "nothing before the first step";
    const double frames[] = {76, 77, 76, 79};
    for (int step = 1; step <= 30; ++step) {
        world.Step(1);
        EXPECT_EQ(scr::__background_get({kImage, 0}).Real(), frames[(step - 1) / 7 % 4]) << "step " << step;
    }
    EXPECT_EQ(scr::__background_get({kBlend, 0}).Real(), 0xFFFFFF) << "an image that exists: white";
    EXPECT_EQ(scr::__background_get({kAlpha, 0}).Real(), 1);
    bi::instance_destroy(animator);

    scr::__background_set({kBlend, 0, 0x00FF00});
    scr::__background_set({kAlpha, 0, 0.5});
    const Value plain = Make(0, 0, obj::obj_bganimator);
    ASSERT_EQ(bi::array_length(txl::Of(plain)[v::bg_frame]).Real(), 1);
    for (int step = 1; step <= 8; ++step) {
        world.Step(1);
        EXPECT_EQ(scr::__background_get({kImage, 0}).Real(), -1) << "step " << step;
        EXPECT_EQ(Num(plain, v::numb), 0) << "one frame: back to 0";
    }
    EXPECT_EQ(scr::__background_get({kBlend, 0}).Real(), 0x00FF00);
    EXPECT_EQ(scr::__background_get({kAlpha, 0}).Real(), 0.5);
}

// The layer at (i + 1) / (i + 2) of the camera position; the default layer -1 moves nothing.
TEST_F(BackgroundDecor, TheLayerControllerFollowsTheCameraByItsLevel) {
    EnterLayers();
    bi::camera_set_view_pos({camera, 640, 320});
    const struct {
        bool layer;
        double i;
        std::vector<double> offset;
    } cases[] = {{true, 0, {320, 160}}, {true, 1, {640.0 * 2 / 3, 320.0 * 2 / 3}}, {true, 2, {480, 240}},
                 {false, 0, {0, 0}}};
    for (const auto& c : cases) {
        for (const char* name : {"Back_0", "Back_1"}) bi::layer_x({Layer(name), 0}), bi::layer_y({Layer(name), 0});
        const Value controller = Make(0, 0, obj::obj_bginteract);
        if (c.layer) txl::Of(controller)[v::src_layer] = Layer("Back_1");
        txl::Of(controller)[v::i] = c.i;
        world.Step(1);
        ExpectPoints(Offset("Back_1"), c.offset, "level " + std::to_string(c.i), kLayerPrecision);
        ExpectPoints(Offset("Back_0"), {0, 0}, "another layer");
        bi::instance_destroy(controller);
    }
}

// The listed layers at (i + 1) / (i + 2) of the camera by their place in the list; vertically only
// with `vscroll` (1 counts as true); faded to 1 / (i + 1) only with `fog`; a layer -1 skipped, a
// layer listed twice set by its later place; `i` left at the list's length.
TEST_F(BackgroundDecor, TheParallaxMovesEachListedLayerByItsPlace) {
    EnterLayers();
    bi::camera_set_view_pos({camera, 900, 240});
    bi::camera_set_view_size({camera, 320, 240});
    const Value b0 = Layer("Back_0"), b1 = Layer("Back_1"), b2 = Layer("Back_2"), b3 = Layer("Back_3"),
                b4 = Layer("Back_4");
    const struct {
        const char* what;
        std::vector<Value> near;
        Value vscroll, fog;
        std::vector<std::pair<const char*, std::vector<double>>> offsets;
        std::vector<std::pair<const char*, double>> alphas;
    } cases[] = {
        {"three layers", {b4, b0, b3}, Value(false), Value(false),
         {{"Back_4", {450, 0}}, {"Back_0", {600, 0}}, {"Back_3", {675, 0}}},
         {{"Back_4", 1}, {"Back_0", 1}, {"Back_3", 1}}},
        {"vertical too", {b1, b2}, Value(1), Value(false), {{"Back_1", {450, 120}}, {"Back_2", {600, 160}}}, {}},
        {"faded", {b2, b3, b4}, Value(false), Value(true), {{"Back_2", {450, 0}}},
         {{"Back_2", 1}, {"Back_3", 0.5}, {"Back_4", 1.0 / 3}}},
        {"a missing layer", {Value(-1), b1}, Value(false), Value(true), {{"Back_1", {600, 0}}, {"Back_0", {0, 0}}},
         {{"Back_1", 0.5}}},
        {"listed twice", {b2, b2}, Value(false), Value(false), {{"Back_2", {600, 0}}}, {}},
        {"empty", {}, Value(true), Value(true), {{"Back_0", {0, 0}}, {"Back_4", {0, 0}}}, {}},
    };
    for (const auto& c : cases) {
        for (const Value& l : {b0, b1, b2, b3, b4}) {
            bi::layer_x({l, 0});
            bi::layer_y({l, 0});
            bi::layer_background_alpha({bi::layer_background_get_id(l), 1});
        }
        const Value parallax = Make(0, 0, obj::obj_parallax);
        const Value list = bi::array_create(0);
        for (size_t k = 0; k < c.near.size(); ++k) bi::array_set({list, int(k), c.near[k]});
        txl::Of(parallax)[v::near] = list;
        txl::Of(parallax)[v::vscroll] = c.vscroll;
        txl::Of(parallax)[v::fog] = c.fog;
        world.Step(1);
        for (const auto& [name, offset] : c.offsets) ExpectPoints(Offset(name), offset, std::string(c.what) + " " + name, kLayerPrecision);
        for (const auto& [name, alpha] : c.alphas)
            EXPECT_NEAR(bi::layer_background_get_alpha(bi::layer_background_get_id(Layer(name))).Real(), alpha, kLayerPrecision)
                << c.what << " " << name;
        EXPECT_EQ(Num(parallax, v::i), double(c.near.size())) << c.what;
        bi::instance_destroy(parallax);
    }
}

// A list that is not an array counts as empty.
TEST_F(BackgroundDecor, AParallaxListThatIsNotAnArrayMovesNothing) {
    EnterLayers();
    bi::camera_set_view_pos({camera, 900, 240});
    const Value parallax = Make(0, 0, obj::obj_parallax);
    txl::Of(parallax)[v::near] = 5;
    world.Step(1);
    EXPECT_EQ(Num(parallax, v::i), 0);
    ExpectPoints(Offset("Back_0"), {0, 0}, "Back_0");
}

// At the room's end the parent clears its system: no particles left, the system still there.
TEST_F(BackgroundDecor, TheParticleParentClearsItsSystemAtRoomEnd) {
    EnterLayers();
    const Value sys = bi::part_system_create();
    const Value type = bi::part_type_create();
    bi::part_type_life({type, 1000, 1000});
    bi::part_particles_create({sys, 50, 50, type, 12});
    ASSERT_EQ(bi::part_particles_count(sys).Real(), 12);
    const Value parent = Make(0, 0, obj::obj_particleparent);
    txl::Of(parent)[v::sys] = sys;
    world.Step(1);
    EXPECT_EQ(bi::part_particles_count(sys).Real(), 12) << "kept while the room runs";
    bi::room_goto(0);
    world.Step(1);
    EXPECT_EQ(bi::part_particles_count(sys).Real(), 0);
    EXPECT_TRUE(bi::part_system_exists(sys).Truthy());
    bi::part_type_destroy(type);
    bi::part_system_destroy(sys);
}

}  // namespace
