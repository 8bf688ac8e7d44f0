/*
 * Drives the window, cursor and display functions against a headless host and checks two places:
 * the shared record behind Window_State() and what the host window ended up with. The fixture puts
 * an 800 by 600 window at 100,100 and resets the shared record before and after a test, since that
 * record outlives the fixture object. Much of the checking follows displayResetCountdown, which
 * changes of size, border or fullscreen set and Window_DisplayResetTick counts down. The Display_
 * functions are given rectangles and display lists directly, or read the displays that the host
 * was given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShellTestSupport.h"
#include "Win32_Window.h"
#include "Win32_WindowM.h"

namespace {

class WindowBackend : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // The base fixture is set up first, and the state is cleared before the window is created,
        // so leftovers of an earlier test cannot reach it.
        Window_ResetState();
        HostWindowDesc desc;
        desc.width = 800;
        desc.height = 600;
        host.CreateMainWindow(desc, nullptr);
        // Moves the window off the origin, so that a client position of 100 in later checks can be
        // told from a zeroed one.
        host.SetWindowRect({100, 100, 800, 600});
    }
    void TearDown() override {
        Window_ResetState();
        HeadlessHostTest::TearDown();
    }
    // Displays side by side: 8 numbers each, as Display_GetVisibleRects lays them out.
    static std::vector<double> Layout(std::vector<HostRect> rects) {
        // The first four numbers of an entry hold an overlap in Display_GetVisibleRects; here they
        // stay 0. The last four are edges, not a size: a display {1000, 0, 1000, 1000} becomes 0,
        // 0, 0, 0, 1000, 0, 2000, 1000.
        std::vector<double> out;
        for (const HostRect& r : rects)
            out.insert(out.end(), {0, 0, 0, 0, double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)});
        return out;
    }
};

// Later tests lean on these defaults: the centred and the pulled-back window positions are worked
// out from 1920 by 1080.
TEST_F(WindowBackend, TheHeadlessHostHasOneFullHdDisplayAt60HzAnd96Dpi) {
    ASSERT_EQ(host.DisplayCount(), 1);
    HostDisplay display;
    ASSERT_TRUE(host.Display(0, &display));
    EXPECT_EQ(display.bounds, (HostRect{0, 0, 1920, 1080}));
    EXPECT_EQ(display.refreshRate, 60);
    EXPECT_EQ(display.dpi, 96.0f);
}

TEST_F(WindowBackend, DisplayResetCountdownAppliesTheSizeUntilOneThenResetsOnce) {
    Window_SetFullscreen(true);
    EXPECT_EQ(Window_State().displayResetCountdown, 10);
    std::vector<DisplayResetStep> steps;
    // Ticks one to nine take the countdown from 10 to 1 and apply the size, the tenth finds 1 and
    // resets, and the eleventh finds 0 and does nothing.
    for (int i = 0; i < 11; ++i) steps.push_back(Window_DisplayResetTick());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(steps[size_t(i)], DisplayResetStep::ApplySize) << i;
    EXPECT_EQ(steps[9], DisplayResetStep::Reset);
    EXPECT_EQ(steps[10], DisplayResetStep::None);

    // display_reset asks for the reset before the next step, and a size change keeps that.
    Window_RequestDisplayReset();
    Window_SetSize(640, 480);
    EXPECT_EQ(Window_State().displayResetCountdown, 1);
    EXPECT_EQ(Window_DisplayResetTick(), DisplayResetStep::Reset);

    // A countdown above 10 is left as it is; any other becomes 10.
    Window_State().displayResetCountdown = 25;
    Window_ArmDisplayReset();
    EXPECT_EQ(Window_State().displayResetCountdown, 25);
    Window_State().displayResetCountdown = 4;
    Window_ArmDisplayReset();
    EXPECT_EQ(Window_State().displayResetCountdown, 10);
}

TEST_F(WindowBackend, SizeRequestsThatChangeNothingDoNotArmTheCountdown) {
    // A zero width is refused before anything is stored, so requestedWidth keeps the -1 of a fresh
    // state.
    Window_SetSize(0, 600);
    EXPECT_EQ(Window_State().requestedWidth, -1);
    // The window already has this size: the request is stored, but neither the countdown nor
    // geometryChanged is touched.
    Window_SetSize(800, 600);
    EXPECT_EQ(Window_State().requestedWidth, 800);
    EXPECT_EQ(Window_State().displayResetCountdown, 0);
    EXPECT_FALSE(Window_State().geometryChanged);

    Window_SetSize(1024, 768);
    EXPECT_EQ(Window_State().displayResetCountdown, 10);
    EXPECT_EQ(Window_GetClientWidth(), 1024);
    EXPECT_EQ(Window_GetClientX(), 100);  // the client area keeps its place
}

TEST_F(WindowBackend, FullscreenOnlyStoresSizeAndPositionRequests) {
    // Entering fullscreen saves the windowed size, here 800 wide, for the way back.
    Window_SetFullscreen(true);
    EXPECT_EQ(Window_State().windowedWidth, 800);
    // Clears the 10 that entering fullscreen armed; otherwise the zero checks below could not show
    // that the requests armed nothing.
    Window_State().displayResetCountdown = 0;
    Window_SetSize(1024, 768);
    Window_SetPosition(5, 5);
    EXPECT_EQ(Window_State().requestedWidth, 1024);
    EXPECT_EQ(Window_State().displayResetCountdown, 0);
    EXPECT_EQ(Window_GetClientX(), 100);
    Window_SetFullscreen(true);  // no change: nothing armed
    EXPECT_EQ(Window_State().displayResetCountdown, 0);
}

TEST_F(WindowBackend, CursorKindsChooseTheirSlots) {
    // Several kinds share a slot, such as -12 and -21 on 10. An expected slot of -1 means the kind
    // has no cursor of its own, as for -20, -23 and the positive 3.
    const struct {
        int32_t kind, slot;
    } cases[] = {{0, 0},   {-2, 0},   {-1, 1},   {-5, 1},   {-3, 2},   {-4, 3},   {-6, 4},   {-7, 5},
                 {-8, 6},  {-9, 7},   {-10, 8},  {-11, 9},  {-12, 10}, {-21, 10}, {-13, 11}, {-18, 11},
                 {-19, 12}, {-22, 14}, {-20, -1}, {-23, -1}, {3, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Window_CursorSlot(c.kind, false), c.slot) << c.kind;
        // With the second argument true the kind no longer matters: even kinds without a slot give
        // 1, the shape the host shows while the mouse is locked.
        EXPECT_EQ(Window_CursorSlot(c.kind, true), 1) << c.kind;
    }
}

TEST_F(WindowBackend, AKindWithoutASlotKeepsTheVisibleCursorAndLockingHidesIt) {
    Window_SetCursor(-3);
    EXPECT_EQ(host.WindowState().cursorShape, 2);
    // The kind is stored although it has no slot, so Window_GetCursor and the host's shape differ
    // from here on: -20 against the 2 left by -3.
    Window_SetCursor(-20);
    EXPECT_EQ(Window_GetCursor(), -20);
    EXPECT_EQ(host.WindowState().cursorShape, 2);

    Window_SetCursor(-4);
    Window_SetMouseLocked(true);
    EXPECT_EQ(host.WindowState().cursorShape, 1);
    EXPECT_FALSE(host.WindowState().cursorVisible);
    EXPECT_EQ(Window_State().lockSettle, 10);
    // Unlocking works the shape out again from the remembered kind: -4 gives slot 3.
    Window_SetMouseLocked(false);
    EXPECT_EQ(host.WindowState().cursorShape, 3);
    EXPECT_TRUE(host.WindowState().cursorVisible);

    // Without the options' cursor only the kind is remembered.
    Window_State().showCursor = false;
    // Kind -10 would choose slot 8; the host staying at 3 shows that the shape was not passed on.
    Window_SetCursor(-10);
    EXPECT_EQ(Window_GetCursor(), -10);
    EXPECT_EQ(host.WindowState().cursorShape, 3);
}

TEST_F(WindowBackend, FindForRectPrefersTheLargestOverlapThenTheNearestDisplay) {
    // Worked shares for the 200 by 200 cases: at x 900 both displays get 100 * 200 = 20000, a tie;
    // at x 950 the first gets 50 * 200 = 10000 and the second 150 * 200 = 30000.
    const std::vector<double> two = Layout({{0, 0, 1000, 1000}, {1000, 0, 1000, 1000}});
    const struct {
        double x, y, w, h;
        bool nearest;
        int32_t expected;
    } cases[] = {
        {100, 100, 200, 200, false, 0},    // inside the first
        {900, 100, 200, 200, false, 0},    // equal shares: the first wins
        {950, 100, 200, 200, false, 1},    // more on the second
        {2000, 100, 50, 50, false, 1},     // touching the right edge: overlapping with no area
        {2100, 100, 50, 50, false, -1},    // outside, no nearest wanted
        {2100, 100, 50, 50, true, 1},      // outside, the second is nearer
        {-300, -300, 100, 100, true, 0},   // above and left of the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display_FindForRect(c.x, c.y, c.w, c.h, 2, two.data(), c.nearest), c.expected)
            << c.x << "," << c.y;
    // With no displays there is no nearest one either, so the answer is -1 even when nearest is
    // asked for.
    EXPECT_EQ(Display_FindForRect(0, 0, 10, 10, 0, nullptr, true), -1);
}

TEST_F(WindowBackend, VisibleRectsSplitARectangleAtTheSharedEdge) {
    HostDisplay left, right;
    left.bounds = {0, 0, 1000, 800};
    right.bounds = {1000, 0, 1000, 800};
    host.SetDisplays({left, right});
    std::vector<double> rects;
    // The rectangle is given by its edges, left, top, right, bottom, unlike the x, y, width,
    // height of Display_FindForRect. It spans x 900 to 1100, so the shared edge at 1000 cuts it
    // into two pieces 100 wide.
    ASSERT_EQ(Display_GetVisibleRects(900, 100, 1100, 200, &rects), 2);
    EXPECT_EQ(rects, (std::vector<double>{900, 100, 1000, 200, 0, 0, 1000, 800,  //
                                          1000, 100, 1100, 200, 1000, 0, 2000, 800}));
    // The result counts displays, not overlaps: a rectangle off both still returns 2, with zeros
    // as its overlap. Passing the same vector again also shows that old entries are overwritten,
    // since the earlier first four numbers add up to 1300.
    ASSERT_EQ(Display_GetVisibleRects(-50, -50, -10, -10, &rects), 2);
    EXPECT_EQ(rects[0] + rects[1] + rects[2] + rects[3], 0);
}

TEST_F(WindowBackend, AWindowOutsideEveryDisplayIsMovedToTouchTheNearestOne) {
    // The window starts 580 beyond the right edge. It is moved only as far as needed to lie
    // inside: 1920 - 400 = 1520, with y left at 300.
    host.SetWindowRect({2500, 300, 400, 300});
    Window_KeepOnDisplay();
    EXPECT_EQ(host.WindowState().rect, (HostRect{1520, 300, 400, 300}));
    // Touching the edge counts as on the display: it stays.
    host.SetWindowRect({1920, 300, 400, 300});
    Window_KeepOnDisplay();
    EXPECT_EQ(host.WindowState().rect.x, 1920);
}

TEST_F(WindowBackend, BorderCaptionColourAndCentre) {
    // The border is already shown after a state reset, so this is no change and arms nothing.
    Window_SetShowBorder(true);
    EXPECT_EQ(Window_State().displayResetCountdown, 0);
    Window_SetShowBorder(false);
    EXPECT_FALSE(Window_GetShowBorder());
    EXPECT_TRUE(host.WindowState().borderless);
    EXPECT_EQ(Window_State().displayResetCountdown, 10);
    EXPECT_EQ(host.WindowState().rect, (HostRect{100, 100, 800, 600}));
    // While fullscreen the style is only stored, and it applies on the way back.
    Window_SetFullscreen(true);
    Window_SetShowBorder(true);
    EXPECT_TRUE(host.WindowState().borderless);
    Window_SetFullscreen(false);
    EXPECT_FALSE(host.WindowState().borderless);
    // Clears what the fullscreen and border changes armed.
    Window_State().displayResetCountdown = 0;

    // The caption is null until one is set; setting null afterwards stores an empty string, so the
    // getter then returns a readable pointer.
    EXPECT_EQ(Window_GetCaption(), nullptr);
    Window_SetCaption(nullptr);
    EXPECT_STREQ(Window_GetCaption(), "");
    Window_SetCaption("Tolvane");
    EXPECT_EQ(host.WindowState().title, "Tolvane");

    // The top byte of the argument is dropped: the getter returns the low 24 bits, while the
    // stored colour has 0xFF in that byte.
    Window_SetColour(0x12345678);
    EXPECT_EQ(Window_GetColour(), 0x345678u);
    EXPECT_EQ(Window_State().colour, 0xFF345678u);

    // Centring on the 1920 by 1080 display gives (1920 - 800) / 2 = 560 and (1080 - 600) / 2 =
    // 240.
    Window_Center();
    EXPECT_EQ(host.WindowState().rect, (HostRect{560, 240, 800, 600}));
}

TEST_F(WindowBackend, TheMouseIsMovedOnlyWhileTheWindowHasTheFocus) {
    // The window has no focus yet, so the request is dropped, not kept for later: the same call
    // has to be made again after FocusWindow.
    Window_SetMousePosition(40, 50);
    int32_t x = 0, y = 0;
    host.MousePosition(&x, &y);
    EXPECT_EQ(x, 0);
    host.FocusWindow();
    Window_SetMousePosition(40, 50);
    host.MousePosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
}

}  // namespace
