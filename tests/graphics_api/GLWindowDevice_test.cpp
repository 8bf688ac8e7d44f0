// The windowed back end on SDL's offscreen video driver: the same code path as a desktop window.
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GLDevice.h"
#include "HostGraphics.h"
#include "HostWindowSystem.h"

namespace {

constexpr uint32_t kWidth = 32, kHeight = 16;

class GLWindowDeviceTest : public ::testing::Test {
protected:
    SDL_Window* window = nullptr;
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        // Held for the process: unloading the GL driver would leave its own allocations looking
        // like leaks of an unknown module.
        if (SDL_GL_LoadLibrary(nullptr) != 0) GTEST_SKIP() << "no SDL OpenGL: " << SDL_GetError();
        BeforeTheWindow();
        window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!window) GTEST_SKIP() << "no SDL OpenGL window: " << SDL_GetError();
        const HostFeatureLevel level = HostFeatureLevel::Level_11_0;
        const HRESULT hr = HostGraphics_CreateDevice(HostBackend::OpenGLWindow, HostDriverType::Warp, 0, &level, 1, window,
                                                     &device, nullptr, &context);
        if (FAILED(hr)) GTEST_SKIP() << "no GL context on the SDL window";
    }
    // The window's pixel format is chosen when it is made.
    virtual void BeforeTheWindow() {}
    void TearDown() override {
        if (context) context->Release();
        if (device) device->Release();
        if (window) SDL_DestroyWindow(window);
    }
};

TEST_F(GLWindowDeviceTest, PresentShowsTheBackBufferTopRowsAtTheTopOfTheWindow) {
    IHostAdapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
    IHostSwapChain* chain = nullptr;
    const HostSwapChainDesc desc{kWidth, kHeight, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, window, true, true, true};
    ASSERT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
    adapter->Release();

    // The top half of the back buffer red, the bottom half blue, by copying from two textures.
    HostTexture2D* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(y * kWidth + x) * 4];
            const bool top = y < kHeight / 2;
            p[0] = top ? 0 : 255, p[1] = 0, p[2] = top ? 255 : 0, p[3] = 255;  // B, G, R, A
        }
    context->UpdateSubresource(back, 0, nullptr, pixels.data(), kWidth * 4, 0);
    ASSERT_EQ(chain->Present(0, 0), S_OK);

    // The window's framebuffer has its first row at the bottom.
    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
    ASSERT_TRUE(readPixels && bindFramebuffer && readBuffer);
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    readBuffer(GL_FRONT);
    uint8_t bottom[4] = {}, top[4] = {};
    readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    readPixels(0, kHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);

    HostOutputDesc out{};
    IHostOutput* output = nullptr;
    ASSERT_EQ(chain->GetContainingOutput(&output), S_OK);
    ASSERT_EQ(output->GetDesc(&out), S_OK);
    EXPECT_GT(out.desktop.right, out.desktop.left);
    output->Release();
    back->Release();
    chain->Release();
}

// A window whose pixels have alpha, as a compositing desktop may give: what the game's
// translucent draws left in the back buffer's alpha must not make the window see-through.
class GLAlphaWindowDeviceTest : public GLWindowDeviceTest {
protected:
    void BeforeTheWindow() override { SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8); }
    void TearDown() override {
        GLWindowDeviceTest::TearDown();
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    }
};

TEST_F(GLAlphaWindowDeviceTest, PresentShowsTheColoursOpaqueWhateverTheGameMasked) {
    IHostAdapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
    IHostSwapChain* chain = nullptr;
    const HostSwapChainDesc desc{kWidth, kHeight, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, window, true, true, true};
    ASSERT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
    adapter->Release();
    HostTexture2D* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);

    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
    auto attachment = reinterpret_cast<PFNGLGETNAMEDFRAMEBUFFERATTACHMENTPARAMETERIVPROC>(
        SDL_GL_GetProcAddress("glGetNamedFramebufferAttachmentParameteriv"));
    ASSERT_TRUE(readPixels && bindFramebuffer && readBuffer && attachment);
    GLint alphaBits = 0;
    attachment(0, GL_FRONT_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    if (alphaBits == 0) GTEST_SKIP() << "the window's pixels have no alpha here";

    // The write mask the game's last draw left set; the frame is shown whole all the same.
    struct Case {
        const char* what;
        uint8_t gameMask;
        uint8_t blue, red, alpha;
    };
    const Case cases[] = {{"black at 0.76 under every channel", 15, 0, 0, 194},
                          {"dark red at 0.25 under colour only", 7, 0, 96, 64},
                          {"grey-blue at 0.1 under alpha only", 8, 80, 40, 26}};
    for (const Case& c : cases) {
        HostBlendDesc blend{};
        for (HostRenderTargetBlend& t : blend.target)
            t = {false, HostBlend::One, HostBlend::Zero, HostBlendOp::Add, HostBlend::One, HostBlend::Zero,
                 HostBlendOp::Add, c.gameMask};
        HostBlendState* state = nullptr;
        ASSERT_EQ(device->CreateBlendState(blend, &state), S_OK);
        context->OMSetBlendState(state, nullptr, 0xFFFFFFFFu);
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = c.blue, pixels[i + 1] = 0, pixels[i + 2] = c.red, pixels[i + 3] = c.alpha;  // B, G, R, A
        }
        context->UpdateSubresource(back, 0, nullptr, pixels.data(), kWidth * 4, 0);
        ASSERT_EQ(chain->Present(0, 0), S_OK);
        bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        readBuffer(GL_FRONT);
        uint8_t shown[4] = {};
        readPixels(int(kWidth) / 2, int(kHeight) / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
        EXPECT_EQ(shown[0], c.red) << c.what;
        EXPECT_EQ(shown[1], 0) << c.what;
        EXPECT_EQ(shown[2], c.blue) << c.what;
        EXPECT_EQ(shown[3], 255) << c.what;
        context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
        state->Release();
    }
    back->Release();
    chain->Release();
}

TEST(HeadlessWindowSystem, PlacesWindowsAndCursorOnAVirtualDesktop) {
    auto ws = HostWindowSystem_CreateHeadless();
    HostMonitorInfo info{};
    ASSERT_TRUE(ws->GetMonitorInfo(ws->MonitorFromWindow(nullptr), &info));
    EXPECT_EQ(info.monitor.right, ws->GetSystemMetrics(HOST_SM_CXSCREEN));
    EXPECT_EQ(info.monitor.bottom, ws->GetSystemMetrics(HOST_SM_CYSCREEN));
    EXPECT_EQ(ws->EnumDisplayFrequency(info.deviceName), 60u);
    ASSERT_TRUE(ws->SetWindowPos(nullptr, 100, 50, 640, 480));
    HostBounds rect{};
    ASSERT_TRUE(ws->GetWindowRect(nullptr, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.bottom, 530);
    ASSERT_TRUE(ws->SetCursorPos(12, 34));
    int x = 0, y = 0;
    ASSERT_TRUE(ws->GetCursorPos(&x, &y));
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    uint32_t numerator = 0, denominator = 0;
    ASSERT_EQ(ws->GetCompositionRefresh(&numerator, &denominator), S_OK);
    EXPECT_EQ(numerator / denominator, 60u);
    EXPECT_FALSE(ws->GetMonitorInfo(1, &info));
}

}  // namespace
