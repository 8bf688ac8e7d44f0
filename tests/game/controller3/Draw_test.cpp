// The controller's drawing: the 30-frame fade to and from black, and the Draw GUI event's game
// image (a surface made and freed every frame, and on a phone a second for its backdrop, seen on
// the recording device) and GUI size.
#include "Controller3Tools.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
txl::Builtin kSurfaceExists{"surface_exists"}, kFontExists{"font_exists"}, kStringWidth{"string_width"};

// The game on the recording device, for the whole test.
struct RecordingBackend {
    RecordingBackend() { g_GraphicsBackend = HostBackend::Recording; }
    ~RecordingBackend() { g_GraphicsBackend = HostBackend::Auto; }
};

int Calls(const RecordingLog& log, const std::string& prefix) {
    int n = 0;
    for (const std::string& call : log.calls) n += call.rfind(prefix, 0) == 0;
    return n;
}

int SurfacesAlive() {
    int n = 0;
    for (int id = 0; id < 64; ++id) n += kSurfaceExists(id).Truthy();
    return n;
}
}  // namespace

TEST(ControllerDraw, FadesLastThirtyFrames) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    world->Step(1);
    struct Row {
        double fmode, sizeAfter;
        double intensityAt15, intensityAtEnd;  // trunc(trunc(fade * 30) / 2), or 15 minus it
    } const rows[] = {{1, 22.5, 7, 14}, {0, -22.5, 8, 1}};
    for (const Row& r : rows) {
        txl::Instance self{controller};
        self[v::fmode] = r.fmode;
        self[v::fade] = 0;
        self[v::size] = 0;
        world->Step(15);
        EXPECT_EQ(world->Get(controller, v::f_intensity).Real(), r.intensityAt15) << r.fmode;
        world->Step(14);
        EXPECT_LT(world->Get(controller, v::fade).Real(), 1) << r.fmode;
        // The thirtieth step ends the fade: within the math epsilon it is 1, so nothing changes after it.
        world->Step(1);
        const double fade = world->Get(controller, v::fade).Real();
        EXPECT_NEAR(fade, 1, 1e-6) << r.fmode;
        EXPECT_EQ(world->Get(controller, v::f_intensity).Real(), r.intensityAtEnd) << r.fmode;
        world->Step(5);
        EXPECT_EQ(world->Get(controller, v::fade).Real(), fade) << r.fmode;
        EXPECT_NEAR(world->Get(controller, v::size).Real(), r.sizeAfter, 1e-9) << r.fmode;
    }
}

TEST(ControllerDraw, TheGameImageIsCopiedThroughASurfaceEveryFrameAndAPhonesBackdropThroughAnother) {
    RecordingBackend recording;
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    world->Step(2);
    RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
    ASSERT_NE(log, nullptr);
    const int alive = SurfacesAlive();
    for (const bool phone : {false, true}) {
        for (const bool filter : {true, false}) {
            G[v::phone] = phone;
            txl::Instance{controller}[v::enable] = filter;
            log->enabled = true;  // the recording device keeps its call log only when asked
            log->calls.clear();
            world->Step(3);
            // The image at the view's size, and on a phone the backdrop twice as high, made and
            // freed each frame.
            EXPECT_EQ(Calls(*log, "CreateTexture2D(320, 240,"), 3) << phone << filter;
            EXPECT_EQ(Calls(*log, "CreateTexture2D(320, 480,"), phone ? 3 : 0) << phone << filter;
            EXPECT_EQ(Calls(*log, "IDXGISwapChain::Present"), 3) << phone << filter;
            EXPECT_EQ(SurfacesAlive(), alive) << phone << filter;
        }
    }
    G[v::phone] = false;
}

TEST(ControllerDraw, TheGuiLayerEndsEachFrameAtTheViewSize) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    for (const double filter : {1.0, 0.0}) {
        txl::Instance{controller}[v::filter] = filter;
        world->Step(1);
        // The Step sizes the window (and the GUI) by the filter; Draw GUI scales the GUI back.
        EXPECT_EQ(kWindowWidth().Real(), 320 * (filter + 1)) << filter;
        EXPECT_EQ(kGuiWidth().Real(), 320) << filter;
        EXPECT_EQ(kGuiHeight().Real(), 240) << filter;
    }
}

// The text fonts are assets; the sprite fonts are built from their sheets, one frame per glyph:
// the digits advance by their cells, the dialogue and the other message letters by each glyph's own
// width (and a clear column).
TEST(ControllerDraw, TheFontsAreTheAssetsAndTheSheets) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    world->Create(0, 0, "obj_controller");
    EXPECT_EQ(world->Global(v::font).Real(), 6);
    EXPECT_EQ(world->Global(v::fontmsg).Real(), 7);
    const struct {
        const txl::VariableName* name;
        const char* text;
        double width;
    } fonts[] = {{&v::fontnumb, "0+=. ", 30}, {&v::fontnumbgold, "09", 12}, {&v::fontnumblarge, "123", 36},
                 {&v::fontdialog, "Ab!", 19}, {&v::fontmsg_alt, "~", 7}};
    for (const auto& f : fonts) {
        const Value font = world->Global(*f.name);
        ASSERT_TRUE(kFontExists(font).Truthy()) << f.text;
        bi::draw_set_font(font);
        EXPECT_EQ(kStringWidth(f.text).Real(), f.width) << f.text;
    }
}

// The frozen cover is this game's own: a saved frame another copy of the game left in the shared
// folder draws nothing and stops nothing, and a cover of its own shows without its file.
TEST(ControllerDraw, TheCoverIsTheGamesOwnNotTheFilesInTheFolder) {
    ControllerWorld world(false);
    ASSERT_TRUE(world->Boot()) << world->Log();
    CInstance* controller = MakeController(*world);
    txl::Instance{controller}.alarm[4] = -1;
    txl::Instance{controller}[v::enable] = true;
    world->Step(2);
    const Value image = txl::BuiltinGlobal(v::application_surface);
    ASSERT_TRUE(bi::surface_exists(image).Truthy());
    bi::surface_save({image, "prefreeze.png"});  // the other copy's
    ASSERT_TRUE(bi::file_exists("prefreeze.png").Truthy());
    G[v::prefreeze] = -1;
    EXPECT_NO_THROW(world->Step(2)) << world->Log();
    EXPECT_TRUE(bi::instance_exists(obj::obj_controller).Truthy());
    bi::file_delete("prefreeze.png");
}
