// The frozen picture on a device that draws: the saved frame that covers the game until the
// capture, a frame that cannot be saved, and a capture that keeps to the game image.
#include "PlayerScenes.h"
#include "CaptureConsole.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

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

// The camera is kept awake through a power change, and a view left behind the player would ease
// on while the level is frozen: the frozen level (its picture drawn at the view's corner) stayed
// put on the screen while the view moved, every block drawn off its box by as far as the camera
// had still to go. The view holds still with the picture, and once the level runs again it is
// where a camera that was never held would have eased it to, so the level goes on as it would
// have (a view that lagged behind after every change sent the recorded paths astray).
TEST_F(ScenePixels, AFrozenFrameShowsTheLevelWhereItStands) {
    constexpr double kBlockX = 100, kBlockY = 120, kBehind = 40;
    constexpr int kAfter = 80;  // steps from the change's start: it is long over by then
    bi::surface_resize({txl::BuiltinGlobal(v::application_surface), 320, 240});  // as the controller makes it
    world.Create(float(kBlockX), float(kBlockY), "obj_demo_block");
    CInstance* target = world.Create(160, 120, "obj_effectsparent");  // awake through the freeze, as the player
    const auto viewX = [] { return bi::camera_get_view_x(bi::view_get_camera(0)).Real(); };
    const auto pixel = [](double x, double y) {
        return uint32_t(bi::surface_getpixel_ext({txl::BuiltinGlobal(v::application_surface), x, y}).Real());
    };
    // A camera settled on the target, its view then left behind as by a run; with or without a
    // change made then: the view and the camera's corner kAfter steps later.
    const auto run = [&](bool change) {
        CInstance* camera = world.Create(0, 0, "obj_camera");
        At(camera)[v::follow] = Id(target);
        bi::view_set_wport({0, 320});
        bi::view_set_hport({0, 240});
        world.Step(8);  // settled on the target, easing from now on
        EXPECT_EQ(viewX(), 0);
        bi::camera_set_view_pos({bi::view_get_camera(0), kBehind, 0});
        world.Step(1);  // drawn there, easing back
        if (change) Make(obj::obj_player_transform);
        world.Step(1);  // the capture
        const double frozen = viewX();
        for (int step = 0; step < kAfter - 1; ++step) {
            world.Step(1);
            if (!change || step >= 8) continue;
            EXPECT_TRUE(bi::instance_exists(obj::obj_player_transform).Truthy());
            SCOPED_TRACE("frozen, step " + std::to_string(step));
            EXPECT_EQ(viewX(), frozen);
            const double left = kBlockX - viewX();
            // The block inside its box (its rim aside, the view's fraction aside), nothing of it beside.
            EXPECT_EQ(pixel(left + 3, kBlockY + 3), 0xFF4080C0u);
            EXPECT_EQ(pixel(left + 28, kBlockY + 28), 0xFF4080C0u);
            EXPECT_NE(pixel(left - 3, kBlockY + 16), 0xFF4080C0u);
            EXPECT_NE(pixel(left + 35, kBlockY + 16), 0xFF4080C0u);
        }
        EXPECT_FALSE(bi::instance_exists(obj::obj_player_transform).Truthy());
        const std::pair<double, double> where{viewX(), Value(G[v::gx]).Real()};
        bi::instance_destroy(Id(camera));
        return where;
    };
    const std::pair<double, double> changed = run(true), unchanged = run(false);
    EXPECT_GT(changed.first, 0);  // still on its way: the ease is not over
    EXPECT_EQ(changed.first, unchanged.first);
    EXPECT_EQ(changed.second, unchanged.second);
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
