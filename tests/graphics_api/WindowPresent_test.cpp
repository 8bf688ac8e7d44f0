// The present in a window, on the OpenGL device over SDL's offscreen video driver: a frame whose
// pixels are the ones the window shows already is neither copied nor presented again, what the
// back buffer reads back is still that frame, and whatever may have undone what the window shows
// has the next frame presented whole.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "RenderStateManager.h"

namespace {

constexpr int32_t kPresentWidth = 32, kPresentHeight = 16;
constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// Passes every call on to the window's swap chain, counting the presents.
class PresentCounter final : public IHostSwapChain {
public:
    explicit PresentCounter(IHostSwapChain* chain) : chain_(chain) {}
    ~PresentCounter() override = default;
    void Release() override {}
    HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, HostFormat format, uint32_t flags) override {
        return chain_->ResizeBuffers(count, width, height, format, flags);
    }
    HRESULT SetFullscreenState(bool fullscreen, IHostOutput* target) override {
        return chain_->SetFullscreenState(fullscreen, target);
    }
    HRESULT GetBuffer(uint32_t index, HostTexture2D** texture) override { return chain_->GetBuffer(index, texture); }
    HRESULT Present(uint32_t syncInterval, uint32_t flags) override {
        ++presents;
        return chain_->Present(syncInterval, flags);
    }
    HRESULT GetContainingOutput(IHostOutput** output) override { return chain_->GetContainingOutput(output); }
    bool ShowsLastPresent() override { return chain_->ShowsLastPresent(); }

    IHostSwapChain* Inner() const { return chain_; }
    int presents = 0;

private:
    IHostSwapChain* chain_;
};

struct FanVertex {
    float x, y, z;
    uint32_t colour;
};

class WindowPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        // Held for the process: unloading the GL driver would leave its own allocations looking
        // like leaks of an unknown module.
        if (SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << "no SDL OpenGL: " << SDL_GetError();
        window = SDL_CreateWindow("present", 0, 0, kPresentWidth, kPresentHeight, SDL_WINDOW_OPENGL);
        if (!window) GTEST_SKIP() << "no SDL OpenGL window: " << SDL_GetError();
        g_GraphicsBackend = HostBackend::OpenGLWindow;
        // No blanks to count on a window nothing refreshes: frames are paced by nothing here.
        savedTiming = g_VsyncTiming;
        g_VsyncTiming.method = 0;
        ASSERT_TRUE(GR_D3D_Init(window, kPresentWidth, kPresentHeight, 0));
        if (!GR_D3D_Device || !g_SwapChain) GTEST_SKIP() << "no GL context on the SDL window";
        counter = new PresentCounter(g_SwapChain);
        g_SwapChain = counter;
    }
    void TearDown() override {
        if (counter) g_SwapChain = counter->Inner();
        delete counter;
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        g_VsyncTiming = savedTiming;
        if (window) SDL_DestroyWindow(window);
    }

    // One frame: a clear of the whole frame, and a rectangle over its top rows when `top` is not 0.
    static void Frame(uint32_t clear, uint32_t top = 0) {
        Start_Frame();
        Draw_Clear(clear);
        if (top) {
            auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
            ASSERT_NE(v, nullptr);
            const float w = float(kPresentWidth), h = kPresentHeight / 4.0f;
            v[0] = {0, 0, 0, top};
            v[1] = {w, 0, 0, top};
            v[2] = {w, h, 0, top};
            v[3] = {0, h, 0, top};
        }
        End_Frame(true);
    }
    // Whether the back buffer reads back as that frame.
    static ::testing::AssertionResult ReadsBackAs(uint32_t clear, uint32_t top = 0) {
        std::vector<uint8_t> rgba(size_t(kPresentWidth) * kPresentHeight * 4);
        if (!GR_D3D_ReadPresented(rgba.data(), kPresentWidth, kPresentHeight))
            return ::testing::AssertionFailure() << "no read-back";
        for (int32_t y = 0; y < kPresentHeight; ++y)
            for (int32_t x = 0; x < kPresentWidth; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * kPresentWidth + x) * 4];
                const uint32_t pixel = p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
                const uint32_t want = top && y < kPresentHeight / 4 ? top : clear;
                if (pixel != want)
                    return ::testing::AssertionFailure() << std::hex << "0x" << pixel << " at " << std::dec << x << ","
                                                         << y << ", not 0x" << std::hex << want;
            }
        return ::testing::AssertionSuccess();
    }
    // The window system says this of the window (or of the window `id`).
    void WindowEvent(uint8_t what, uint32_t id = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id ? id : SDL_GetWindowID(window);
        event.window.event = what;
        SDL_PushEvent(&event);
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    SDL_Window* window = nullptr;
    PresentCounter* counter = nullptr;
    VsyncTiming savedTiming;
    ConsoleCapture console;
};

TEST_F(WindowPresentTest, AFrameTheWindowShowsAlreadyIsNotPresentedAgain) {
    struct Case {
        const char* name;
        uint32_t clear, top;
    };
    const Case cases[] = {{"a clear", kRed, 0}, {"a clear and a draw over it", kRed, kGreen}, {"another clear", kBlue, 0}};
    int presents = 0;
    for (const Case& c : cases) {
        Frame(c.clear, c.top);
        EXPECT_EQ(counter->presents, ++presents) << c.name << ": a new frame is presented";
        EXPECT_TRUE(ReadsBackAs(c.clear, c.top)) << c.name;
        for (int again = 0; again < 3; ++again) {
            Frame(c.clear, c.top);
            EXPECT_EQ(counter->presents, presents) << c.name << ": the same frame again";
            EXPECT_TRUE(ReadsBackAs(c.clear, c.top)) << c.name << ", not presented";
        }
    }
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
}

TEST_F(WindowPresentTest, AFrameAfterTheWindowMayHaveLostItsPixelsIsPresentedAgain) {
    struct Case {
        const char* name;
        uint8_t event;
        bool presented;
    };
    const Case cases[] = {{"uncovered", SDL_WINDOWEVENT_EXPOSED, true},
                          {"shown", SDL_WINDOWEVENT_SHOWN, true},
                          {"restored", SDL_WINDOWEVENT_RESTORED, true},
                          {"resized", SDL_WINDOWEVENT_SIZE_CHANGED, true},
                          {"moved", SDL_WINDOWEVENT_MOVED, false},
                          {"focused", SDL_WINDOWEVENT_FOCUS_GAINED, false}};
    Frame(kRed);
    for (const Case& c : cases) {
        const int before = counter->presents;
        WindowEvent(c.event);
        Frame(kRed);
        EXPECT_EQ(counter->presents, before + (c.presented ? 1 : 0)) << c.name;
        EXPECT_TRUE(ReadsBackAs(kRed)) << c.name;
    }
}

// Another window's news is not this one's.
TEST_F(WindowPresentTest, AnotherWindowUncoveredLeavesTheFrameAsShown) {
    Frame(kBlue);
    const int before = counter->presents;
    WindowEvent(SDL_WINDOWEVENT_EXPOSED, SDL_GetWindowID(window) + 1);
    Frame(kBlue);
    EXPECT_EQ(counter->presents, before);
}

}  // namespace
