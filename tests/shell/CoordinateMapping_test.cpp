/*
 * Checks how window pixels are turned into room, view and GUI coordinates, and room points back
 * into window pixels. The mapping functions take their input from two pieces of global state: the
 * view port slots and the MappingWorld record with window, surface and room sizes. Tests fill
 * these through the fixture's helpers and then call the mapping with points whose results can be
 * worked out by hand. Because the state outlives a test, the fixture resets it both before and
 * after each one.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "Win32_Mapping.h"
#include "Win32_Window.h"

namespace {

// The port rectangle says where a view appears, the view rectangle which part of the room it
// shows; their size ratio is the scale. A surface of -1 means that the view has no surface of its
// own.
struct Port {
    int32_t slot;
    float portX, portY, portW, portH, viewX, viewY, viewW, viewH, angle;
    int32_t surface;
};

class CoordinateMapping : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        ViewPort_Reset();
        Mapping_World() = MappingWorld{};
        SetWindow(640, 480, 640, 480);
    }
    void TearDown() override {
        ViewPort_Reset();
        Mapping_World() = MappingWorld{};
        // The base class is set up first and torn down last, so the mapping state is reset while
        // the host is still there.
        HeadlessHostTest::TearDown();
    }
    // The window record and client size, and the application surface's size.
    void SetWindow(int32_t w, int32_t h, int32_t surfaceW, int32_t surfaceH) {
        MappingWorld& world = Mapping_World();
        world.recordWidth = world.clientWidth = w;
        world.recordHeight = world.clientHeight = h;
        world.surfaceWidth = surfaceW;
        world.surfaceHeight = surfaceH;
    }
    // Without roomExists the mapping ignores the room size and returns window pixels.
    void Room(float w, float h) {
        Mapping_World().roomExists = true;
        Mapping_World().roomWidth = w;
        Mapping_World().roomHeight = h;
    }
    // A view is described in two places, the port slot and the world's per-slot arrays. Both are
    // filled here so that they agree on the surface.
    void View(const Port& p) {
        ViewPort_Set(p.slot, p.portX, p.portY, p.portW, p.portH, p.viewX, p.viewY, p.viewW, p.viewH, p.angle, p.surface,
                     -1);
        Mapping_World().viewVisible[p.slot] = true;
        Mapping_World().viewSurface[p.slot] = p.surface;
    }
    std::pair<int32_t, int32_t> ToRoom(int32_t wx, int32_t wy) {
        // Values that no test expects, so a call that leaves its outputs unwritten shows up as a
        // mismatch.
        int32_t x = -999, y = -999;
        Window_ToRoomCoordinates(wx, wy, &x, &y);
        return {x, y};
    }
};

TEST_F(CoordinateMapping, TheHighestViewUnderThePointWinsAndAMissMapsThroughTheLowest) {
    Room(2000, 2000);
    View({0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1});       // the whole window, room at 1:1
    View({1, 0, 0, 320, 240, 1000, 1000, 160, 120, 0, -1});  // the top-left quarter, at half scale
    // Through view 1, window x 100 gives 1000 + 100 * 160 / 320 = 1050. View 0 maps a point to
    // itself, even one beyond its port, as in the last row.
    const struct {
        int32_t wx, wy, x, y, slot;
    } cases[] = {
        {100, 100, 1050, 1050, 1},  // inside both: view 1
        {400, 300, 400, 300, 0},    // only in view 0
        {700, 500, 700, 500, -1},   // outside every view: through view 0, no slot
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToRoom(c.wx, c.wy), std::make_pair(c.x, c.y)) << c.wx << "," << c.wy;
        EXPECT_EQ(Window_FindViewAt(c.wx, c.wy), c.slot) << c.wx << "," << c.wy;
    }
}

TEST_F(CoordinateMapping, ViewsDrawingIntoTheirOwnSurfaceNeverTakeTheMouse) {
    // The room is twice the window in both directions, so 100 becomes 200. Mapping through the
    // view, which is 1:1, would give 100 and reveal that it was used by mistake.
    Room(1280, 960);
    View({0, 0, 0, 640, 480, 0, 0, 640, 480, 0, 3});
    // Only such views: the room-size scaling applies.
    EXPECT_EQ(ToRoom(100, 100), std::make_pair(200, 200));
    EXPECT_EQ(Window_FindViewAt(100, 100), -1);
    // Slots 8 and up never qualify either.
    ViewPort_Set(9, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1, -1);
    EXPECT_EQ(ToRoom(100, 100), std::make_pair(200, 200));
}

TEST_F(CoordinateMapping, WithoutViewsTheWindowIsScaledToTheRoom) {
    const struct {
        int32_t windowW, surfaceW;
        float roomW;
        bool room;
        int32_t wx, expected;
    } cases[] = {
        {1280, 640, 640, true, 100, 50},   // a window twice the surface width
        {640, 640, 640, true, 100, 100},
        {640, 640, 1280, true, 101, 202},
        {1280, 640, 640, false, 100, 100},  // no room: window pixels
    };
    for (const auto& c : cases) {
        // Clears the room of the previous row; the last row relies on having none.
        Mapping_World() = MappingWorld{};
        SetWindow(c.windowW, 480, c.surfaceW, 480);
        if (c.room) Room(c.roomW, 480);
        // Window pixels are scaled to the surface and then to the room: 100 * 640 / 1280 = 50 in
        // the first row, 101 * 1280 / 640 = 202 in the third.
        EXPECT_EQ(ToRoom(c.wx, 10).first, c.expected) << c.windowW << " " << c.roomW;
    }
}

TEST_F(CoordinateMapping, KeepingTheAspectRatioLetterboxesTheDrawArea) {
    const struct {
        int32_t clientW, clientH;
        bool keep;
        int32_t left, top, right, bottom;
    } cases[] = {
        {1000, 600, true, 100, 0, 900, 600},   // wider than 4:3: bars left and right
        {800, 900, true, 0, 150, 800, 750},    // taller: bars above and below
        {1000, 600, false, 0, 0, 1000, 600},
        {800, 600, true, 0, 0, 800, 600},      // the same aspect: no bars
    };
    for (const auto& c : cases) {
        // The surface is 4:3. A client area of 1000x600 fits a picture 600 * 4 / 3 = 800 wide,
        // leaving bars of 100; 800x900 fits one 800 * 3 / 4 = 600 high, leaving bars of 150.
        SetWindow(c.clientW, c.clientH, 400, 300);
        Mapping_World().keepAspect = c.keep;
        int32_t l, t, r, b;
        Window_GetDrawArea(&l, &t, &r, &b);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(t, c.top);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
    }
    // Through the bars: window x 100 is the surface's left edge.
    SetWindow(1000, 600, 400, 300);
    Mapping_World().keepAspect = true;
    Room(400, 300);
    EXPECT_EQ(ToRoom(100, 0).first, 0);
    // The bar is subtracted before scaling: (500 - 100) * 400 / 800 = 200, and 300 * 300 / 600 =
    // 150.
    EXPECT_EQ(ToRoom(500, 300), std::make_pair(200, 150));
}

TEST_F(CoordinateMapping, TinyAnglesMapAsNoAngleOnlyBelowTheThreshold) {
    // The size makes a tiny turn visible. At 0.005 degrees, a corner 10000 pixels from the centre
    // on each axis moves by about 0.87 pixel on each axis, which rounds to the 20000 and 1 of the
    // last row.
    SetWindow(20000, 20000, 20000, 20000);
    const struct {
        float angle;
        int32_t x, y;
    } cases[] = {{0, 19999, 0}, {0.00005f, 19999, 0}, {0.005f, 20000, 1}};
    for (const auto& c : cases) {
        View({0, 0, 0, 20000, 20000, 0, 0, 20000, 20000, c.angle, -1});
        int32_t x = 0, y = 0;
        ASSERT_TRUE(Window_ToViewCoordinates(0, 19999, 0, &x, &y));
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
    }
}

TEST_F(CoordinateMapping, RoomPointsMapBackIntoTheWindow) {
    // The port is twice the size of the view, so room point (180, 260) lands at 50 + 80 * 2 = 210
    // and 40 + 60 * 2 = 160. Each result is then mapped back and must give the starting point.
    View({2, 50, 40, 320, 240, 100, 200, 160, 120, 0, -1});
    const struct {
        float x, y;
        int32_t wx, wy;
    } cases[] = {{100, 200, 50, 40}, {180, 260, 210, 160}, {260, 320, 370, 280}};
    for (const auto& c : cases) {
        int32_t wx = 0, wy = 0;
        View_ToWindowCoordinates(2, c.x, c.y, &wx, &wy);
        EXPECT_EQ(wx, c.wx);
        EXPECT_EQ(wy, c.wy);
        int32_t rx = 0, ry = 0;
        ASSERT_TRUE(Window_ToViewCoordinates(2, wx, wy, &rx, &ry));
        EXPECT_EQ(rx, int32_t(c.x));
        EXPECT_EQ(ry, int32_t(c.y));
    }
    // An inactive slot: the point itself, rounded half to even.
    int32_t wx = 0, wy = 0;
    View_ToWindowCoordinates(5, 2.5f, 3.5f, &wx, &wy);
    EXPECT_EQ(wx, 2);
    EXPECT_EQ(wy, 4);
}

TEST_F(CoordinateMapping, SlotsThatMapNothingLeaveTheOutputsAlone) {
    View({0, 0, 0, 0, 240, 0, 0, 100, 100, 0, -1});  // no port width
    int32_t x = 7, y = 8;
    // Four ways to map nothing: a port without width, a slot never set, and an index beyond either
    // end. Each returns false, and 7 and 8 must survive all of them.
    EXPECT_FALSE(Window_ToViewCoordinates(0, 10, 10, &x, &y));
    EXPECT_FALSE(Window_ToViewCoordinates(1, 10, 10, &x, &y));
    EXPECT_FALSE(Window_ToViewCoordinates(32, 10, 10, &x, &y));
    EXPECT_FALSE(Window_ToViewCoordinates(-1, 10, 10, &x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // Slot 0 counts as active although its empty port maps nothing.
    EXPECT_EQ(ViewPort_ActiveCount(), 1);
    ViewPort_Clear(0);
    // Clearing a slot that is already clear must not lower the count a second time.
    ViewPort_Clear(0);
    EXPECT_EQ(ViewPort_ActiveCount(), 0);
}

bool IdentityCamera(int32_t, float vp[16], float inverse[16]) {
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so both outputs become the
    // identity, whatever the slot.
    for (int i = 0; i < 16; ++i) vp[i] = inverse[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    return true;
}

TEST_F(CoordinateMapping, InCameraModeTheHitIsTheSameWhateverViewsAreTestedFirst) {
    SetWindow(1000, 600, 400, 300);  // letterboxed: bars of 100 left and right
    Mapping_World().keepAspect = true;
    Mapping_World().cameraMode = true;
    Mapping_World().cameraMatrices = IdentityCamera;
    Room(400, 300);
    View({2, 200, 0, 200, 150, 0, 0, 200, 150, 0, -1});
    // Asked while view 2 is the only one, then again with views 5 and 7 present. Window (800, 100)
    // is surface point (350, 50), which lies in port 2 alone, so the answer must not change.
    const int32_t alone = Window_FindViewAt(800, 100);
    View({5, 0, 0, 200, 150, 0, 0, 200, 150, 0, -1});
    View({7, 0, 150, 200, 150, 0, 0, 200, 150, 0, -1});
    EXPECT_EQ(alone, 2);
    EXPECT_EQ(Window_FindViewAt(800, 100), 2);
    EXPECT_EQ(Window_FindViewAt(200, 100), 5);
    EXPECT_EQ(Window_FindViewAt(200, 500), 7);
    // The inverse view-projection maps the port's centre to the origin.
    int32_t x = 0, y = 0;
    // Without the bar and at half scale, window (700, 150) is surface point (300, 75), the middle
    // of port 2.
    ASSERT_TRUE(Window_ToViewCoordinates(2, 700, 150, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(CoordinateMapping, TheGuiTransformAndTheGameEndReset) {
    // Points into the live world record, so these writes take effect at once. Elements 0 and 5
    // scale, 12 and 13 shift: 100 * 0.5 + 10 = 60 and 50 * 2 - 4 = 96.
    float* m = Mapping_World().guiTransform;
    m[0] = 0.5f;
    m[5] = 2.0f;
    m[12] = 10.0f;
    m[13] = -4.0f;
    float gx = 0, gy = 0;
    Window_ToGUI(100, 50, &gx, &gy);
    EXPECT_EQ(gx, 60.0f);
    EXPECT_EQ(gy, 96.0f);

    // Gives the reset an active port to remove; otherwise the count would be 0 without it.
    View({0, 0, 0, 640, 480, 0, 0, 640, 480, 0, -1});
    Window_ResetMapping();
    EXPECT_EQ(ViewPort_ActiveCount(), 0);
}

}  // namespace
