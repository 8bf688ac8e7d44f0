// The window's frame: the OpenGL device's clear of the back buffer and its Present into an SDL
// window, empty and with 10,000 and 50,000 moving sprites in one draw, and the program's own frame
// loop in its window (the window host, the room's draw into the application surface, its draw
// into the window and the present) over an empty room, over one square that moves, and over a
// game's room seen through a view with one sprite that moves, against a plain GL program's clear,
// batched draw and swap of a window of the same size, and its one sprite drawn into an off-screen
// target copied to the window once. All run on a private Xvfb (or the DISPLAY given, without
// Xvfb); nothing to show them on skips with the reason. A run whose window does not show its last
// frame fails.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <SDL2/SDL.h>
#include <unistd.h>
#include <benchmark/benchmark.h>

#include <GL/glcorearb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeviceTestShaders.h"
#include "GameChunks.h"
#include "GLFunctions.h"
#include "HostGraphics.h"
#include "HostSystem_SDL.h"
#include "ImageWriter.h"
#include "Room_Class.h"
#include "Run_State.h"
#include "SpriteChunk.h"
#include "TestWorld.h"
#include "XServer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The benchmark's own X server; null on a DISPLAY given without Xvfb.
std::unique_ptr<XServer> s_server;

// The display the windows open on; empty with `why` when there is none.
std::string Display(std::string* why) {
    std::unique_ptr<XServer>& server = s_server;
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
    // Every window here draws on the rasteriser as the program's window host starts it (it asks
    // for no threads of the rasteriser's own unless the environment says otherwise), so that the
    // plain program and the runner are compared on the same one.
    setenv("LP_NUM_THREADS", "0", 0);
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

// One benchmark's window, closed at its end; null when there is none (the state says why).
struct BenchWindow {
    SDL_Window* window;
    explicit BenchWindow(benchmark::State& state) : window(OpenWindow(state)) {}
    ~BenchWindow() {
        if (!window) return;
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;
};

// The window as the X server shows it (the benchmark's one window is this process's); false
// without a server of our own.
bool Shown(XServerImage* image) {
    if (!s_server) return false;
    const unsigned long window = s_server->WaitForWindowOf(getpid(), std::chrono::seconds(5));
    return window && s_server->Screenshot(window, image) && image->width > 0 && image->height > 0;
}

// The shown pixels (0xRRGGBB) that are not `rgb`.
size_t PixelsOtherThan(const XServerImage& image, uint32_t rgb) {
    size_t other = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        other += (uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2]) != rgb;
    return other;
}

// A benchmark whose window does not show what it drew measured nothing: `drawn` says whether the
// shown picture is the last frame's.
void ExpectShown(benchmark::State& state, bool (*drawn)(const XServerImage& image)) {
    XServerImage image;
    if (!state.error_occurred() && Shown(&image) && !drawn(image))
        state.SkipWithError("the window does not show the last frame");
}
bool AllBlue(const XServerImage& image) { return PixelsOtherThan(image, 0x0000FFu) == 0; }
bool AllBlack(const XServerImage& image) { return PixelsOtherThan(image, 0) == 0; }
// The background is 0x404040; the sprites cover more than a tenth of it.
bool ShowsSprites(const XServerImage& image) {
    return PixelsOtherThan(image, 0x404040u) * 10 > size_t(image.width) * size_t(image.height);
}

// ---- Sprites: one textured, blended quad each, all in one vertex buffer drawn at once ------------

// A sprite's vertices are the device tests' TexelVertex, drawn through their kTexelVertexShader.
constexpr int kSpriteSize = 16;
constexpr int kVerticesPerSprite = 6;

constexpr char kSpritePixelShader[] = R"(#version 450 core
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
layout(binding = 0) uniform sampler2D u_texture;
void main() { o_colour = texture(u_texture, v_uv) * v_colour; }
)";

// A round, soft-edged white sprite: RGBA, rows top first.
std::vector<uint8_t> SpritePixels() {
    std::vector<uint8_t> pixels(kSpriteSize * kSpriteSize * 4);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) {
            const float dx = x + 0.5f - kSpriteSize / 2.0f, dy = y + 0.5f - kSpriteSize / 2.0f;
            const float d = 1.0f - (dx * dx + dy * dy) / (kSpriteSize * kSpriteSize / 4.0f);
            uint8_t* p = &pixels[(y * kSpriteSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(d <= 0 ? 0 : d >= 1 ? 255 : d * 255);
        }
    return pixels;
}

// Frame `frame` of `count` sprites moving across the window, in clip space (y up).
void WriteSprites(TexelVertex* out, int count, int frame) {
    const float w = 2.0f * kSpriteSize / kWidth, h = 2.0f * kSpriteSize / kHeight;
    for (int i = 0; i < count; ++i) {
        const int px = (i * 37 + frame * 3) % (kWidth - kSpriteSize), py = (i * 53 + frame) % (kHeight - kSpriteSize);
        const float x = -1.0f + 2.0f * px / kWidth, y = 1.0f - 2.0f * py / kHeight;
        const uint32_t colour = 0x80000000u | uint32_t(i * 2654435761u) >> 8;
        const TexelVertex quad[kVerticesPerSprite] = {{x, y, 0, colour, 0, 0},         {x + w, y, 0, colour, 1, 0},
                                                       {x, y - h, 0, colour, 0, 1},     {x + w, y, 0, colour, 1, 0},
                                                       {x + w, y - h, 0, colour, 1, 1}, {x, y - h, 0, colour, 0, 1}};
        std::memcpy(out + i * kVerticesPerSprite, quad, sizeof quad);
    }
}

// The OpenGL device on a window with its swap chain and a view of the back buffer, bound.
struct WindowDevice {
    IHostDevice* device = nullptr;
    IHostContext* context = nullptr;
    IHostAdapter* adapter = nullptr;
    IHostSwapChain* chain = nullptr;
    HostTexture2D* backBuffer = nullptr;
    HostRenderTargetView* view = nullptr;

    // False with the reason given to the state.
    bool Start(benchmark::State& state, SDL_Window* window) {
        static constexpr HostFeatureLevel kLevels[] = {HostFeatureLevel::Level_11_0};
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
            return false;
        }
        context->OMSetRenderTargets(1, &view, nullptr);
        const HostViewport viewport{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &viewport);
        return true;
    }
    ~WindowDevice() {
        if (context) context->OMSetRenderTargets(0, nullptr, nullptr);
        for (auto* object : {static_cast<HostObject*>(view), static_cast<HostObject*>(backBuffer),
                             static_cast<HostObject*>(chain), static_cast<HostObject*>(adapter),
                             static_cast<HostObject*>(context), static_cast<HostObject*>(device)})
            if (object) object->Release();
    }
};

void BM_WindowDevice_ClearPresent(benchmark::State& state) {
    const BenchWindow w(state);
    WindowDevice d;
    if (!w.window || !d.Start(state, w.window)) return;
    float colour[4] = {0, 0, 0, 1};
    for (auto _ : state) {
        colour[2] = colour[2] > 0.5f ? 0.0f : 1.0f;  // a frame that differs from the last
        d.context->ClearRenderTargetView(d.view, colour);
        if (FAILED(d.chain->Present(0, 0))) {
            state.SkipWithError("Present failed");
            break;
        }
    }
    ExpectShown(state, colour[2] > 0.5f ? AllBlue : AllBlack);
}
BENCHMARK(BM_WindowDevice_ClearPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// The device's state objects for the sprites: shaders, layout, vertex buffer, texture, sampler,
// alpha blending, no culling.
struct DeviceSprites {
    std::vector<HostObject*> owned;
    HostBuffer* vertices = nullptr;

    bool Start(WindowDevice& d, int count) {
        HostVertexShader* vs = nullptr;
        HostPixelShader* ps = nullptr;
        HostInputLayout* layout = nullptr;
        HostTexture2D* texture = nullptr;
        HostShaderView* textureView = nullptr;
        HostSamplerState* sampler = nullptr;
        HostBlendState* blend = nullptr;
        HostRasterizerState* rasterizer = nullptr;
        HostDepthStencilState* depth = nullptr;
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
                                                 {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0}};
        const std::vector<uint8_t> pixels = SpritePixels();
        HostBlendDesc blendDesc{};
        blendDesc.target[0] = {true, HostBlend::SrcAlpha, HostBlend::InvSrcAlpha, HostBlendOp::Add, HostBlend::One,
                               HostBlend::InvSrcAlpha, HostBlendOp::Add, 15};
        HostSamplerDesc samplerDesc{};
        samplerDesc.filter = HostFilter::MinMagMipPoint;
        samplerDesc.addressU = samplerDesc.addressV = samplerDesc.addressW = HostAddress::Clamp;
        samplerDesc.comparison = HostCompare::Never;
        samplerDesc.maxLod = 1000;
        const HostStencilFace keep{HostStencilOp::Keep, HostStencilOp::Keep, HostStencilOp::Keep, HostCompare::Always};
        const bool ok =
            SUCCEEDED(d.device->CreateVertexShader(kTexelVertexShader, sizeof kTexelVertexShader, &vs)) &&
            SUCCEEDED(d.device->CreatePixelShader(kSpritePixelShader, sizeof kSpritePixelShader, &ps)) &&
            SUCCEEDED(d.device->CreateInputLayout(elements, 3, kTexelVertexShader, sizeof kTexelVertexShader, &layout)) &&
            SUCCEEDED(d.device->CreateBuffer({uint32_t(count * kVerticesPerSprite * sizeof(TexelVertex)),
                                              HostUsage::Dynamic, HOST_BIND_VERTEX_BUFFER, HOST_CPU_ACCESS_WRITE},
                                             nullptr, &vertices)) &&
            SUCCEEDED(d.device->CreateTexture2D({kSpriteSize, kSpriteSize, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0,
                                                 HostUsage::Default, HOST_BIND_SHADER_RESOURCE, 0, 0},
                                                pixels.data(), kSpriteSize * 4, &texture)) &&
            SUCCEEDED(d.device->CreateShaderResourceView(texture, &textureView)) &&
            SUCCEEDED(d.device->CreateSamplerState(samplerDesc, &sampler)) &&
            SUCCEEDED(d.device->CreateBlendState(blendDesc, &blend)) &&
            SUCCEEDED(d.device->CreateRasterizerState(
                {HostFill::Solid, HostCull::None, false, 0, 0, 0, true, false, false, false}, &rasterizer)) &&
            SUCCEEDED(d.device->CreateDepthStencilState({false, false, HostCompare::Always, false, 0, 0, keep, keep},
                                                        &depth));
        for (HostObject* o : std::initializer_list<HostObject*>{vs, ps, layout, vertices, texture, textureView, sampler,
                                                                 blend, rasterizer, depth})
            if (o) owned.push_back(o);
        if (!ok) return false;
        const uint32_t stride = sizeof(TexelVertex), offset = 0;
        d.context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        d.context->IASetInputLayout(layout);
        d.context->IASetPrimitiveTopology(HostTopology::TriangleList);
        d.context->VSSetShader(vs);
        d.context->PSSetShader(ps);
        d.context->PSSetShaderResources(0, 1, &textureView);
        d.context->PSSetSamplers(0, 1, &sampler);
        d.context->OMSetBlendState(blend, nullptr, 0xFFFFFFFFu);
        d.context->RSSetState(rasterizer);
        d.context->OMSetDepthStencilState(depth, 0);
        return true;
    }
    ~DeviceSprites() {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) (*it)->Release();
    }
};

void BM_WindowDevice_Sprites(benchmark::State& state) {
    const int count = int(state.range(0));
    const BenchWindow w(state);
    WindowDevice d;
    DeviceSprites sprites;
    if (!w.window || !d.Start(state, w.window)) return;
    if (!sprites.Start(d, count)) {
        state.SkipWithError("the sprites' device objects were not made");
        return;
    }
    static constexpr float kGrey[4] = {0.25f, 0.25f, 0.25f, 1};
    int frame = 0;
    for (auto _ : state) {
        HostMapped mapped{};
        if (FAILED(d.context->Map(sprites.vertices, 0, HostMap::WriteDiscard, 0, &mapped))) {
            state.SkipWithError("the vertex buffer did not map");
            break;
        }
        WriteSprites(static_cast<TexelVertex*>(mapped.data), count, frame++);
        d.context->Unmap(sprites.vertices, 0);
        d.context->ClearRenderTargetView(d.view, kGrey);
        d.context->Draw(uint32_t(count * kVerticesPerSprite), 0);
        if (FAILED(d.chain->Present(0, 0))) {
            state.SkipWithError("Present failed");
            break;
        }
    }
    ExpectShown(state, ShowsSprites);
}
BENCHMARK(BM_WindowDevice_Sprites)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The program's frame: the runner's loop over an empty room in its own window ----------------

// The room's colour (0xBBGGRR): the window shows it all over once the frames are presented.
constexpr uint32_t kRoomBlue = 0xFF0000u;

// The window host with the frame loop's sleeps skipped and its clock moved on by them, as the
// headless host's unthrottled runs: what is measured is a frame's own work, not its pacing.
class UnpacedWindowHost final : public HostSystem_SDL {
public:
    int64_t MonotonicMicroseconds() override { return HostSystem_SDL::MonotonicMicroseconds() + skipped_; }
    void SleepMicroseconds(int64_t microseconds) override {
        if (microseconds > 0) skipped_ += microseconds;
    }
    bool SleepIsVirtual() override { return true; }

private:
    std::atomic<int64_t> skipped_{0};
};

// The runner booted on the window host over a room of the window's size in `colour` (0xBBGGRR),
// and ten frames stepped to settle (the room has started, the window is shown and every target
// exists); false with the reason given to the state.
bool BootInWindow(benchmark::State& state, UnpacedWindowHost& host, TestWorld& world, const char* roomName,
                  uint32_t colour, std::vector<datafile::RoomViewEntry> views = {}) {
    std::string why;
    const std::string display = Display(&why);
    if (display.empty()) {
        state.SkipWithError(why.c_str());
        return false;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    if (!host.Start(&error)) {
        state.SkipWithError(("the window host did not start: " + error).c_str());
        return false;
    }
    datafile::RoomEntry room;
    room.name = roomName;
    room.width = kWidth;
    room.height = kHeight;
    room.background_colour = colour;
    room.flags = views.empty() ? 0 : 1;  // views enabled
    room.views = std::move(views);
    world.UseRoom(room);
    world.UseHost(&host);
    if (!world.Boot()) {
        state.SkipWithError(("the runner did not start in the window:\n" + world.Log()).c_str());
        return false;
    }
    world.Step(10);
    return true;
}

// An empty room of the window's size, the runner on the window host, frames unpaced: what a frame
// costs when the game draws nothing. Argument 0: each frame the same as the last; 1: each frame the
// room's colour changes (blue, black), so every frame is drawn, copied and presented.
void BM_WindowProgram_EmptyRoom(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    UnpacedWindowHost host;
    TestWorld world({});
    if (!BootInWindow(state, host, world, "rm_empty", kRoomBlue)) return;
    CRoom* current = Run_GetCurrentRoom();
    for (auto _ : state) {
        if (changing && current) current->backgroundColour = current->backgroundColour ? 0 : kRoomBlue;
        world.Step(1);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    ExpectShown(state, !current || current->backgroundColour ? AllBlue : AllBlack);
}
BENCHMARK(BM_WindowProgram_EmptyRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The square's frame (its Draw places it one step further along each frame), as the plain
// program's sprite moves.
int& SquareFrame() {
    static int frame = 0;
    return frame;
}
txl::Builtin kSetColour{"draw_set_colour"}, kRectangle{"draw_rectangle"};

}  // namespace

TXL_EVENT(obj_bench_square, Draw_0) {
    const int frame = SquareFrame()++;
    const int x = (frame * 3) % (kWidth - kSpriteSize), y = frame % (kHeight - kSpriteSize);
    kSetColour({0xFFFFFF});
    kRectangle({x, y, x + kSpriteSize - 1, y + kSpriteSize - 1, false});
}

namespace {

// The booted runner's frames timed with one instance of the object made and ten frames stepped
// to settle; false (the state says why) when the instance was not made.
bool TimeFramesWith(benchmark::State& state, TestWorld& world, const char* object) {
    if (!world.Create(0, 0, object)) {
        state.SkipWithError((std::string("no instance of ") + object + " was made").c_str());
        return false;
    }
    world.Step(10);
    for (auto _ : state) world.Step(1);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    return true;
}

// The runner in its window over a room of the window's size with one square that moves each
// frame: every frame is drawn into the application surface, that into the window, and presented.
void BM_WindowProgram_MovingSquare(benchmark::State& state) {
    UnpacedWindowHost host;
    TestWorld world({WorldObject{"obj_bench_square"}});
    if (!BootInWindow(state, host, world, "rm_square", 0x404040u) || !TimeFramesWith(state, world, "obj_bench_square"))
        return;
    // The grey room with white where the square is (the X server may be showing the last two
    // frames' halves, a square and a part of the one before).
    ExpectShown(state, [](const XServerImage& image) {
        const size_t white = image.rgba.size() / 4 - PixelsOtherThan(image, 0xFFFFFFu);
        return white > 0 && white <= size_t(2 * kSpriteSize * kSpriteSize) && PixelsOtherThan(image, 0x404040u) == white;
    });
}
BENCHMARK(BM_WindowProgram_MovingSquare)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sprite's frame: it moves one step further along each frame, as the plain program's sprite.
int& SpriteFrame() {
    static int frame = 0;
    return frame;
}

// Whether the sprite's game reads its textures through the linear filter, as a game that smooths
// its pictures asks at its start.
bool& SpriteGameFilters() {
    static bool on = false;
    return on;
}
txl::Builtin kTexFilter{"gpu_set_texfilter"};

}  // namespace

TXL_EVENT(obj_bench_sprite, Create_0) {
    if (SpriteGameFilters()) kTexFilter({true});
}

TXL_EVENT(obj_bench_sprite, Step_0) {
    const int frame = SpriteFrame()++;
    self.x = (frame * 3) % (kWidth - kSpriteSize);
    self.y = frame % (kHeight - kSpriteSize);
}

namespace {

// The game's one page: the sprite's 16 x 16 frame at its corner.
void WriteSpriteImages(datafile::DataFileWriter& w) {
    const std::vector<uint8_t> rgba = SpritePixels();
    std::vector<uint32_t> pixels(size_t(kSpriteSize) * kSpriteSize);
    std::memcpy(pixels.data(), rgba.data(), rgba.size());
    datafile::Texture page;
    page.width = page.height = kSpriteSize;
    page.image = datafile::encode_png(pixels, kSpriteSize, kSpriteSize);
    datafile::write_textures(w, {page});
    datafile::SpriteEntry sprite;
    sprite.name = "spr_bench";
    sprite.width = sprite.height = kSpriteSize;
    sprite.bbox_right = sprite.bbox_bottom = kSpriteSize - 1;
    datafile::SpriteFrameEntry frame;
    frame.width = frame.height = frame.crop_width = frame.crop_height = kSpriteSize;
    frame.frame_width = frame.frame_height = kSpriteSize;
    sprite.frames.push_back(frame);
    sprite.masks.push_back(datafile::sprite_mask(std::vector<std::string>(kSpriteSize, std::string(kSpriteSize, '#')),
                                                 kSpriteSize));
    datafile::write_sprites(w, {sprite}, true);
}

// A game as the data file writer makes one: a room of the window's size whose one view shows all
// of it, and one sprite that moves each frame. The room is drawn through its view into the
// application surface, which is drawn into the window, every frame, then presented. Argument 0:
// textures read by points (the default); 1: through the linear filter, the surface's too.
void BM_WindowProgram_SpriteInView(benchmark::State& state) {
    SpriteGameFilters() = state.range(0) != 0;
    UnpacedWindowHost host;
    WorldObject sprite{"obj_bench_sprite"};
    sprite.sprite = 0;
    TestWorld world({sprite});
    datafile::RoomViewEntry view;
    view.enabled = true;
    view.view_w = view.port_w = kWidth;
    view.view_h = view.port_h = kHeight;
    world.UseWindowSize(kWidth, kHeight);
    world.AddChunks(WriteSpriteImages);
    if (!BootInWindow(state, host, world, "rm_view", 0x404040u, {view}) || !TimeFramesWith(state, world, "obj_bench_sprite"))
        return;
    // The grey room with the sprite (or the halves of the last two frames' sprites).
    ExpectShown(state, [](const XServerImage& image) {
        const size_t other = PixelsOtherThan(image, 0x404040u);
        return other > 0 && other <= size_t(2 * kSpriteSize * kSpriteSize);
    });
}
BENCHMARK(BM_WindowProgram_SpriteInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain GL 4.5 core context on the window, with the entry points loaded.
struct PlainGL {
    SDL_GLContext context = nullptr;
    HostGLFunctions gl;

    // False with the reason given to the state.
    bool Start(benchmark::State& state, SDL_Window* window) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context = SDL_GL_CreateContext(window);
        if (!context || !gl.Load(SDL_GL_GetProcAddress)) {
            state.SkipWithError((std::string("no OpenGL 4.5 context: ") + SDL_GetError()).c_str());
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        return true;
    }
    ~PlainGL() {
        if (context) SDL_GL_DeleteContext(context);
    }
};

// Baseline: one clear and one swap of the default framebuffer, on the same software rasteriser.
void BM_PlainGL_ClearSwap(benchmark::State& state) {
    const BenchWindow w(state);
    PlainGL p;
    if (!w.window || !p.Start(state, w.window)) return;
    float blue = 0;
    for (auto _ : state) {
        blue = blue > 0.5f ? 0.0f : 1.0f;
        p.gl.glClearColor(0, 0, blue, 1);
        p.gl.glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(w.window);
    }
    ExpectShown(state, blue > 0.5f ? AllBlue : AllBlack);
}
BENCHMARK(BM_PlainGL_ClearSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sprites' program, vertex buffer of `count` sprites, texture and blending, bound; deleted at the end.
struct PlainSprites {
    const HostGLFunctions& gl;
    GLuint program = 0, pipeline = 0, vao = 0, buffer = 0, texture = 0;
    GLsizeiptr bytes = 0;

    PlainSprites(const HostGLFunctions& functions, int count) : gl(functions) {
        program = gl.glCreateProgram();
        for (auto [stage, text] : {std::pair{GL_VERTEX_SHADER, kTexelVertexShader},
                                   std::pair{GL_FRAGMENT_SHADER, kSpritePixelShader}}) {
            const GLuint shader = gl.glCreateShader(stage);
            gl.glShaderSource(shader, 1, &text, nullptr);
            gl.glCompileShader(shader);
            gl.glAttachShader(program, shader);
            gl.glDeleteShader(shader);
        }
        const char* inputs[] = {"in_POSITION0", "in_COLOR0", "in_TEXCOORD0"};
        for (GLuint i = 0; i < 3; ++i) gl.glBindAttribLocation(program, i, inputs[i]);
        gl.glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
        gl.glLinkProgram(program);
        gl.glCreateProgramPipelines(1, &pipeline);
        gl.glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT | GL_FRAGMENT_SHADER_BIT, program);
        gl.glBindProgramPipeline(pipeline);
        bytes = GLsizeiptr(count) * kVerticesPerSprite * sizeof(TexelVertex);
        gl.glCreateBuffers(1, &buffer);
        gl.glNamedBufferStorage(buffer, bytes, nullptr, GL_MAP_WRITE_BIT | GL_DYNAMIC_STORAGE_BIT);
        gl.glCreateVertexArrays(1, &vao);
        gl.glVertexArrayVertexBuffer(vao, 0, buffer, 0, sizeof(TexelVertex));
        const struct { GLint size; GLenum type; GLboolean normalised; GLuint offset; } formats[] = {
            {3, GL_FLOAT, GL_FALSE, 0}, {4, GL_UNSIGNED_BYTE, GL_TRUE, 12}, {2, GL_FLOAT, GL_FALSE, 16}};
        for (GLuint i = 0; i < 3; ++i) {
            gl.glEnableVertexArrayAttrib(vao, i);
            gl.glVertexArrayAttribFormat(vao, i, formats[i].size, formats[i].type, formats[i].normalised,
                                         formats[i].offset);
            gl.glVertexArrayAttribBinding(vao, i, 0);
        }
        gl.glBindVertexArray(vao);
        const std::vector<uint8_t> pixels = SpritePixels();
        gl.glCreateTextures(GL_TEXTURE_2D, 1, &texture);
        gl.glTextureStorage2D(texture, 1, GL_RGBA8, kSpriteSize, kSpriteSize);
        gl.glTextureSubImage2D(texture, 0, 0, 0, kSpriteSize, kSpriteSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glBindTextureUnit(0, texture);
        gl.glEnablei(GL_BLEND, 0);
        gl.glBlendFuncSeparatei(0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.glViewport(0, 0, kWidth, kHeight);
    }
    // The frame's sprites written, the target cleared grey and the sprites drawn.
    void Draw(int count, int frame) const {
        void* mapped = gl.glMapNamedBufferRange(buffer, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
        WriteSprites(static_cast<TexelVertex*>(mapped), count, frame);
        gl.glUnmapNamedBuffer(buffer);
        gl.glClearColor(0.25f, 0.25f, 0.25f, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(count * kVerticesPerSprite));
    }
    ~PlainSprites() {
        gl.glDeleteTextures(1, &texture);
        gl.glDeleteVertexArrays(1, &vao);
        gl.glDeleteBuffers(1, &buffer);
        gl.glDeleteProgramPipelines(1, &pipeline);
        gl.glDeleteProgram(program);
    }
    PlainSprites(const PlainSprites&) = delete;
    PlainSprites& operator=(const PlainSprites&) = delete;
};

// Baseline: the same sprites written into a mapped buffer and drawn at once by one program.
void BM_PlainGL_Sprites(benchmark::State& state) {
    const int count = int(state.range(0));
    const BenchWindow w(state);
    PlainGL p;
    if (!w.window || !p.Start(state, w.window)) return;
    const PlainSprites sprites(p.gl, count);
    int frame = 0;
    for (auto _ : state) {
        sprites.Draw(count, frame++);
        SDL_GL_SwapWindow(w.window);
    }
    ExpectShown(state, ShowsSprites);
}
BENCHMARK(BM_PlainGL_Sprites)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the program's moving square: one sprite drawn into an off-screen target of the
// window's size, which is copied to the window once a frame, then the swap.
void BM_PlainGL_SpriteThroughTarget(benchmark::State& state) {
    const BenchWindow w(state);
    PlainGL p;
    if (!w.window || !p.Start(state, w.window)) return;
    const HostGLFunctions& gl = p.gl;
    const PlainSprites sprite(gl, 1);
    GLuint target = 0, fbo = 0;
    gl.glCreateTextures(GL_TEXTURE_2D, 1, &target);
    gl.glTextureStorage2D(target, 1, GL_RGBA8, kWidth, kHeight);
    gl.glCreateFramebuffers(1, &fbo);
    gl.glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, target, 0);
    int frame = 0;
    for (auto _ : state) {
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        sprite.Draw(1, frame++);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.glBlitNamedFramebuffer(fbo, 0, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(w.window);
    }
    ExpectShown(state, [](const XServerImage& image) {
        const size_t other = PixelsOtherThan(image, 0x404040u);
        return other > 0 && other <= size_t(kSpriteSize * kSpriteSize);
    });
    gl.glDeleteFramebuffers(1, &fbo);
    gl.glDeleteTextures(1, &target);
}
BENCHMARK(BM_PlainGL_SpriteThroughTarget)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
