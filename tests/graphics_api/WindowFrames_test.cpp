// A room's frames in a real window on a private X server: a frame that changes is drawn straight
// into the window's back buffer, one like the last goes to the screen target (where it is found
// made and not presented again), and the window shows each frame's pixels however the frames
// move between the two; a read of the screen keeps frames in the screen target from then on.
// And the frame digest that decides it: which two frames write the same pixels.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "DirectX11/FrameDigestM.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Game_Options.h"
#include "HostSystem_SDL.h"
#include "Matrix.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "TestWorld.h"
#include "Win32_Mapping.h"
#include "XServerTest.h"

namespace {

// Colours as the game gives them: 0xBBGGRR.
constexpr int32_t kWindowColour = 0x10A040, kGuiColour = 0xC02080;
constexpr int kGuiSquare = 16;

txl::Builtin kGetPixel{"draw_getpixel"}, kSetColour{"draw_set_colour"}, kRectangle{"draw_rectangle"};

// Whether the frame's GUI was drawn straight into the window (no screen target), per frame.
std::vector<bool>& DrawnDirect() {
    static std::vector<bool> frames;
    return frames;
}
int32_t& StepRead() {
    static int32_t read = -1;
    return read;
}

}  // namespace

TXL_EVENT(obj_frame_watcher, Draw_64) { DrawnDirect().push_back(GR_D3D_ScreenTarget() == nullptr); }
TXL_EVENT(obj_frame_square, Draw_64) {
    kSetColour({kGuiColour});
    kRectangle({0, 0, kGuiSquare - 1, kGuiSquare - 1, false});
}
TXL_EVENT(obj_frame_reader, Step_0) { StepRead() = int32_t(kGetPixel({20, 20}).Real()); }

namespace {

// The shown pixel as 0xBBGGRR.
int32_t ShownAt(const XServerImage& image, int x, int y) {
    const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
}

class WindowFrames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        StartTestXServer(server, std::chrono::seconds(20));
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        setenv("DISPLAY", server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(host.Start(&error)) << error;
        world.UseHost(&host);
        g_GraphicsBackend = HostBackend::OpenGLWindow;
        ASSERT_TRUE(world.Boot()) << world.Log();
        ASSERT_NE(GR_D3D_Device, nullptr);
        g_Options.windowColour = kWindowColour;
        room = Run_GetCurrentRoom();
        ASSERT_NE(room, nullptr);
        room->showBackgroundColour = true;
        room->clearDisplayBuffer = true;
        ASSERT_NE(world.Create(0, 0, "obj_frame_watcher"), nullptr);
        for (int settle = 0; settle < 4; ++settle) Frame(kSettled);
        DrawnDirect().clear();
        StepRead() = -1;
    }
    void TearDown() override {
        g_GraphicsBackend = HostBackend::Auto;
        g_Options = GameOptions{};
        Display_Settings() = DisplaySettings{};
        DrawnDirect().clear();
        unsetenv("DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    }
    // The window's pixels once the X server shows one frame whole (two looks alike).
    XServerImage Shown() {
        const unsigned long window = server.WaitForWindowOf(getpid(), std::chrono::seconds(5));
        XServerImage last, now;
        for (int look = 0; look < 50 && window; ++look) {
            if (!server.Screenshot(window, &now)) break;
            if (look > 0 && now.rgba == last.rgba) return now;
            last = std::move(now);
        }
        return last;
    }
    static constexpr int32_t kSettled = 0x102030;
    // One frame of the room in `colour`: whether it was drawn straight into the window.
    bool Frame(int32_t colour) {
        room->backgroundColour = colour;
        const size_t before = DrawnDirect().size();
        world.Step(1);
        return DrawnDirect().size() == before + 1 && DrawnDirect().back();
    }

    XServer server;
    std::vector<std::pair<std::string, std::string>> saved;
    HostSystem_SDL host;  // outlives the world
    TestWorld world{{WorldObject{"obj_frame_watcher"}, WorldObject{"obj_frame_square"}, WorldObject{"obj_frame_reader"}}};
    CRoom* room = nullptr;
};

// Frames that change are drawn into the window from the second on; frames like the last go back to
// the screen target from the second on; the window shows the latest frame either way.
TEST_F(WindowFrames, AChangingFrameIsDrawnIntoTheWindowAndARepeatedOneIntoTheScreenTarget) {
    struct Step {
        int32_t colour;
        bool direct;
    };
    const Step steps[] = {
        {kSettled, false}, {kSettled, false},                     // settled: like the last
        {0x3060C0, false},                                        // the first change
        {0x000080, true},  {0x800000, true},                      // changing: into the window
        {0x800000, true},                                         // the first alike
        {0x800000, false}, {0x800000, false},                     // alike: the screen target
        {0x3060C0, false}, {0x102030, true},                      // changing again
    };
    int index = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(Frame(s.colour), s.direct) << "frame " << index;
        const XServerImage image = Shown();
        ASSERT_GT(image.width, 0) << "frame " << index;
        EXPECT_EQ(ShownAt(image, image.width / 2, image.height / 2), s.colour) << "frame " << index;
        ++index;
    }
}

// A frame drawn into the window that neither clears it nor draws the surface over it starts from
// the last frame's pixels; then a read of the screen in a Step sees the last frame, and frames are
// drawn into the screen target from then on.
TEST_F(WindowFrames, AFrameOverTheLastStartsFromItsPixelsAndAReadKeepsTheScreenTarget) {
    for (int32_t colour : {0x102030, 0x3060C0, 0x000080}) Frame(colour);
    ASSERT_TRUE(Frame(0x800000));
    ASSERT_NE(world.Create(0, 0, "obj_frame_square"), nullptr);
    room->clearDisplayBuffer = false;
    Display_Settings().surfaceAutoDraw = false;
    EXPECT_TRUE(Frame(0x800000));
    XServerImage image = Shown();
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(ShownAt(image, 0, 0), kGuiColour);
    EXPECT_EQ(ShownAt(image, image.width / 2, image.height / 2), 0x800000);

    room->clearDisplayBuffer = true;
    Display_Settings().surfaceAutoDraw = true;
    ASSERT_NE(world.Create(0, 0, "obj_frame_reader"), nullptr);
    int32_t last = 0x800000;
    for (int32_t colour : {0x3060C0, 0x102030, 0x000080, 0x3060C0}) {
        const bool direct = Frame(colour);
        if (colour != 0x3060C0 || last != 0x800000) EXPECT_FALSE(direct) << std::hex << colour;
        EXPECT_EQ(StepRead(), last) << std::hex << colour << ": the Step's read of the last frame";
        image = Shown();
        EXPECT_EQ(ShownAt(image, image.width / 2, image.height / 2), colour) << std::hex << colour;
        last = colour;
    }
}

// ---- The digest ---------------------------------------------------------------------------------

// What a frame writes, in order.
struct Write {
    enum Kind { Clear, Fill, Batch, BatchToSurface, RewriteTexture } kind;
    float value;  // the clear's red (a fill's of 255 levels), the batch's first x
};

// On the window's device, which stamps its textures' pixels.
class FrameDigest : public WindowFrames {
protected:
    void SetUp() override {
        WindowFrames::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        texture = GR_Texture_CreateRGBA(pixels, 2, 2, false, 1);
        surface = GR_Texture_CreateTarget(4, 4);
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(surface, nullptr);
    }
    void TearDown() override {
        GR_Surface_SetTarget(0, nullptr);
        GR_Texture_Free(texture);
        GR_Texture_Free(surface);
        GR_FrameDigest_Forget();
        WindowFrames::TearDown();
    }
    // One frame of the writes; whether it wrote what the one before it wrote.
    bool Writes(const std::vector<Write>& writes) {
        GR_FrameDigest_Begin(true);
        for (const Write& w : writes) {
            const float quad[24] = {0, 0, -1, w.value, 0, 0, 1, 0, -1, 1, 0, 0, 0, 1, -1, 0, 0, 0, 1, 1, -1, 1, 0, 0};
            switch (w.kind) {
                case Write::Clear: {
                    const float rgba[4] = {w.value, 0, 0, 1};
                    GR_FrameDigest_NoteClear(rgba);
                    break;
                }
                case Write::Fill: {
                    // An opaque colour over the clip square with no transform: all of the frame's target.
                    struct { float x, y, z; uint32_t colour; } strip[4];
                    const uint32_t colour = 0xFF000000u | uint32_t(w.value * 255);
                    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
                    for (int i = 0; i < 4; ++i) strip[i] = {corners[i][0], corners[i][1], 0, colour};
                    Matrix saved[3], identity;
                    Matrix_Identity(identity);
                    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
                    Graphics_SetMatrices(&identity, &identity, &identity);
                    GR_FrameDigest_NoteBatch(PRIM_TRIANGLESTRIP, VF_COLOUR, nullptr, strip, sizeof strip);
                    Graphics_SetMatrices(&saved[MATRIX_WORLD], &saved[MATRIX_VIEW], &saved[MATRIX_PROJECTION]);
                    break;
                }
                case Write::BatchToSurface: GR_Surface_SetTarget(0, surface); [[fallthrough]];
                case Write::Batch:
                    GR_FrameDigest_NoteBatch(PRIM_TRIANGLESTRIP, VF_TEXTURED, texture, quad, sizeof quad);
                    GR_Surface_SetTarget(0, nullptr);
                    break;
                case Write::RewriteTexture: {
                    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                               255, 255, 255, 255, 255, 255, 255, 255};
                    GR_Surface_WritePixels(white, texture, 0, 0, 2, 2);
                    break;
                }
            }
        }
        return GR_FrameDigest_End();
    }

    GRTexture* texture = nullptr;
    GRTexture* surface = nullptr;
};

TEST_F(FrameDigest, TwoFramesAreAlikeOnlyWhenTheirWritesSinceAWholeClearAre) {
    struct Case {
        const char* name;
        std::vector<Write> first, second;
        bool alike;
    };
    const Case cases[] = {
        {"the same clear and draw", {{Write::Clear, 0.5f}, {Write::Batch, 0}}, {{Write::Clear, 0.5f}, {Write::Batch, 0}}, true},
        {"another clear", {{Write::Clear, 0.5f}, {Write::Batch, 0}}, {{Write::Clear, 0.25f}, {Write::Batch, 0}}, false},
        {"another draw", {{Write::Clear, 0.5f}, {Write::Batch, 0}}, {{Write::Clear, 0.5f}, {Write::Batch, 0.5f}}, false},
        {"one draw more", {{Write::Clear, 0.5f}, {Write::Batch, 0}}, {{Write::Clear, 0.5f}, {Write::Batch, 0}, {Write::Batch, 0}}, false},
        // Drawn over what the last frame left: the same draws make other pixels.
        {"no clear", {{Write::Batch, 0}}, {{Write::Batch, 0}}, false},
        {"what came before the clear is gone",
         {{Write::Batch, 0.5f}, {Write::Clear, 0.5f}, {Write::Batch, 0}},
         {{Write::Clear, 0.5f}, {Write::Batch, 0}},
         true},
        {"a surface's draws are not the frame's",
         {{Write::Clear, 0.5f}, {Write::Batch, 0}},
         {{Write::Clear, 0.5f}, {Write::BatchToSurface, 0.5f}, {Write::Batch, 0}},
         true},
        // A fill of the whole target with one opaque colour leaves what a clear to it does.
        {"the same fill and draw", {{Write::Fill, 0.5f}, {Write::Batch, 0}}, {{Write::Fill, 0.5f}, {Write::Batch, 0}}, true},
        {"another fill", {{Write::Fill, 0.5f}, {Write::Batch, 0}}, {{Write::Fill, 0.25f}, {Write::Batch, 0}}, false},
        {"what came before the fill is gone",
         {{Write::Batch, 0.5f}, {Write::Fill, 0.5f}, {Write::Batch, 0}},
         {{Write::Fill, 0.5f}, {Write::Batch, 0}},
         true},
        {"the texture drawn has other pixels",
         {{Write::Clear, 0.5f}, {Write::Batch, 0}},
         {{Write::RewriteTexture, 0}, {Write::Clear, 0.5f}, {Write::Batch, 0}},
         false},
    };
    for (const Case& c : cases) {
        GR_FrameDigest_Forget();
        EXPECT_FALSE(Writes(c.first)) << c.name << ": a first frame has nothing before it";
        EXPECT_EQ(Writes(c.second), c.alike) << c.name;
    }
}

}  // namespace
