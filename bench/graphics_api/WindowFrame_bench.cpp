// The window's empty frame: the OpenGL device's clear of the back buffer and its Present into an
// SDL window, against a plain GL program's clear and swap of a window of the same size. Both run
// on a private Xvfb (or the DISPLAY given, without Xvfb); nothing to show them on skips with the
// reason.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <GL/glcorearb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "HostGraphics.h"
#include "XServer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The display the windows open on; empty with `why` when there is none.
std::string Display(std::string* why) {
    static std::unique_ptr<XServer> server;
    static std::string name, reason;
    if (!name.empty() || !reason.empty()) {
        *why = reason;
        return name;
    }
    if (XServer::XvfbInstalled()) {
        server = std::make_unique<XServer>();
        if (server->Start(std::chrono::seconds(20), &reason)) name = server->DisplayName();
        else reason = "Xvfb did not start: " + reason;
    } else if (const char* given = std::getenv("DISPLAY"); given && *given) {
        name = given;
    } else {
        reason = "no X display: install Xvfb (tools/install-deps.sh) or set DISPLAY";
    }
    *why = reason;
    return name;
}

// An SDL OpenGL window on the benchmark's display; null with the reason given to the state.
SDL_Window* OpenWindow(benchmark::State& state) {
    std::string why;
    const std::string display = Display(&why);
    if (display.empty()) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("SDL video did not start: ") + SDL_GetError()).c_str());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("frame", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        state.SkipWithError((std::string("no window: ") + SDL_GetError()).c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return window;
}

void CloseWindow(SDL_Window* window) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_WindowDevice_ClearPresent(benchmark::State& state) {
    SDL_Window* window = OpenWindow(state);
    if (!window) return;
    static constexpr HostFeatureLevel kLevels[] = {HostFeatureLevel::Level_11_0};
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    IHostAdapter* adapter = nullptr;
    IHostSwapChain* chain = nullptr;
    HostTexture2D* backBuffer = nullptr;
    HostRenderTargetView* view = nullptr;
    HostSwapChainDesc desc{};
    desc.width = kWidth;
    desc.height = kHeight;
    desc.format = HostFormat::B8G8R8A8_UNorm;
    desc.sampleCount = 1;
    desc.bufferCount = 1;
    desc.window = window;
    desc.windowed = true;
    if (FAILED(HostGraphics_CreateDevice(HostBackend::OpenGLWindow, HostDriverType::Warp, 0, kLevels, 1, window,
                                         &device, nullptr, &context)) ||
        FAILED(device->GetAdapter(&adapter)) || FAILED(adapter->CreateSwapChain(device, desc, &chain)) ||
        FAILED(chain->GetBuffer(0, &backBuffer)) ||
        FAILED(device->CreateRenderTargetView(backBuffer, HostFormat::Unknown, &view))) {
        state.SkipWithError(("the window's device did not start: " + HostGraphics_LastError()).c_str());
    } else {
        context->OMSetRenderTargets(1, &view, nullptr);
        float colour[4] = {0, 0, 0, 1};
        for (auto _ : state) {
            colour[2] = colour[2] > 0.5f ? 0.0f : 1.0f;  // a frame that differs from the last
            context->ClearRenderTargetView(view, colour);
            if (FAILED(chain->Present(0, 0))) {
                state.SkipWithError("Present failed");
                break;
            }
        }
        context->OMSetRenderTargets(0, nullptr, nullptr);
    }
    for (auto* object : {static_cast<HostObject*>(view), static_cast<HostObject*>(backBuffer),
                         static_cast<HostObject*>(chain), static_cast<HostObject*>(adapter),
                         static_cast<HostObject*>(context), static_cast<HostObject*>(device)})
        if (object) object->Release();
    CloseWindow(window);
}
BENCHMARK(BM_WindowDevice_ClearPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one clear and one swap of the default framebuffer, on the same software rasteriser.
void BM_PlainGL_ClearSwap(benchmark::State& state) {
    SDL_Window* window = OpenWindow(state);
    if (!window) return;
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    auto clearColor = reinterpret_cast<PFNGLCLEARCOLORPROC>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<PFNGLCLEARPROC>(SDL_GL_GetProcAddress("glClear"));
    if (!gl || !clearColor || !clear) {
        state.SkipWithError((std::string("no OpenGL 4.5 context: ") + SDL_GetError()).c_str());
    } else {
        SDL_GL_SetSwapInterval(0);
        float blue = 0;
        for (auto _ : state) {
            blue = blue > 0.5f ? 0.0f : 1.0f;
            clearColor(0, 0, blue, 1);
            clear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
    }
    if (gl) SDL_GL_DeleteContext(gl);
    CloseWindow(window);
}
BENCHMARK(BM_PlainGL_ClearSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
