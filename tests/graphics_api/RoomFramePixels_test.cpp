// The pixels of a room's frame drawn through the application surface, on the headless OpenGL
// device and in a window (SDL's offscreen driver): the window colour shows only where the surface
// leaves the window uncovered, a Post-Draw read of the window sees the window colour under it,
// the GUI draws over the surface, what reads or draws over the last frame later finds its
// pixels, and a colour layer over the view is a clear.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "GLCallCount.h"
#include "Game_Options.h"
#include "HostSystem_SDL.h"
#include "PresentedFrames.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "TestWorld.h"
#include "Win32_Mapping.h"

namespace {

// Colours as the game gives them: 0xBBGGRR.
constexpr int32_t kRoomColour = 0x3060C0, kWindowColour = 0x10A040, kGuiColour = 0xC02080;
constexpr int kGuiSquare = 16;  // the GUI's square, from the window's corner

txl::Builtin kGetPixel{"draw_getpixel"}, kSetColour{"draw_set_colour"}, kRectangle{"draw_rectangle"},
    kResize{"surface_resize"}, kTriangle{"draw_triangle"}, kDisplayReset{"display_reset"};
txl::Builtin kLayerCreate{"layer_create"}, kBackgroundCreate{"layer_background_create"},
    kBackgroundBlend{"layer_background_blend"}, kBackgroundVisible{"layer_background_visible"};
txl::VariableName kAppSurface{"application_surface"}, kDisplayAA{"display_aa"};
constexpr int kDiagonal = 40;  // the white triangle's side, from the room's corner

int32_t& PostDrawRead() {
    static int32_t read = -1;
    return read;
}
int32_t& StepRead() {
    static int32_t read = -1;
    return read;
}
int32_t& DisplayAA() {  // as the diagonal's Draw reads display_aa
    static int32_t levels = -1;
    return levels;
}

}  // namespace

TXL_EVENT(obj_post_reader, Draw_77) { PostDrawRead() = int32_t(kGetPixel({10, 10}).Real()); }
TXL_EVENT(obj_step_reader, Step_0) { StepRead() = int32_t(kGetPixel({10, 10}).Real()); }
TXL_EVENT(obj_diagonal, Draw_0) {
    DisplayAA() = int32_t(txl::BuiltinGlobal(kDisplayAA).Real());
    kSetColour({0xFFFFFF});
    kTriangle({0, 0, kDiagonal, kDiagonal, 0, kDiagonal, false});
}
TXL_EVENT(obj_gui_square, Draw_64) {
    kSetColour({kGuiColour});
    kRectangle({0, 0, kGuiSquare - 1, kGuiSquare - 1, false});
}

namespace {

// The rasteriser's driver started once on the headless device before any case, as a program
// keeps it for its run: a window's start alone loads it and unloads it again at the window's end,
// and what it keeps for the process would then read as leaked (with a window case first in the
// order).
class DriverStartedFirst : public ::testing::Environment {
public:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        {
            TestWorld world{{}};
            (void)world.Boot();
        }
        g_GraphicsBackend = HostBackend::Auto;
    }
};
[[maybe_unused]] ::testing::Environment* const kDriverStartedFirst =
    ::testing::AddGlobalTestEnvironment(new DriverStartedFirst);

// Parameter: in a window (else on the headless device).
class RoomFramePixels : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        PostDrawRead() = StepRead() = DisplayAA() = -1;
        if (GetParam()) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            std::string error;
            if (!host.Start(&error)) GTEST_SKIP() << "no SDL video: " << error;
            world.UseHost(&host);
            g_GraphicsBackend = HostBackend::OpenGLWindow;
        } else {
            g_GraphicsBackend = HostBackend::OpenGLHeadless;
        }
        ASSERT_TRUE(world.Boot()) << world.Log();
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        ASSERT_TRUE(frames.Start(world, kRoomColour, kWindowColour));
        width = frames.width;
        height = frames.height;
    }
    void TearDown() override { PresentedFrames::Restore(); }
    std::vector<uint8_t> Frame() { return frames.Frame(); }
    int32_t At(const std::vector<uint8_t>& rgba, int x, int y) const { return frames.At(rgba, x, y); }
    HostSystem_SDL host;  // outlives the world
    // The pixels about the diagonal's edge that are neither the room's colour nor the triangle's.
    int EdgeBlends(const std::vector<uint8_t>& rgba) const {
        int blends = 0;
        for (int y = 0; y < kDiagonal; ++y)
            for (int x = 0; x < kDiagonal; ++x)
                blends += At(rgba, x, y) != kRoomColour && At(rgba, x, y) != 0xFFFFFF;
        return blends;
    }
    TestWorld world{{WorldObject{"obj_post_reader"}, WorldObject{"obj_gui_square"}, WorldObject{"obj_step_reader"},
                     WorldObject{"obj_diagonal"}}};
    PresentedFrames frames;
    int32_t width = 0, height = 0;
};

// A surface of the window's shape covers it; one kept narrower leaves bars of the window colour.
TEST_P(RoomFramePixels, TheWindowColourShowsOnlyWhereTheSurfaceLeavesTheWindow) {
    struct Case {
        bool keepAspect;
        bool narrow;  // the surface half the window's width, as high
        int32_t left, middle, right;
    };
    const Case cases[] = {
        {false, false, kRoomColour, kRoomColour, kRoomColour},
        {false, true, kRoomColour, kRoomColour, kRoomColour},  // stretched over the window
        {true, false, kRoomColour, kRoomColour, kRoomColour},
        {true, true, kWindowColour, kRoomColour, kWindowColour},
    };
    for (const Case& c : cases) {
        Mapping_World().keepAspect = c.keepAspect;
        kResize({txl::BuiltinGlobal(kAppSurface), c.narrow ? width / 2 : width, height});
        world.Step(1);  // the resize is taken at the next frame
        const std::vector<uint8_t> frame = Frame();
        for (int y : {0, height / 2, height - 1}) {
            EXPECT_EQ(At(frame, 0, y), c.left) << c.keepAspect << c.narrow << " y " << y;
            EXPECT_EQ(At(frame, width / 2, y), c.middle) << c.keepAspect << c.narrow << " y " << y;
            EXPECT_EQ(At(frame, width - 1, y), c.right) << c.keepAspect << c.narrow << " y " << y;
        }
    }
}

// What is drawn on the window before the surface goes over it reads back as the window colour.
TEST_P(RoomFramePixels, APostDrawReadOfTheWindowSeesTheWindowColour) {
    world.Create(0, 0, "obj_post_reader");
    for (int frame = 0; frame < 3; ++frame) {
        Run_GetCurrentRoom()->backgroundColour = frame % 2 ? kRoomColour : 0;
        PostDrawRead() = -1;
        const std::vector<uint8_t> pixels = Frame();
        EXPECT_EQ(PostDrawRead(), kWindowColour) << frame;
        EXPECT_EQ(At(pixels, 10, 10), Run_GetCurrentRoom()->backgroundColour) << frame;
    }
}

TEST_P(RoomFramePixels, TheGuiDrawsOverTheSurface) {
    world.Create(0, 0, "obj_gui_square");
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), kGuiColour);
    EXPECT_EQ(At(frame, kGuiSquare - 1, kGuiSquare - 1), kGuiColour);
    EXPECT_EQ(At(frame, kGuiSquare, kGuiSquare), kRoomColour);
    EXPECT_EQ(At(frame, width - 1, height - 1), kRoomColour);
}

// A read of the window in the next frame's Step sees the last frame as it was shown.
TEST_P(RoomFramePixels, AReadOfTheWindowAfterAFrameSeesThatFrame) {
    world.Create(0, 0, "obj_step_reader");
    int32_t shown = -1;
    for (int frame = 0; frame < 4; ++frame) {
        Run_GetCurrentRoom()->backgroundColour = frame % 2 ? kRoomColour : 0x102030;
        const std::vector<uint8_t> pixels = Frame();
        if (frame > 0) EXPECT_EQ(StepRead(), shown) << frame;
        shown = At(pixels, 10, 10);
        EXPECT_EQ(shown, Run_GetCurrentRoom()->backgroundColour) << frame;
    }
}

// A frame that neither clears the window nor draws the surface over it draws on the last frame's
// pixels.
TEST_P(RoomFramePixels, AFrameDrawnOverTheLastStartsFromItsPixels) {
    Frame();
    CInstance* square = world.Create(0, 0, "obj_gui_square");
    ASSERT_NE(square, nullptr);
    Run_GetCurrentRoom()->clearDisplayBuffer = false;
    Display_Settings().surfaceAutoDraw = false;
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), kGuiColour);
    EXPECT_EQ(At(frame, kGuiSquare, kGuiSquare), kRoomColour);
    EXPECT_EQ(At(frame, width - 1, height - 1), kRoomColour);
}

// display_reset's antialiasing level, one the device offers, smooths the edge of a diagonal in the
// frames after the reset, and frames go on showing what each drew; a level it does not offer, and
// level 0, draw hard edges.
TEST_P(RoomFramePixels, ADisplayResetsAntialiasingSmoothsADiagonalEdge) {
    ASSERT_NE(world.Create(0, 0, "obj_diagonal"), nullptr);
    EXPECT_EQ(EdgeBlends(Frame()), 0) << "before any reset";
    EXPECT_EQ(DisplayAA(), int32_t(GR_D3D_MultisampleMask()));
    if (!(DisplayAA() & 4)) GTEST_SKIP() << "the device offers no 4 samples";
    struct Reset {
        int32_t level;
        bool smooth;
    };
    for (const Reset r : {Reset{4, true}, Reset{3, false}, Reset{4 | 0x100, true}, Reset{0, false}}) {
        kDisplayReset({r.level, false});
        world.Step(1);  // the reset, before that step
        for (int frame = 0; frame < 2; ++frame) {
            Run_GetCurrentRoom()->backgroundColour = frame ? kRoomColour : 0x102030;
            const std::vector<uint8_t> pixels = Frame();
            EXPECT_EQ(At(pixels, width - 1, height - 1), Run_GetCurrentRoom()->backgroundColour) << r.level << " " << frame;
            if (frame) {
                if (r.smooth)
                    EXPECT_GE(EdgeBlends(pixels), kDiagonal - 2) << r.level;
                else
                    EXPECT_EQ(EdgeBlends(pixels), 0) << r.level;
            }
        }
    }
}

// A background of no sprite fills the view with its colour (a colour layer): the device, once it
// has seen the fill again, clears the application surface to the colour in its place, so a frame
// with the layer makes no draw more than the same frame without it, and shows the colour. The
// room's colour changes from frame to frame, so that no frame's surface is the last one's made
// again (whose draws the device need not make). The device's draw calls are counted in the frame
// after a few alike (what a frame kept may run in the next).
TEST_P(RoomFramePixels, AColourLayerOverTheViewIsAClearOfTheSurface) {
    constexpr int32_t kLayerColour = 0x20A0E0;
    const txl::Value element = kBackgroundCreate({kLayerCreate({100, "colour"}), -1});
    kBackgroundBlend({element, kLayerColour});
    auto drawsOfAFrame = [&](int32_t* shown) {
        for (int frame = 0; frame < 4; ++frame) {
            Run_GetCurrentRoom()->backgroundColour = frame % 2 ? kRoomColour : 0x102030;
            Frame();
        }
        Run_GetCurrentRoom()->backgroundColour = 0x102030;
        GLDrawCount draws(GR_D3D_Context);
        *shown = At(Frame(), width / 2, height / 2);
        return GLDrawCount::Count();
    };
    int32_t shown = -1;
    kBackgroundVisible({element, false});
    const int without = drawsOfAFrame(&shown);
    EXPECT_EQ(shown, 0x102030);
    kBackgroundVisible({element, true});
    EXPECT_EQ(drawsOfAFrame(&shown), without);
    EXPECT_EQ(shown, kLayerColour);
}

INSTANTIATE_TEST_SUITE_P(OnEachDevice, RoomFramePixels, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "Headless"; });

}  // namespace
