// The on-screen keys in the frame, read back from the headless OpenGL device: every visible key
// is a white rectangle over the finished frame (the GUI included), its GUI rectangle scaled onto
// the part of the window the application surface is drawn into, where a touch also finds it;
// the end of a room frees them all.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_DrawView.h"
#include "HostSystem_Headless.h"
#include "IO_Main.h"
#include "PresentedFrames.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "TestWorld.h"
#include "Win32_Mapping.h"

namespace {

// Colours as the game gives them: 0xBBGGRR.
constexpr int32_t kRoomColour = 0x3060C0, kWindowColour = 0x10A040, kGuiColour = 0xC02080, kWhite = 0xFFFFFF;
constexpr int kGuiSquare = 16;  // the GUI's square, from the window's corner
constexpr int32_t kSpace = 32;

txl::Builtin kAdd{"virtual_key_add"}, kShow{"virtual_key_show"}, kHide{"virtual_key_hide"},
    kDelete{"virtual_key_delete"}, kGuiSize{"display_set_gui_size"}, kResize{"surface_resize"},
    kRoomRestart{"room_restart"}, kKeyCheck{"keyboard_check"}, kSetColour{"draw_set_colour"},
    kSetAlpha{"draw_set_alpha"}, kRectangle{"draw_rectangle"};
txl::VariableName kAppSurface{"application_surface"};

}  // namespace

TXL_EVENT(obj_gui_square, Draw_64) {
    kSetColour({kGuiColour});
    kRectangle({0, 0, kGuiSquare - 1, kGuiSquare - 1, false});
}
// A see-through square in the room, beside the GUI's.
TXL_EVENT(obj_glass, Draw_0) {
    kSetAlpha({0.5});
    kSetColour({kWhite});
    kRectangle({kGuiSquare * 2, 0, kGuiSquare * 3 - 1, kGuiSquare - 1, false});
    kSetAlpha({1.0});
}

namespace {

class VirtualKeysDraw : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(world.Boot()) << world.Log();
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        host = static_cast<HostSystem_Headless*>(Host());
        ASSERT_TRUE(frames.Start(world, kRoomColour, kWindowColour));
    }
    void TearDown() override { PresentedFrames::Restore(); }
    std::vector<uint8_t> Frame() { return frames.Frame(); }
    int32_t At(const std::vector<uint8_t>& rgba, int x, int y) const { return frames.At(rgba, x, y); }
    double AddKey(int x, int y, int w, int h, int32_t key = kSpace) {
        return kAdd({double(x), double(y), double(w), double(h), double(key)}).Real();
    }
    void Touch(HostEventType type, int x, int y) {
        HostEvent e;
        e.type = type;
        e.pointer = 1;
        e.x = x;
        e.y = y;
        host->QueueEvent(e);
        IO_RunMessagePump();
    }

    // The key's edges in the window: its first and last pixels on each axis are white, the ones
    // beside them are not.
    void ExpectKeyAt(const std::vector<uint8_t>& frame, int left, int top, int right, int bottom, int32_t around,
                     const char* what) const {
        EXPECT_EQ(At(frame, left, top), kWhite) << what;
        EXPECT_EQ(At(frame, right - 1, bottom - 1), kWhite) << what;
        EXPECT_EQ(At(frame, left - 1, top), around) << what;
        EXPECT_EQ(At(frame, left, top - 1), around) << what;
        EXPECT_EQ(At(frame, right, bottom - 1), around) << what;
        EXPECT_EQ(At(frame, right - 1, bottom), around) << what;
    }

    TestWorld world{{WorldObject{"obj_gui_square"}, WorldObject{"obj_glass"}}};
    HostSystem_Headless* host = nullptr;
    PresentedFrames frames;
};

TEST_F(VirtualKeysDraw, AVisibleKeyIsAWhiteRectangleAndAHiddenOneNothing) {
    const double handle = AddKey(40, 30, 20, 10);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(At(Frame(), 40, 30), kRoomColour) << "added, not shown";
    kShow({handle});
    ExpectKeyAt(Frame(), 40, 30, 60, 40, kRoomColour, "shown");
    kHide({handle});
    EXPECT_EQ(At(Frame(), 40, 30), kRoomColour) << "hidden";
    kShow({handle});
    kDelete({handle});
    EXPECT_EQ(At(Frame(), 40, 30), kRoomColour) << "deleted";
}

// Drawn last: over the GUI, and every visible key of the table.
TEST_F(VirtualKeysDraw, KeysDrawOverTheGuiEachOfThem) {
    world.Create(0, 0, "obj_gui_square");
    kShow({AddKey(0, 0, 8, 8)});
    kShow({AddKey(100, 50, 4, 4)});
    AddKey(120, 50, 4, 4);  // not shown
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(At(frame, 0, 0), kWhite);
    EXPECT_EQ(At(frame, 7, 7), kWhite);
    EXPECT_EQ(At(frame, 12, 12), kGuiColour);
    EXPECT_EQ(At(frame, 101, 51), kWhite);
    EXPECT_EQ(At(frame, 121, 51), kRoomColour);
}

// The game's drawing state comes back after the keys: the next frames draw as before them.
TEST_F(VirtualKeysDraw, TheFramesAfterTheKeysDrawAsBefore) {
    world.Create(0, 0, "obj_gui_square");
    world.Create(0, 0, "obj_glass");
    const std::vector<uint8_t> before = Frame();
    ASSERT_NE(At(before, kGuiSquare * 2, 0), kRoomColour);
    ASSERT_NE(At(before, kGuiSquare * 2, 0), kWhite);
    kShow({AddKey(200, 100, 8, 8)});
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<uint8_t> after = Frame();
        EXPECT_EQ(At(after, kGuiSquare * 2, 0), At(before, kGuiSquare * 2, 0)) << frame;
        EXPECT_EQ(At(after, 0, 0), kGuiColour) << frame;
        EXPECT_EQ(At(after, frames.width - 1, frames.height - 1), kRoomColour) << frame;
    }
}

// The GUI rectangle is scaled from the GUI size, or the application surface's while none is set,
// onto the window's drawing area (the surface's, letterboxed when it keeps its aspect).
TEST_F(VirtualKeysDraw, TheGuiRectangleIsScaledOntoTheDrawingArea) {
    kShow({AddKey(10, 20, 30, 40)});
    struct Case {
        const char* what;
        int guiWidth, guiHeight;  // 0: none set
        bool narrowSurface;       // half the window's width, as high, its aspect kept
        int left, top, right, bottom;
        int32_t around;
    };
    const Case cases[] = {
        {"as the window", 0, 0, false, 10, 20, 40, 60, kRoomColour},
        {"a GUI half the window", frames.width / 2, frames.height / 2, false, 20, 40, 80, 120, kRoomColour},
        {"a GUI twice as tall", frames.width, frames.height * 2, false, 10, 10, 40, 30, kRoomColour},
        {"a narrow surface in the middle", 0, 0, true, frames.width / 4 + 10, 20, frames.width / 4 + 40, 60, kRoomColour},
    };
    for (const Case& c : cases) {
        Display_Settings() = DisplaySettings{};
        if (c.guiWidth) kGuiSize({double(c.guiWidth), double(c.guiHeight)});
        Mapping_World().keepAspect = c.narrowSurface;
        kResize({txl::BuiltinGlobal(kAppSurface), c.narrowSurface ? frames.width / 2 : frames.width, frames.height});
        world.Step(1);  // the resize is taken at the next frame
        ExpectKeyAt(Frame(), c.left, c.top, c.right, c.bottom, c.around, c.what);
    }
}

// Where a key is drawn, a touch holds it.
TEST_F(VirtualKeysDraw, ATouchOnTheDrawnKeyHoldsIt) {
    kGuiSize({double(frames.width / 2), double(frames.height / 2)});
    kShow({AddKey(10, 10, 10, 10)});
    ExpectKeyAt(Frame(), 20, 20, 40, 40, kRoomColour, "scaled");
    for (const auto& [x, held] : std::vector<std::pair<int, bool>>{{21, true}, {38, true}, {41, false}, {18, false}}) {
        Touch(HostEventType::TouchDown, x, 30);
        world.Step(1);
        EXPECT_EQ(kKeyCheck({kSpace}).Real(), held ? 1 : 0) << x;
        Touch(HostEventType::TouchUp, x, 30);
        world.Step(1);
    }
}

// The end of a room frees every key: none is drawn, and the first handle is free again.
TEST_F(VirtualKeysDraw, TheEndOfARoomFreesEveryKey) {
    kShow({AddKey(40, 30, 20, 10)});
    kShow({AddKey(80, 30, 20, 10)});
    ASSERT_EQ(At(Frame(), 40, 30), kWhite);
    kRoomRestart({});
    world.Step(1);
    CRoom* room = Run_GetCurrentRoom();
    room->backgroundColour = kRoomColour;
    room->showBackgroundColour = true;
    room->clearDisplayBuffer = true;
    const std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(At(frame, 40, 30), kRoomColour);
    EXPECT_EQ(At(frame, 80, 30), kRoomColour);
    EXPECT_EQ(AddKey(0, 0, 1, 1), 1);
}

}  // namespace
