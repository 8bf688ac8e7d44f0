// The windowed back end on SDL's offscreen video driver: the same code path as a desktop window.
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "DeviceTestShaders.h"
#include "GLDevice.h"
#include "GLDeviceState.h"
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

// A pixel shader whose colour follows the row it writes, counted from the target's top.
constexpr char kRowStripesPixelShader[] = R"(#version 450 core
layout(location = 0) in vec4 v_colour;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(v_colour.rgb * (mod(floor(gl_FragCoord.y), 3.0) / 2.0), 1.0); }
)";

// The back buffer of a window of its size against a plain texture target: one scene drawn into
// each, read back through a staging copy and, for the back buffer, as the window shows it.
class GLWindowBackBufferTest : public GLWindowDeviceTest {
protected:
    IHostSwapChain* chain = nullptr;
    HostTexture2D* back = nullptr;
    HostRenderTargetView* backView = nullptr;
    HostTexture2D* plain = nullptr;
    HostRenderTargetView* plainView = nullptr;
    HostTexture2D* staging = nullptr;
    HostVertexShader* vs = nullptr;
    HostPixelShader* flat = nullptr;
    HostPixelShader* stripes = nullptr;
    HostInputLayout* layout = nullptr;
    HostBuffer* vertices = nullptr;

    void SetUp() override {
        GLWindowDeviceTest::SetUp();
        if (IsSkipped()) return;
        IHostAdapter* adapter = nullptr;
        ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
        const HostSwapChainDesc desc{kWidth, kHeight, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, window, true, true, true};
        ASSERT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
        adapter->Release();
        ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(back, HostFormat::Unknown, &backView), S_OK);
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, HostUsage::Default,
                                           HOST_BIND_RENDER_TARGET | HOST_BIND_SHADER_RESOURCE, 0, 0},
                                          nullptr, 0, &plain),
                  S_OK);
        ASSERT_EQ(device->CreateRenderTargetView(plain, HostFormat::Unknown, &plainView), S_OK);
        ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, HostUsage::Staging, 0,
                                           HOST_CPU_ACCESS_READ, 0},
                                          nullptr, 0, &staging),
                  S_OK);
        ASSERT_EQ(device->CreateVertexShader(kColourVertexShader, sizeof kColourVertexShader, &vs), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kColourPixelShader, sizeof kColourPixelShader, &flat), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kRowStripesPixelShader, sizeof kRowStripesPixelShader, &stripes), S_OK);
        const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                                 {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0}};
        ASSERT_EQ(device->CreateInputLayout(elements, 2, kColourVertexShader, sizeof kColourVertexShader, &layout), S_OK);
        // Clockwise on screen (red, the top-left half), counter-clockwise (green, the bottom-right
        // half) and a slanted blue one over both, whose edges cross pixel centres at odd places.
        const ColourVertex scene[] = {{-1, 1, 0.5f, 0xFF0000FF},      {1, 1, 0.5f, 0xFF0000FF},
                                      {-1, -1, 0.5f, 0xFF0000FF},     {1, 1, 0.5f, 0xFF00FF00},
                                      {-1, -1, 0.5f, 0xFF00FF00},     {1, -1, 0.5f, 0xFF00FF00},
                                      {-0.7f, 0.9f, 0.5f, 0xFFFF0000}, {0.8f, 0.3f, 0.5f, 0xFFFF0000},
                                      {-0.2f, -0.85f, 0.5f, 0xFFFF0000}};
        ASSERT_EQ(device->CreateBuffer({sizeof scene, HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0}, scene, &vertices),
                  S_OK);
        const uint32_t stride = sizeof(ColourVertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        context->IASetInputLayout(layout);
        context->IASetPrimitiveTopology(HostTopology::TriangleList);
        context->VSSetShader(vs);
    }
    void TearDown() override {
        for (HostObject* o : std::initializer_list<HostObject*>{vertices, layout, stripes, flat, vs, staging, plainView,
                                                                 plain, backView, back, chain})
            if (o) o->Release();
        GLWindowDeviceTest::TearDown();
    }

    // The texture's pixels as B, G, R, A bytes, rows top first.
    std::vector<uint8_t> Read(HostTexture2D* texture) {
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
        HostMapped mapped{};
        EXPECT_EQ(context->Map(staging, 0, HostMap::Read, 0, &mapped), S_OK);
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[y * kWidth * 4], static_cast<uint8_t*>(mapped.data) + y * mapped.rowPitch, kWidth * 4);
        context->Unmap(staging, 0);
        return pixels;
    }

    // What the window shows, as B, G, R bytes and alpha 255, rows top first.
    std::vector<uint8_t> Shown() {
        auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
        auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
        std::vector<uint8_t> bottomUp(kWidth * kHeight * 4), pixels(kWidth * kHeight * 4);
        if (!readPixels || !bindFramebuffer || !readBuffer) return {};
        bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        readBuffer(GL_FRONT);
        readPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
        for (uint32_t y = 0; y < kHeight; ++y)
            std::memcpy(&pixels[y * kWidth * 4], &bottomUp[(kHeight - 1 - y) * kWidth * 4], kWidth * 4);
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        return pixels;
    }
};

TEST_F(GLWindowBackBufferTest, AFrameDrawnInTheWindowHasThePixelsOfOneDrawnIntoATexture) {
    struct Case {
        const char* what;
        HostCull cull;
        bool scissor, rowStripes;
        HostViewport viewport;
    };
    const Case cases[] = {
        {"whole target, back faces culled", HostCull::Back, false, false, {0, 0, kWidth, kHeight, 0, 1}},
        {"front faces culled, viewport off the origin", HostCull::Front, false, false, {3, 2, 20, 11, 0, 1}},
        {"nothing culled, scissored", HostCull::None, true, false, {0, 0, kWidth, kHeight, 0, 1}},
        {"rows read by the shader, scissored in a viewport", HostCull::None, true, true, {2, 5, 27, 9, 0, 1}},
    };
    for (const Case& c : cases) {
        HostRasterizerState* rasterizer = nullptr;
        ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, c.cull, false, 0, 0, 0, true, c.scissor, false, false},
                                                &rasterizer),
                  S_OK);
        context->RSSetState(rasterizer);
        const HostBounds scissor{5, 1, 27, 12};
        context->RSSetScissorRects(1, &scissor);
        context->PSSetShader(c.rowStripes ? stripes : flat);
        auto drawInto = [&](HostRenderTargetView* view) {
            context->OMSetRenderTargets(1, &view, nullptr);
            const HostViewport whole{0, 0, kWidth, kHeight, 0, 1};
            context->RSSetViewports(1, &whole);
            const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
            context->ClearRenderTargetView(view, grey);
            context->RSSetViewports(1, &c.viewport);
            context->Draw(9, 0);
        };
        drawInto(plainView);
        const std::vector<uint8_t> expected = Read(plain);
        drawInto(backView);
        EXPECT_EQ(Read(back), expected) << c.what;
        ASSERT_EQ(chain->Present(0, 0), S_OK);
        std::vector<uint8_t> opaque = expected;
        for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        EXPECT_EQ(Shown(), opaque) << c.what;
        size_t colours = 0;
        for (size_t i = 4; i < expected.size(); i += 4) colours += std::memcmp(&expected[i], &expected[0], 4) != 0;
        EXPECT_GT(colours, 0u) << c.what << ": the scene drew nothing";
        context->RSSetState(nullptr);
        rasterizer->Release();
    }
}

// Writes other than draws, and draws with another target beside it, land in the back buffer's
// texture; what was drawn in the window before and after is kept.
TEST_F(GLWindowBackBufferTest, UploadsAndSharedTargetsKeepWhatTheWindowHolds) {
    const HostViewport whole{0, 0, kWidth, kHeight, 0, 1};
    context->RSSetViewports(1, &whole);
    context->PSSetShader(flat);
    HostRasterizerState* noCull = nullptr;
    ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, false, false, false},
                                            &noCull),
              S_OK);
    context->RSSetState(noCull);
    const float black[4] = {0, 0, 0, 1};
    auto scene = [&](HostRenderTargetView* view, HostTexture2D* texture) {
        context->OMSetRenderTargets(1, &view, nullptr);
        context->ClearRenderTargetView(view, black);
        context->Draw(3, 0);  // red, top left
        // A white 3 x 2 box in the top-left corner, which no later draw covers, uploaded while
        // the target is bound.
        const std::vector<uint8_t> white(3 * 2 * 4, 255);
        const HostBox box{0, 0, 0, 3, 2, 1};
        context->UpdateSubresource(texture, 0, &box, white.data(), 3 * 4, 0);
        context->Draw(3, 3);  // green, bottom right
        // Drawn beside a second target, then alone again.
        HostRenderTargetView* both[2] = {view, view == backView ? plainView : backView};
        context->OMSetRenderTargets(2, both, nullptr);
        context->Draw(3, 6);  // blue, slanted
        context->OMSetRenderTargets(1, &view, nullptr);
    };
    scene(plainView, plain);
    const std::vector<uint8_t> expected = Read(plain);
    scene(backView, back);
    EXPECT_EQ(Read(back), expected);
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    std::vector<uint8_t> opaque = expected;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    EXPECT_EQ(Shown(), opaque);
    EXPECT_EQ(expected[(1 * kWidth + 1) * 4], 255);  // the uploaded box is in the frame
    context->RSSetState(nullptr);
    noCull->Release();
}

// How the device handed each draw to GL: the filters of the sampler on unit 0, whether blending
// was on, and the pixel stage's program. Recorded while the watch lives; each draw still goes through.
class GLDrawWatch {
public:
    struct Drawn {
        GLint minFilter = 0, magFilter = 0;
        bool blended = false;
        GLint program = 0;
    };
    explicit GLDrawWatch(IHostContext* context)
        : gl_(dynamic_cast<gl_device::GLObject<gl_device::GLKnowingContext>*>(context)->state->gl) {
        s_real = gl_->glDrawArrays;
        s_drawn.clear();
        gl_->glDrawArrays = &Record;
    }
    ~GLDrawWatch() { gl_->glDrawArrays = s_real; }
    GLDrawWatch(const GLDrawWatch&) = delete;
    GLDrawWatch& operator=(const GLDrawWatch&) = delete;
    static std::vector<Drawn>& Draws() { return s_drawn; }

private:
    template <class Fn>
    static Fn Get(const char* name) {
        return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
    }
    static void Record(GLenum mode, GLint first, GLsizei count) {
        static const auto getIntegerv = Get<PFNGLGETINTEGERVPROC>("glGetIntegerv");
        static const auto samplerParameteriv = Get<PFNGLGETSAMPLERPARAMETERIVPROC>("glGetSamplerParameteriv");
        static const auto isEnabledi = Get<PFNGLISENABLEDIPROC>("glIsEnabledi");
        static const auto pipelineiv = Get<PFNGLGETPROGRAMPIPELINEIVPROC>("glGetProgramPipelineiv");
        Drawn d;
        GLint sampler = 0, pipeline = 0;
        getIntegerv(GL_SAMPLER_BINDING, &sampler);
        if (sampler) {
            samplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_MIN_FILTER, &d.minFilter);
            samplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_MAG_FILTER, &d.magFilter);
        }
        d.blended = isEnabledi(GL_BLEND, 0) == GL_TRUE;
        getIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
        pipelineiv(static_cast<GLuint>(pipeline), GL_FRAGMENT_SHADER, &d.program);
        s_drawn.push_back(d);
        s_real(mode, first, count);
    }
    HostGLFunctions* gl_;
    static inline PFNGLDRAWARRAYSPROC s_real = nullptr;
    static inline std::vector<Drawn> s_drawn;
};

// The texel times the colour in a form the device does not read as a texel or as a plain read
// (the coordinates go through a sum), so always drawn as it is: the same values at every pixel.
constexpr char kTexelTwinPixelShader[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour * texture(picture, v_uv + vec2(0.0 * gl_FragCoord.x)); }
)";
// The texel alone, as the built-in textured stage without the vertex colour draws it.
constexpr char kTexelOnlyPixelShader[] = R"(#version 450 core
layout(binding = 0) uniform sampler2D picture;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(picture, v_uv); }
)";

// A picture of the window's size drawn over all of the window through a pixel stage of the texel
// (alone, or times the vertex colour), as the application surface or the screen target is drawn
// into it: the window gets the pixels the same draw through its twin gives (drawn as it is), and
// where each texel lands on its own pixel with a colour of exactly one, the device draws it as a
// plain copy is drawn from the third time on (seen, checked, as checked): through a point sampler
// and, where it writes what a copy would, a stage of its own without blending (a translucent
// picture under a blend keeps its blend). A draw that reads between texels, tints, or puts the
// picture upside down keeps what it asked for.
TEST_F(GLWindowBackBufferTest, APictureOfTheWindowsSizeDrawnOverItIsDrawnAsAPlainCopyIs) {
    std::vector<HostObject*> owned;
    auto own = [&](HostObject* o) {
        owned.push_back(o);
        return o;
    };
    HostVertexShader* texelVs = nullptr;
    HostInputLayout* texelLayout = nullptr;
    HostBuffer* quad = nullptr;
    HostPixelShader *tinted = nullptr, *alone = nullptr, *twin = nullptr;
    HostTexture2D* picture = nullptr;
    HostShaderView* pictureView = nullptr;
    HostSamplerState* samplers[2] = {};
    ASSERT_EQ(device->CreateVertexShader(kTexelVertexShader, sizeof kTexelVertexShader, &texelVs), S_OK);
    own(texelVs);
    const HostInputElementDesc elements[] = {{"POSITION", 0, HostFormat::R32G32B32_Float, 0, 0, false, 0},
                                             {"COLOR", 0, HostFormat::R8G8B8A8_UNorm, 0, 12, false, 0},
                                             {"TEXCOORD", 0, HostFormat::R32G32_Float, 0, 16, false, 0}};
    ASSERT_EQ(device->CreateInputLayout(elements, 3, kTexelVertexShader, sizeof kTexelVertexShader, &texelLayout), S_OK);
    own(texelLayout);
    ASSERT_EQ(device->CreateBuffer({4 * sizeof(TexelVertex), HostUsage::Default, HOST_BIND_VERTEX_BUFFER, 0}, nullptr, &quad),
              S_OK);
    own(quad);
    ASSERT_EQ(device->CreatePixelShader(kTexelPixelShader, sizeof kTexelPixelShader, &tinted), S_OK);
    own(tinted);
    ASSERT_EQ(device->CreatePixelShader(kTexelOnlyPixelShader, sizeof kTexelOnlyPixelShader, &alone), S_OK);
    own(alone);
    ASSERT_EQ(device->CreatePixelShader(kTexelTwinPixelShader, sizeof kTexelTwinPixelShader, &twin), S_OK);
    own(twin);
    ASSERT_EQ(device->CreateTexture2D({kWidth, kHeight, 1, 1, HostFormat::R8G8B8A8_UNorm, 1, 0, HostUsage::Default,
                                       HOST_BIND_SHADER_RESOURCE, 0, 0},
                                      nullptr, 0, &picture),
              S_OK);
    own(picture);
    ASSERT_EQ(device->CreateShaderResourceView(picture, &pictureView), S_OK);
    own(pictureView);
    // A sampler as a game's is, its mipmap filter reaching a level the picture does not have.
    for (int linear = 0; linear < 2; ++linear) {
        HostSamplerDesc sd{};
        sd.filter = linear ? HostFilter::MinMagMipLinear : HostFilter::MinMagPointMipLinear;
        sd.addressU = sd.addressV = sd.addressW = HostAddress::Clamp;
        sd.maxLod = 16;
        ASSERT_EQ(device->CreateSamplerState(sd, &samplers[linear]), S_OK);
        own(samplers[linear]);
    }
    using B = HostBlend;
    using Op = HostBlendOp;
    HostBlendState* blends[2] = {};
    for (int on = 0; on < 2; ++on) {
        HostBlendDesc d{};
        d.target[0] = {on == 1, B::SrcAlpha, B::InvSrcAlpha, Op::Add, B::SrcAlpha, B::InvSrcAlpha, Op::Add, 15};
        ASSERT_EQ(device->CreateBlendState(d, &blends[on]), S_OK);
        own(blends[on]);
    }
    HostRasterizerState* noCull = nullptr;
    ASSERT_EQ(device->CreateRasterizerState({HostFill::Solid, HostCull::None, false, 0, 0, 0, true, false, false, false},
                                            &noCull),
              S_OK);
    own(noCull);
    std::vector<uint32_t> opaque(kWidth * kHeight), translucent(kWidth * kHeight);
    for (uint32_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = i * 0x9E3779B1u | 0xFF000000u;
        translucent[i] = i * 0x9E3779B1u;  // alphas of every kind
    }
    const uint32_t stride = sizeof(TexelVertex), offset = 0;
    context->IASetVertexBuffers(0, 1, &quad, &stride, &offset);
    context->IASetInputLayout(texelLayout);
    context->IASetPrimitiveTopology(HostTopology::TriangleStrip);
    context->VSSetShader(texelVs);
    context->PSSetShaderResources(0, 1, &pictureView);
    context->RSSetState(noCull);
    context->OMSetRenderTargets(1, &backView, nullptr);
    const HostViewport whole{0, 0, kWidth, kHeight, 0, 1};
    context->RSSetViewports(1, &whole);

    constexpr float kHalfTexelU = 0.5f / kWidth;
    enum Drawn { AsAsked, PointRead, Untinted, PlainCopy };
    const struct Case {
        const char* name;
        bool colourInput, linear, blended, opaquePicture;
        uint32_t colour = 0xFFFFFFFF;
        float shiftU = 0;
        Drawn drawn;  // from the third draw on
        bool upsideDown = false;
    } cases[] = {
        {"TheTexelAloneThroughALinearFilter", false, true, false, true, 0xFFFFFFFF, 0, PointRead},
        {"TheTexelTimesWhiteUnblended", true, false, false, false, 0xFFFFFFFF, 0, PlainCopy},
        {"AnOpaquePictureTimesWhiteBlended", true, false, true, true, 0xFFFFFFFF, 0, PlainCopy},
        {"AnOpaquePictureTimesWhiteThroughALinearFilter", true, true, false, true, 0xFFFFFFFF, 0, PointRead},
        {"ReadHalfATexelAsideThroughALinearFilter", false, true, false, true, 0xFFFFFFFF, kHalfTexelU, AsAsked},
        {"ATranslucentPictureTimesWhiteBlended", true, false, true, false, 0xFFFFFFFF, 0, Untinted},
        {"TintedOneShortInRed", true, false, false, true, 0xFFFFFFFE, 0, AsAsked},
        {"TheTexelTimesWhiteUpsideDown", true, false, false, true, 0xFFFFFFFF, 0, AsAsked, true},
    };
    static constexpr float kClear[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    for (const Case& c : cases) {
        const float u0 = c.shiftU, u1 = 1 + c.shiftU, v0 = c.upsideDown ? 1.0f : 0.0f, v1 = 1 - v0;
        const TexelVertex v[] = {{-1, 1, 0.5f, c.colour, u0, v0},
                                 {1, 1, 0.5f, c.colour, u1, v0},
                                 {-1, -1, 0.5f, c.colour, u0, v1},
                                 {1, -1, 0.5f, c.colour, u1, v1}};
        context->UpdateSubresource(quad, 0, nullptr, v, 0, 0);
        context->UpdateSubresource(picture, 0, nullptr, (c.opaquePicture ? opaque : translucent).data(), kWidth * 4, 0);
        context->PSSetSamplers(0, 1, &samplers[c.linear ? 1 : 0]);
        context->OMSetBlendState(blends[c.blended ? 1 : 0], nullptr, 0xFFFFFFFFu);
        HostPixelShader* const stage = c.colourInput ? tinted : alone;
        for (int time = 0; time < 3; ++time) {
            const std::string what = std::string(c.name) + ", drawn " + std::to_string(time + 1) + " times";
            std::vector<uint8_t> drawn[2];
            for (int pass = 0; pass < 2; ++pass) {
                context->ClearRenderTargetView(backView, kClear);
                context->PSSetShader(pass == 0 ? stage : twin);
                {
                    const GLDrawWatch watch(context);
                    context->Draw(4, 0);
                    if (pass == 0 && time == 2) {
                        ASSERT_FALSE(GLDrawWatch::Draws().empty()) << what;
                        const GLDrawWatch::Drawn d = GLDrawWatch::Draws().back();
                        // Linked at its first draw.
                        const auto stageProgram = static_cast<GLint>(dynamic_cast<gl_device::PixelShaderObj*>(stage)->program);
                        const bool point = d.minFilter == GL_NEAREST && d.magFilter == GL_NEAREST;
                        EXPECT_EQ(point, !c.linear || c.drawn != AsAsked) << what;
                        EXPECT_EQ(d.blended, c.blended && c.drawn != PlainCopy) << what;
                        EXPECT_EQ(d.program != stageProgram, c.drawn == Untinted || c.drawn == PlainCopy) << what;
                    }
                }
                drawn[pass] = Read(back);
            }
            EXPECT_EQ(drawn[0], drawn[1]) << what;
        }
        ASSERT_EQ(chain->Present(0, 0), S_OK);
    }
    context->OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    context->RSSetState(nullptr);
    for (auto o = owned.rbegin(); o != owned.rend(); ++o) (*o)->Release();
}

// A back buffer of another size than the window's is drawn as a texture and shown scaled.
TEST_F(GLWindowDeviceTest, ABackBufferOfAnotherSizeIsShownScaledToTheWindow) {
    IHostAdapter* adapter = nullptr;
    ASSERT_EQ(device->GetAdapter(&adapter), S_OK);
    IHostSwapChain* chain = nullptr;
    const HostSwapChainDesc desc{kWidth * 2, kHeight * 2, 0, 1, HostFormat::B8G8R8A8_UNorm, 1, 0, 1, window, true, true, true};
    ASSERT_EQ(adapter->CreateSwapChain(device, desc, &chain), S_OK);
    adapter->Release();
    HostTexture2D* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
    HostRenderTargetView* backView = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(back, HostFormat::Unknown, &backView), S_OK);
    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
    auto bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
    ASSERT_TRUE(readPixels && bindFramebuffer && readBuffer);
    HostTexture2D* staging = nullptr;
    ASSERT_EQ(device->CreateTexture2D({kWidth * 2, kHeight * 2, 1, 1, HostFormat::B8G8R8A8_UNorm, 1, 0,
                                       HostUsage::Staging, 0, HOST_CPU_ACCESS_READ, 0},
                                      nullptr, 0, &staging),
              S_OK);
    for (bool bound : {false, true}) {
        if (bound) context->OMSetRenderTargets(1, &backView, nullptr);
        const float colour[4] = {bound ? 1.0f : 0.0f, 0, bound ? 0.0f : 1.0f, 1};
        context->ClearRenderTargetView(backView, colour);
        // The whole back buffer has the colour, to its far corner.
        context->CopySubresourceRegion(staging, 0, 0, 0, 0, back, 0, nullptr);
        HostMapped mapped{};
        ASSERT_EQ(context->Map(staging, 0, HostMap::Read, 0, &mapped), S_OK);
        const uint8_t* corner = static_cast<const uint8_t*>(mapped.data) + (kHeight * 2 - 1) * mapped.rowPitch +
                                (kWidth * 2 - 1) * 4;
        EXPECT_EQ(corner[2], bound ? 255 : 0) << (bound ? "bound" : "not bound");  // B, G, R, A
        EXPECT_EQ(corner[0], bound ? 0 : 255) << (bound ? "bound" : "not bound");
        context->Unmap(staging, 0);
        ASSERT_EQ(chain->Present(0, 0), S_OK);
        bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        readBuffer(GL_FRONT);
        uint8_t shown[4] = {};
        readPixels(int(kWidth) - 1, int(kHeight) - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
        EXPECT_EQ(shown[0], bound ? 255 : 0) << (bound ? "bound" : "not bound");
        EXPECT_EQ(shown[2], bound ? 0 : 255) << (bound ? "bound" : "not bound");
    }
    context->OMSetRenderTargets(0, nullptr, nullptr);
    staging->Release();
    backView->Release();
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

    HostRenderTargetView* backView = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(back, HostFormat::Unknown, &backView), S_OK);

    // The write mask the game's last draw left set; the frame is shown whole all the same, whether
    // it was uploaded into the back buffer's texture or cleared in the window.
    struct Case {
        const char* what;
        uint8_t gameMask;
        uint8_t blue, red, alpha;
        bool inTheWindow;
    };
    const Case cases[] = {{"black at 0.76 under every channel", 15, 0, 0, 194, false},
                          {"dark red at 0.25 under colour only", 7, 0, 96, 64, false},
                          {"grey-blue at 0.1 under alpha only", 8, 80, 40, 26, false},
                          {"dark red at 0.25 cleared in the window", 15, 0, 96, 64, true}};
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
        if (c.inTheWindow) {
            context->OMSetRenderTargets(1, &backView, nullptr);
            const float colour[4] = {c.red / 255.0f, 0, c.blue / 255.0f, c.alpha / 255.0f};
            context->ClearRenderTargetView(backView, colour);
        } else {
            context->UpdateSubresource(back, 0, nullptr, pixels.data(), kWidth * 4, 0);
        }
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
    context->OMSetRenderTargets(0, nullptr, nullptr);
    backView->Release();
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
