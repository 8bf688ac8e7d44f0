// The frozen picture on a device that draws: the saved frame that covers the game until the
// capture, a frame that cannot be saved, a capture that keeps to the game image, the frozen frame
// of a dark room, and the view through a power change.
#include "PlayerScenes.h"
#include "CaptureConsole.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace player_test;

namespace {
constexpr int kRed = 0x0000FF;

class ScenePixels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        folder.Install();
        scr::init_globals();
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::gx] = 0;  // and its corner, as the game's start sets it
        G[v::gy] = 0;
        G[v::screenfreeze] = true;
        G[v::tutorial] = false;
        G[v::work] = false;
        G[v::powerup] = 2;
        G[v::sound_dead] = 1004;
        epsilon = bi::math_get_epsilon();  // the controller sets its own
        world.Step(1);  // a frame drawn: the game has its image
        ASSERT_TRUE(bi::surface_exists(txl::BuiltinGlobal(v::application_surface)).Truthy());
    }
    void TearDown() override {
        bi::instance_activate_all();
        bi::math_set_epsilon(epsilon);
    }
    static bool Saved() { return std::filesystem::exists(SceneFolder::File("prefreeze.png")); }
    static double ViewX() { return bi::camera_get_view_x(bi::view_get_camera(0)).Real(); }
    // The game image as last drawn, every pixel.
    static std::vector<uint32_t> Frame() {
        const Value image = txl::BuiltinGlobal(v::application_surface);
        const int w = int(bi::surface_get_width(image).Real()), h = int(bi::surface_get_height(image).Real());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels.push_back(uint32_t(bi::surface_getpixel_ext({image, x, y}).Real()));
        return pixels;
    }
    static size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return std::max(a.size(), b.size());
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
    CInstance* EasingCamera(CInstance* target);
    // A power change made inside the next step, as the items and the hurt make one: the rest of
    // that step is drawn (its frame hidden by the saved one), and the picture is taken in the
    // step after it.
    void ChangeInAStep() {
        At(world.Create(0, 0, "obj_change_maker")).alarm[0] = 1;
        world.Step(1);
        ASSERT_TRUE(bi::instance_exists(obj::obj_player_transform).Truthy());
    }
    // The scene's object; its capture comes this many steps after it.
    struct Scene {
        int object, capture;
    };
    static constexpr Scene kScenes[] = {{obj::obj_player_transform, 1}, {obj::obj_player_dead, 2}};
    static CInstance* Make(int object) {
        const Value made = scr::instance_create({0, 0, object});
        if (object == obj::obj_player_transform) {
            txl::Of(made)[v::oldpowerup] = 2;
            txl::Of(made)[v::newpowerup] = 3;
        }
        return txl::Of(made).AsInstance();
    }

    PixelGameWorld world;
    SceneFolder folder;
    Value epsilon;
};
}  // namespace

// The last frame is saved and shown over the game until the capture, which deletes it (and the
// cover's picture with it) and keeps the whole game image, reading nothing past its edge; that
// picture goes with the scene.
TEST_F(ScenePixels, TheSavedFrameCoversUntilTheCapture) {
    for (const Scene& scene : kScenes) {
        CInstance* s = Make(scene.object);
        EXPECT_TRUE(Saved()) << scene.object;
        const Value cover = G[v::prefreeze];
        EXPECT_TRUE(bi::sprite_exists(cover).Truthy());
        ConsoleCapture console;
        world.Step(scene.capture);
        EXPECT_FALSE(Saved()) << scene.object;
        EXPECT_FALSE(bi::sprite_exists(cover).Truthy()) << scene.object;
        EXPECT_EQ(console.Text().find("outside surface bounds"), std::string::npos) << console.Text();
        const Value back = At(s)[v::back];
        ASSERT_TRUE(bi::sprite_exists(back).Truthy());
        const Value image = txl::BuiltinGlobal(v::application_surface);
        EXPECT_EQ(bi::sprite_get_width(back).Real(), std::min(G[v::gw].Get().Real() * 2, bi::surface_get_width(image).Real()));
        EXPECT_EQ(bi::sprite_get_height(back).Real(), std::min(G[v::gh].Get().Real() * 2, bi::surface_get_height(image).Real()));
        bi::instance_activate_all();
        bi::instance_destroy(Id(s));
        EXPECT_FALSE(bi::sprite_exists(back).Truthy()) << scene.object;
    }
}

// A change whose double ends its animation before the capture (the player's frame, copied, lies
// past the last of its sprite) is over at once: its cover goes with it, else the saved frame
// would stay over the game for good. A cover a death has put up since stays when the change goes.
TEST_F(ScenePixels, AChangeOverBeforeItsCaptureTakesItsCoverDown) {
    constexpr int kAnimationEnd = 7;
    CInstance* change = Make(obj::obj_player_transform);
    const Value changeId = Id(change);
    const Value cover = G[v::prefreeze];
    ASSERT_TRUE(bi::sprite_exists(cover).Truthy());
    world.RunEvent(change, kOther, kAnimationEnd);
    EXPECT_FALSE(bi::instance_exists(changeId).Truthy());
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(bi::sprite_exists(cover).Truthy());
    EXPECT_EQ(G[v::prefreeze].Get().Real(), -1);

    change = Make(obj::obj_player_transform);
    Make(obj::obj_player_dead);
    const Value deaths = G[v::prefreeze];
    ASSERT_TRUE(bi::sprite_exists(deaths).Truthy());
    bi::instance_destroy(Id(change));
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(bi::sprite_exists(deaths).Truthy());
}

// A death ends with its room, the world asleep as the capture left it: the frozen level goes
// with it, and no death keeps a picture for the rest of the game.
TEST_F(ScenePixels, TheDeathsPictureGoesWithItsRoom) {
    CInstance* dead = Make(obj::obj_player_dead);
    world.Step(2);
    const Value back = At(dead)[v::back];
    ASSERT_TRUE(bi::sprite_exists(back).Truthy());
    bi::room_goto(1);
    world.Step(1);
    EXPECT_FALSE(bi::sprite_exists(back).Truthy());
}

// A frame that cannot be saved (a folder holds its name) leaves no cover, and the scene runs on:
// the change to its end, the death to its pose and jump.
TEST_F(ScenePixels, AnUnsavableFrameLeavesNoCover) {
    // A file inside keeps the folder from being deleted in the file's place.
    std::filesystem::create_directories(SceneFolder::File("prefreeze.png"));
    std::FILE* inside = std::fopen(SceneFolder::File("prefreeze.png/keep").c_str(), "w");
    ASSERT_NE(inside, nullptr);
    std::fclose(inside);
    Make(obj::obj_player_transform);
    EXPECT_EQ(G[v::prefreeze].Get().Real(), -1);
    for (int i = 0; i < 100 && bi::instance_exists(obj::obj_player_transform).Truthy(); ++i) world.Step(1);
    EXPECT_FALSE(bi::instance_exists(obj::obj_player_transform).Truthy());
    EXPECT_EQ(G[v::powerup].Get().Real(), 3);
    CInstance* dead = Make(obj::obj_player_dead);
    EXPECT_EQ(G[v::prefreeze].Get().Real(), -1);
    world.Step(40);
    EXPECT_TRUE(Value(At(dead).visible).Truthy());
    EXPECT_FLOAT_EQ(Value(At(dead).image_speed).Real(), 0.325);
}

// Twice the view asked of a view-sized image: the copy keeps to the image and leaves the rest
// clear, reading nothing past its edge.
TEST_F(ScenePixels, TheCaptureKeepsToTheImage) {
    const Value image = bi::surface_create({320, 240});
    bi::surface_set_target(image);
    bi::draw_clear_alpha({kRed, 1});
    bi::surface_reset_target();
    const Value back = scr::background_create_from_surface({image, 0, 0, 640, 480, false, false});
    ASSERT_TRUE(bi::sprite_exists(back).Truthy());
    EXPECT_EQ(bi::sprite_get_width(back).Real(), 640);
    const Value seen = bi::surface_create({640, 480});
    bi::surface_set_target(seen);
    bi::draw_clear_alpha({0, 0});
    scr::draw_enable_alphablend(false);
    scr::draw_background({back, 0, 0});
    scr::draw_enable_alphablend(true);
    bi::surface_reset_target();
    const auto pixel = [&](int x, int y) { return uint32_t(bi::surface_getpixel_ext({seen, x, y}).Real()); };
    for (auto [x, y] : {std::pair{0, 0}, {319, 239}, {160, 120}}) EXPECT_EQ(pixel(x, y), 0xFF0000FFu) << x << "," << y;
    for (auto [x, y] : {std::pair{320, 0}, {0, 240}, {639, 479}}) EXPECT_EQ(pixel(x, y) >> 24, 0u) << x << "," << y;
    bi::surface_free(seen);
    bi::surface_free(image);
    bi::sprite_delete(back);
}

// The picture holds the level as it was last drawn, at the image's corner.
TEST_F(ScenePixels, ThePictureHoldsTheLevel) {
    world.Create(100, 100, "obj_demo_block");
    world.Step(2);
    CInstance* s = Make(obj::obj_player_transform);
    world.Step(1);
    const Value back = At(s)[v::back];
    ASSERT_TRUE(bi::sprite_exists(back).Truthy());
    const Value seen = bi::surface_create({640, 480});
    bi::surface_set_target(seen);
    bi::draw_clear_alpha({0, 0});
    bi::draw_sprite({back, 0, 0, 0});
    bi::surface_reset_target();
    const auto pixel = [&](int x, int y) { return uint32_t(bi::surface_getpixel_ext({seen, x, y}).Real()); };
    EXPECT_EQ(pixel(104, 104), 0xFF4080C0u);  // the block's colour
    EXPECT_NE(pixel(10, 10), 0xFF4080C0u);
    bi::surface_free(seen);
}

// A camera on the target at (160, 120), its view then left 40 pixels behind as by a run: from
// here on it eases back, a fifth of the way a step.
CInstance* ScenePixels::EasingCamera(CInstance* target) {
    CInstance* camera = world.Create(0, 0, "obj_camera");
    At(camera)[v::follow] = Id(target);
    bi::view_set_wport({0, 320});
    bi::view_set_hport({0, 240});
    world.Step(8);  // settled on the target, easing from now on
    EXPECT_EQ(ViewX(), 0);
    bi::camera_set_view_pos({bi::view_get_camera(0), 40, 0});
    world.Step(1);  // drawn there, easing back
    EXPECT_GT(ViewX(), 1);
    return camera;
}

// A power change in a dark room, while the view eases after its target: each frozen frame is the
// frame last seen, pixel for pixel, the darkness and the light cut into it included. A room's
// light controller draws at its layer's depth, under the frozen picture, which must then hold its
// darkness (the picture was taken without it and covered it: the frozen level showed undarkened);
// one made at its own depth draws over the picture, live, and the picture must not hold it as
// well. The view holds from the change's start: one that eased on while the picture was taken
// showed the level a step on from where the player had last seen it.
TEST_F(ScenePixels, AFrozenFrameInADarkRoomIsTheFrameLastSeen) {
    constexpr double kBlockX = 100, kBlockY = 120;
    constexpr uint32_t kBlock = 0xFF4080C0u;
    struct Case {
        const char* what;
        bool placed;  // at the room's layer's depth, 0
    } cases[] = {{"placed by the room", true}, {"made at its own depth", false}};
    bi::surface_resize({txl::BuiltinGlobal(v::application_surface), 320, 240});  // as the controller makes it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block at its own depth, under the darkness either way.
        const Value block = bi::instance_create_depth({kBlockX, kBlockY, 10, obj::obj_demo_block});
        const Value light = scr::instance_create({kBlockX + 28, kBlockY + 20, obj::obj_light_static});
        const Value darkness = c.placed ? bi::instance_create_depth({0, 0, 0, obj::obj_lightcontrol})
                                        : scr::instance_create({0, 0, obj::obj_lightcontrol});
        ASSERT_EQ(Value(txl::Of(darkness).depth).Real(), c.placed ? 0 : -9);
        CInstance* target = world.Create(160, 120, "obj_effectsparent");  // awake through the freeze, as the player
        CInstance* camera = EasingCamera(target);
        world.Step(1);  // still easing
        const double seenAt = ViewX();
        const std::vector<uint32_t> seen = Frame();
        // Dark, and lit by the light: a block's pixel far from the light is darker than its own
        // colour, and than one beside the light.
        const auto at = [&](double x, double y) { return seen[size_t(y) * 320 + size_t(x - seenAt)]; };
        EXPECT_NE(at(kBlockX + 3, kBlockY + 3), kBlock);
        EXPECT_LT(at(kBlockX + 3, kBlockY + 3) & 0xFF, at(kBlockX + 27, kBlockY + 10) & 0xFF);
        ChangeInAStep();
        world.Step(1);  // the capture
        for (int step = 0; step < 8; ++step) {
            world.Step(1);
            ASSERT_TRUE(bi::instance_exists(obj::obj_player_transform).Truthy());
            EXPECT_EQ(ViewX(), seenAt) << "frozen, step " << step;
            EXPECT_EQ(Differing(Frame(), seen), 0u) << "frozen, step " << step;
        }
        for (int i = 0; i < 100 && bi::instance_exists(obj::obj_player_transform).Truthy(); ++i) world.Step(1);
        for (const Value& made : {block, light, darkness, Id(target), Id(camera)}) bi::instance_destroy(made);
        world.Step(1);
    }
}

// The camera is kept awake through a power change, and the view, left behind its target, holds
// still with the frozen picture (drawn at the view's corner) from the change's start: every block
// stays on its box. Once the level runs again the view goes on from where it stood at the camera's
// own pace, no step larger than the one before the change, on to its target: a view that eased on
// out of sight and took that place at once jumped by all it had gone in one frame.
TEST_F(ScenePixels, TheViewGoesOnFromWhereItStood) {
    constexpr double kBlockX = 100, kBlockY = 120;
    bi::surface_resize({txl::BuiltinGlobal(v::application_surface), 320, 240});  // as the controller makes it
    world.Create(float(kBlockX), float(kBlockY), "obj_demo_block");
    CInstance* target = world.Create(160, 120, "obj_effectsparent");  // awake through the freeze, as the player
    const auto pixel = [](double x, double y) {
        return uint32_t(bi::surface_getpixel_ext({txl::BuiltinGlobal(v::application_surface), x, y}).Real());
    };
    EasingCamera(target);
    const double before = ViewX();
    world.Step(1);
    const double stood = ViewX(), normal = before - stood;
    ASSERT_GT(normal, 1);
    ChangeInAStep();
    EXPECT_EQ(ViewX(), stood);
    int frozen = 0;
    for (; frozen < 200; ++frozen) {
        world.Step(1);
        if (!bi::instance_exists(obj::obj_player_transform).Truthy()) break;  // running again from this step
        EXPECT_EQ(ViewX(), stood) << "frozen, step " << frozen;
        if (frozen == 0) continue;  // the capture
        const double left = kBlockX - ViewX();
        // The block inside its box (its rim aside, the view's fraction aside), nothing of it beside.
        EXPECT_EQ(pixel(left + 3, kBlockY + 3), 0xFF4080C0u) << "frozen, step " << frozen;
        EXPECT_EQ(pixel(left + 28, kBlockY + 28), 0xFF4080C0u) << "frozen, step " << frozen;
        EXPECT_NE(pixel(left - 3, kBlockY + 16), 0xFF4080C0u) << "frozen, step " << frozen;
        EXPECT_NE(pixel(left + 35, kBlockY + 16), 0xFF4080C0u) << "frozen, step " << frozen;
    }
    ASSERT_FALSE(bi::instance_exists(obj::obj_player_transform).Truthy());
    EXPECT_GT(frozen, 20);
    double view = stood;
    for (int step = 0; step < 40; ++step) {
        if (step > 0) world.Step(1);
        const double next = ViewX();
        EXPECT_LE(view - next, normal) << "resumed, step " << step;
        EXPECT_GE(view - next, 0) << "resumed, step " << step;  // on towards the target, never back
        view = next;
    }
    EXPECT_LT(view, 1);  // on to the target
}

// The controller gives the game image the view's size once the engine has made it, so that the
// view-sized corner a scene captures is the whole level as seen.
TEST_F(ScenePixels, TheGameImageHasTheViewsSize) {
    world.Create(0, 0, "obj_controller");
    world.Step(3);
    const Value image = txl::BuiltinGlobal(v::application_surface);
    EXPECT_EQ(bi::surface_get_width(image).Real(), 320);
    EXPECT_EQ(bi::surface_get_height(image).Real(), 240);
}
