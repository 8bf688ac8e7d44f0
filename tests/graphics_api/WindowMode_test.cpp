// Window mode: display resets between windowed and full-screen presentation, the sizes kept for
// the way back and where the window is placed, on the recording device with a stand-in window.
#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/WindowModeM.h"
#include "Graphics_View.h"
#include "RecordingDevice.h"
#include "ReplacedNeed.h"
#include "WindowModeStandIns.h"

namespace {

// Drives display resets, pending sizes, start-up and frame presentation against a pretend window,
// and checks the back buffer size, the window's placements and the presentation switches that
// result. The fixture starts the graphics on the recording device and then points the window-mode
// host's calls at one shared record, which the tests change to play the user or the system and
// read to see what was asked of the window. Captureless callbacks reach that record, so it lives
// outside the fixture and is made afresh before every test.
struct FakeWindow {
    bool fullscreen = false;
    int32_t rect[4] = {100, 50, 320, 240};
    std::vector<std::vector<int32_t>> placements;
    std::vector<bool> presentations;
};
FakeWindow s_fake;

class WindowModeTest : public ::testing::Test {
protected:
    // The device is started before the host calls are replaced, so nothing this first start does
    // lands in the record. The mode state is then reset and given a 320x240 client size, the size
    // full screen is later seen to return to. A failed start ends the set-up and skips the test
    // body, but TearDown still runs.
    void SetUp() override {
        s_fake = FakeWindow{};
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 240, 0));
        GR_WindowMode() = WindowModeState{};
        GR_WindowMode().clientWidth = 320;
        GR_WindowMode().clientHeight = 240;
        StandIn_WindowModeHost();
        m_fullscreenRequested.Replace([] { return s_fake.fullscreen; });
        m_windowRect.Replace([](int32_t r[4]) {
            std::copy(s_fake.rect, s_fake.rect + 4, r);
            return true;
        });
        // A placement is written back into the rectangle that windowRect answers from, so later
        // steps see the window where the last one put it. The list keeps the whole history in
        // order.
        m_placeWindow.Replace([](const int32_t r[4]) {
            std::copy(r, r + 4, s_fake.rect);
            s_fake.placements.push_back({r[0], r[1], r[2], r[3]});
        });
        m_monitorRect.Replace([](int32_t r[4]) {
            const int32_t monitor[4] = {0, 0, 1920, 1080};
            std::copy(monitor, monitor + 4, r);
            return true;
        });
        // Only recorded: whether full screen is wanted is answered from the separate request flag,
        // so a test can tell a request from an actual switch.
        m_setPresentation.Replace([](bool fullscreen) { s_fake.presentations.push_back(fullscreen); });
        // Writes the same flag fullscreenRequested reads, so a decision made at start-up still
        // holds at the next reset.
        m_setFullscreenRequest.Replace([](bool fullscreen) { s_fake.fullscreen = fullscreen; });
    }
    void TearDown() override {
        g_InitFlagsDecideFullScreen = false;
        StandIn_WindowModeHost();
        GR_WindowMode() = WindowModeState{};
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static std::vector<int32_t> BackBuffer() { return {GR_D3D_BackBufferWidth(), GR_D3D_BackBufferHeight()}; }
    ConsoleCapture console;
    NeedFault<GR_WindowModeHost, &WindowModeHost::fullscreenRequested> m_fullscreenRequested;
    NeedFault<GR_WindowModeHost, &WindowModeHost::windowRect> m_windowRect;
    NeedObserver<GR_WindowModeHost, &WindowModeHost::placeWindow> m_placeWindow;
    NeedFault<GR_WindowModeHost, &WindowModeHost::monitorRect> m_monitorRect;
    NeedObserver<GR_WindowModeHost, &WindowModeHost::setPresentation> m_setPresentation;
    NeedFault<GR_WindowModeHost, &WindowModeHost::setFullscreenRequest> m_setFullscreenRequest;
};

TEST_F(WindowModeTest, TheSameSizeKeepsTheWindowWhereItIs) {
    Graphics_SetPendingWindowSize(320, 240);
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{320, 240}));
    // The window is placed once even though nothing changed, with the rectangle it already had.
    // Centring would have given 800, 420.
    ASSERT_EQ(s_fake.placements.size(), 1u);
    EXPECT_EQ(s_fake.placements[0], (std::vector<int32_t>{100, 50, 320, 240}));  // not centred
    EXPECT_EQ(console.Text().find("Resizing window..."), std::string::npos);
    EXPECT_NE(console.Text().find("Resizing swap chain..."), std::string::npos);
    // -1 means no size is waiting; the reset uses the pending one up.
    EXPECT_EQ(GR_WindowMode().pendingWidth, -1);
}

TEST_F(WindowModeTest, ANewWindowedSizeIsCentredAndKeptForTheWayBack) {
    Graphics_SetPendingWindowSize(640, 480);
    Graphics_ApplyPendingWindowSize();  // the window follows at once, at its corner
    EXPECT_EQ(s_fake.placements.back(), (std::vector<int32_t>{100, 50, 640, 480}));
    // Applying the size moves only the window; the back buffer keeps its old size until the reset.
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{320, 240}));
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{640, 480}));
    // Centred on the 1920x1080 monitor: (1920 - 640) / 2 = 640 and (1080 - 480) / 2 = 300.
    EXPECT_EQ(s_fake.placements.back(), (std::vector<int32_t>{640, 300, 640, 480}));
    EXPECT_NE(console.Text().find("Resizing window..."), std::string::npos);

    // Full screen takes the monitor; leaving it restores the saved size, centred.
    s_fake.fullscreen = true;
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{1920, 1080}));
    EXPECT_TRUE(GR_WindowMode().fullscreenActive);
    s_fake.fullscreen = false;
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{640, 480}));
    EXPECT_EQ(s_fake.placements.back(), (std::vector<int32_t>{640, 300, 640, 480}));
    // One entry for each change of mode: the first reset, from windowed to windowed, adds none.
    EXPECT_EQ(s_fake.presentations, (std::vector<bool>{true, false}));
}

TEST_F(WindowModeTest, StayingInFullScreenDropsAPendingSize) {
    s_fake.fullscreen = true;
    GR_D3D_Reset();
    // Counted after full screen is entered, so that a placement made on the way in does not matter
    // to the check below.
    const size_t placed = s_fake.placements.size();
    Graphics_SetPendingWindowSize(800, 600);
    Graphics_ApplyPendingWindowSize();  // not while in full screen
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{1920, 1080}));
    EXPECT_EQ(s_fake.placements.size(), placed);  // not moved
    EXPECT_EQ(GR_WindowMode().savedWidth, 320);   // neither applied nor saved
    s_fake.fullscreen = false;
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{320, 240}));  // the size it entered with
    EXPECT_EQ(GR_WindowMode().pendingWidth, -1);
}

TEST_F(WindowModeTest, AGameStartedInFullScreenGetsItsWindowedSizeOnTheWayOut) {
    s_fake.fullscreen = true;
    GR_D3D_Reset();
    // Set by hand once full screen is active. The reset that leaves it must prefer this size to
    // the 320x240 kept on entry.
    GR_WindowMode().startupWidth = 1024;
    GR_WindowMode().startupHeight = 768;
    s_fake.fullscreen = false;
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{1024, 768}));
    // The start-up size serves for one exit only and is then back to -1, so it can't override a
    // size saved later.
    EXPECT_EQ(GR_WindowMode().startupWidth, -1);
    // (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156.
    EXPECT_EQ(s_fake.placements.back(), (std::vector<int32_t>{448, 156, 1024, 768}));
}

TEST_F(WindowModeTest, StartUpDecidesFullScreenByTheInitFlagsOrTheWindowsRequest) {
    // When the flags decide, 1 asks for full screen while 0 and 2 do not, whatever the window
    // asks. Otherwise the flags are ignored and the window's request counts, as in the fourth row,
    // where flag 1 still starts windowed.
    const struct {
        bool flagsDecide;
        uint32_t flags;
        bool windowAsks, fullscreen;
    } cases[] = {
        {true, 1, false, true},  {true, 0, true, false},  {true, 2, false, false},
        {false, 1, false, false}, {false, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flagsDecide << " " << c.flags << " " << c.windowAsks);
        // SetUp has already started the device, and each row needs a start of its own.
        GR_D3D_Shutdown();
        GR_WindowMode() = WindowModeState{};
        GR_WindowMode().startupWidth = 640;  // left from an earlier start: never carried over
        s_fake.fullscreen = c.windowAsks;
        s_fake.presentations.clear();
        g_InitFlagsDecideFullScreen = c.flagsDecide;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 800, 480, c.flags));
        // In the second row the window asked for full screen and the flags refused, so the request
        // must have been cleared; in the first it must have been set.
        EXPECT_EQ(s_fake.fullscreen, c.fullscreen);  // the window's request follows the decision
        EXPECT_EQ(GR_WindowMode().fullscreenActive, c.fullscreen);
        const std::vector<int32_t> size = c.fullscreen ? std::vector<int32_t>{1920, 1080} : std::vector<int32_t>{800, 480};
        EXPECT_EQ(BackBuffer(), size);
        // A full-screen start keeps the 800 it was asked for until the way out; a windowed start
        // has already used it and leaves -1.
        EXPECT_EQ(GR_WindowMode().startupWidth, c.fullscreen ? 800 : -1);
        // Starting windowed makes no presentation call at all, rather than one with false.
        EXPECT_EQ(s_fake.presentations, c.fullscreen ? std::vector<bool>{true} : std::vector<bool>{});
        int32_t viewport[4];
        Graphics_GetViewport(&viewport[0], &viewport[1], &viewport[2], &viewport[3]);
        EXPECT_EQ(std::vector<int32_t>(viewport + 2, viewport + 4), size);
    }
}

TEST_F(WindowModeTest, AGameStartingInFullScreenLeavesItAtTheSizeItAskedFor) {
    GR_D3D_Shutdown();
    GR_WindowMode() = WindowModeState{};
    g_InitFlagsDecideFullScreen = true;
    ASSERT_TRUE(GR_D3D_Init(nullptr, 800, 480, 1));
    // Drops what the start itself placed, so the emptiness check covers the reset alone.
    s_fake.placements.clear();
    GR_D3D_Reset();  // staying in full screen: nothing moves
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{1920, 1080}));
    EXPECT_TRUE(s_fake.placements.empty());
    EXPECT_EQ(GR_WindowMode().startupWidth, 800);

    s_fake.fullscreen = false;
    GR_D3D_Reset();
    EXPECT_EQ(BackBuffer(), (std::vector<int32_t>{800, 480}));
    EXPECT_FALSE(GR_WindowMode().fullscreenActive);
    EXPECT_EQ(GR_WindowMode().startupWidth, -1);
    EXPECT_EQ(s_fake.placements.back(), (std::vector<int32_t>{560, 300, 800, 480}));  // centred
    // The true comes from the start and the false from the last reset; the reset that stayed in
    // full screen added nothing.
    EXPECT_EQ(s_fake.presentations, (std::vector<bool>{true, false}));
    int32_t display[2];
    Graphics_GetDisplaySize(&display[0], &display[1]);
    EXPECT_EQ(std::vector<int32_t>(display, display + 2), (std::vector<int32_t>{800, 480}));
}

// A present the window's cover hides is retried while the window has the focus: the swap chain
// is set up again and the loop waits a second; without the focus nothing happens.
TEST_F(WindowModeTest, AnOccludedPresentSetsTheSwapChainUpAgainOnlyWithTheFocus) {
    // Static so that the captureless callbacks below can use them. They outlive the test, hence
    // the clearing before use.
    static std::vector<int64_t> sleeps;
    static bool focused;
    sleeps.clear();
    NeedObserver<GR_Clock, &GraphicsClock::sleep> sleep;
    sleep.Replace([](int64_t micros) { sleeps.push_back(micros); });
    NeedFault<GR_WindowModeHost, &WindowModeHost::windowFocused> focus;
    focus.Replace([] { return focused; });
    // The timing is global and TearDown does not put it back, so the test keeps a copy and
    // restores it at the end.
    const VsyncTiming pacing = g_VsyncTiming;
    g_VsyncTiming.method = 0;  // no pacing waits mixed into the sleeps
    RecordingDevice_Log(GR_D3D_Device)->faults.occluded = true;
    for (bool withFocus : {false, true}) {
        focused = withFocus;
        sleeps.clear();
        console.console.text.clear();
        Start_Frame();
        End_Frame(true);
        // The sleep is in microseconds, so 1000000 is the one second waited.
        EXPECT_EQ(sleeps, withFocus ? std::vector<int64_t>{1000000} : std::vector<int64_t>{}) << withFocus;
        EXPECT_EQ(console.Text().find("Resizing swap chain...") != std::string::npos, withFocus) << console.Text();
        // Setting the swap chain up again must leave a screen target in place, still at the
        // window's width.
        ASSERT_NE(GR_D3D_ScreenTarget(), nullptr);
        EXPECT_EQ(GR_D3D_ScreenTarget()->width, 320);
    }
    RecordingDevice_Log(GR_D3D_Device)->faults.occluded = false;
    g_VsyncTiming = pacing;
}

// A display reset due at the next frame leaves this frame unshown: no present, no pacing wait.
TEST_F(WindowModeTest, AFrameBeforeADisplayResetIsNotPresented) {
    static bool pending;
    NeedFault<GR_WindowModeHost, &WindowModeHost::displayResetPending> reset;
    reset.Replace([] { return pending; });
    RecordingLog& log = *RecordingDevice_Log(GR_D3D_Device);
    const bool logging = log.enabled;
    log.enabled = true;
    // Due first and then not due, so the second pass also shows that the pending state is taken
    // anew each frame and does not stick.
    for (bool due : {true, false}) {
        pending = due;
        log.calls.clear();
        Start_Frame();
        End_Frame(true);
        // Either sync interval counts as a present, so the check does not depend on the pacing in
        // force.
        const bool presented = std::find(log.calls.begin(), log.calls.end(), "IDXGISwapChain::Present(1, 0)") !=
                                   log.calls.end() ||
                               std::find(log.calls.begin(), log.calls.end(), "IDXGISwapChain::Present(0, 0)") !=
                                   log.calls.end();
        EXPECT_EQ(presented, !due) << due;
        EXPECT_EQ(g_VsyncTiming.resetPending, due);
    }
    log.enabled = logging;
    g_VsyncTiming.resetPending = false;
}

}  // namespace
