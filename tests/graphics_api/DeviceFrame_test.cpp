// The device layer on a headless GL device: what is drawn through the batch is what the
// presented frame reads back, and the frame dump writes that frame as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/ShaderBlob.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_View.h"
#include "HeadlessDevice.h"
#include "Image_Decode.h"
#include "Matrix.h"
#include "RenderStateManager.h"

namespace {

struct FanVertex {
    float x, y, z;
    uint32_t colour;
};

constexpr int32_t kFrameWidth = 32, kFrameHeight = 16;

class DeviceFrameTest : public ::testing::Test {
protected:
    void SetUp() override { StartHeadlessDevice(kFrameWidth, kFrameHeight); }
    void TearDown() override {
        StopHeadlessDevice();
        unsetenv("TOLVANE_FRAME_DUMP");
    }
    // A fan over the left half of the frame: (0,0) (w/2,0) (w/2,h) (0,h), in room pixels.
    void LeftHalfFan(uint32_t colour) { RectangleFan(0, 0, kFrameWidth / 2.0f, float(kFrameHeight), colour); }
    void RectangleFan(float left, float top, float right, float bottom, uint32_t colour) {
        auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
        ASSERT_NE(v, nullptr);
        v[0] = {left, top, 0, colour};
        v[1] = {right, top, 0, colour};
        v[2] = {right, bottom, 0, colour};
        v[3] = {left, bottom, 0, colour};
    }
    // A shader stage of GLSL source.
    static ShaderStageData Source(const std::string& text) {
        ShaderStageData s;
        s.code.assign(text.begin(), text.end());
        return s;
    }
    // A script shader drawing, wherever it draws, what the stage's texture holds at its middle.
    static int StageProbeProgram(int stage) {
        ShaderStageData vs = Source(
            "#version 450 core\nin vec3 in_POSITION0;\nin vec4 in_COLOR0;\n"
            "out gl_PerVertex { vec4 gl_Position; };\n"
            "void main() { gl_Position = vec4(in_POSITION0.x / 16.0 - 1.0, in_POSITION0.y / 8.0 - 1.0, 0.0, 1.0); }\n");
        vs.inputs = {{"POSITION", 0}, {"COLOR", 0}};
        ShaderStageData ps = Source("#version 450 core\nlayout(binding = " + std::to_string(stage) +
                                    ") uniform sampler2D probe;\nlayout(location = 0) out vec4 o_colour;\n"
                                    "void main() { o_colour = texture(probe, vec2(0.5)); }\n");
        ps.samplers = {{"probe", stage}};
        const std::vector<uint8_t> vertexBlob = ShaderBlob_Write(vs), pixelBlob = ShaderBlob_Write(ps);
        return ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), pixelBlob.data(), pixelBlob.size());
    }
    // A frame of its own drawn whole through the program after `inFrame` ran in it: its middle pixel
    // as presented.
    uint32_t ProbedFrame(int program, const std::function<void()>& inFrame = {}) {
        Start_Frame();
        if (inFrame) inFrame();
        Draw_Clear(0xFF000000u);
        Shader_SetCurrentProgram(program, -1, false);
        RectangleFan(0, 0, float(kFrameWidth), float(kFrameHeight), 0xFF000000u);
        VertexBuilder::Flush();
        Shader_SetCurrentProgram(-1, -1, false);
        End_Frame(true);
        std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
        return Pixel(frame, kFrameWidth / 2, kFrameHeight / 2);
    }
    static uint32_t Pixel(const std::vector<uint8_t>& rgba, int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kFrameWidth + x) * 4];
        return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
    }
    ConsoleCapture console;
};

TEST_F(DeviceFrameTest, APresentedFrameReadsBackAsDrawn) {
    Start_Frame();
    Draw_Clear(0xFF0000FFu);      // red
    LeftHalfFan(0xFF00FF00u);     // green, unfolded into two triangles
    Graphics_SetViewport(24, 0, 8, 8);
    GR_D3D_Clear(0xFFFF0000u, 1.0f, 0, 1);  // blue, only inside the viewport
    Graphics_SetViewport(0, 0, kFrameWidth, kFrameHeight);
    End_Frame(true);
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    struct Probe {
        int x, y;
        uint32_t rgba;
    };
    const Probe probes[] = {{1, 1, 0xFF00FF00u},   {14, 14, 0xFF00FF00u}, {1, 14, 0xFF00FF00u},
                            {17, 1, 0xFF0000FFu},  {20, 14, 0xFF0000FFu}, {25, 1, 0xFFFF0000u},
                            {31, 7, 0xFFFF0000u},  {25, 9, 0xFF0000FFu}};
    for (const Probe& p : probes) EXPECT_EQ(Pixel(frame, p.x, p.y), p.rgba) << p.x << "," << p.y;
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
}

// The built-in shaders' alpha test, on and off (a draw with it off takes the shader without it):
// a fragment at or under the reference is dropped only while the test is on.
TEST_F(DeviceFrameTest, TheAlphaTestDropsOnlyWhileItIsOn) {
    struct Case {
        bool test;
        int32_t ref;
        uint32_t colour, shown;
    };
    const Case cases[] = {{true, 128, 0x80FF0000u, 0xFF0000FFu},  // dropped: the red under it stays
                          {true, 127, 0x80FF0000u, 0xFF80007Fu},  // kept, blended half over red
                          {false, 128, 0x80FF0000u, 0xFF80007Fu},
                          {false, 255, 0x01FF0000u, 0xFF0100FEu}};
    for (const Case& c : cases) {
        Start_Frame();
        Draw_Clear(0xFF0000FFu);
        GR_D3D_SetRenderState(RS_AlphaTestEnable, c.test ? 1 : 0);
        GR_D3D_SetRenderState(RS_AlphaTestRef, static_cast<uint32_t>(c.ref));
        LeftHalfFan(c.colour);
        VertexBuilder::Flush();
        GR_D3D_SetRenderState(RS_AlphaTestEnable, 0);
        End_Frame(true);
        std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
        ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
        const uint32_t shown = Pixel(frame, 3, 3) | 0xFF000000u;
        EXPECT_NEAR(int(shown & 0xFF), int(c.shown & 0xFF), 1) << c.test << " " << c.ref;
        EXPECT_NEAR(int(shown >> 16 & 0xFF), int(c.shown >> 16 & 0xFF), 1) << c.test << " " << c.ref;
    }
}

// The built-in shaders' fog, on and off (a draw with it off takes the shader without it): a
// fragment all in the fog shows the fog's colour only while the fog is on.
TEST_F(DeviceFrameTest, TheFogColoursOnlyWhileItIsOn) {
    const float start = -1.0f, end = 0.0f;  // the frame's depth 0 is all fog
    uint32_t bits;
    std::memcpy(&bits, &start, 4);
    GR_D3D_SetRenderState(RS_FogStart, bits);
    std::memcpy(&bits, &end, 4);
    GR_D3D_SetRenderState(RS_FogEnd, bits);
    GR_D3D_SetRenderState(RS_FogColor, 0xFF0000u);  // blue: red is the low byte
    for (const bool fog : {true, false, true}) {
        Start_Frame();
        Draw_Clear(0xFF000000u);
        GR_D3D_SetRenderState(RS_FogEnable, fog ? 1 : 0);
        LeftHalfFan(0xFF00FF00u);  // green
        VertexBuilder::Flush();
        GR_D3D_SetRenderState(RS_FogEnable, 0);
        End_Frame(true);
        std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
        ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
        EXPECT_EQ(Pixel(frame, 3, 3), fog ? 0xFFFF0000u : 0xFF00FF00u) << fog;
    }
}

// A textured batch whose vertices are all opaque white draws through the built-in form without
// the vertex colour: its texels as they are. A batch with any other colour at a vertex, or any alpha
// under opaque, still takes the colour (the texels over the cleared black, tinted or faded).
TEST_F(DeviceFrameTest, ATexturedBatchTakesItsVertexColourUnlessAllOfItIsOpaqueWhite) {
    constexpr int kSide = 4;
    std::vector<uint8_t> texels(kSide * kSide * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(37 + i * 29);
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 0xFF;
    GRTexture* page = GR_Texture_CreateRGBA(texels.data(), kSide, kSide);
    ASSERT_NE(page, nullptr);
    struct TexturedVertex {
        float u, v;
        uint32_t colour;
        float x, y, z;
    };
    struct Case {
        uint32_t corner, others;  // the first vertex's colour and the other three's
        int scale;                // of each texel channel, over 255
    };
    const Case cases[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, 255},
                          {0xFF808080u, 0xFF808080u, 128},  // tinted grey throughout
                          {0x80FFFFFFu, 0x80FFFFFFu, 128},  // half faded over black
                          {0xFFFFFF00u, 0xFFFFFFFFu, -1}};  // one corner without red
    for (const Case& c : cases) {
        Start_Frame();
        Draw_Clear(0xFF000000u);
        auto* v = static_cast<TexturedVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, page, VF_TEXTURED, 4));
        ASSERT_NE(v, nullptr);
        const float side = kSide;
        v[0] = {0, 0, c.corner, 0, 0, 0};
        v[1] = {1, 0, c.others, side, 0, 0};
        v[2] = {1, 1, c.others, side, side, 0};
        v[3] = {0, 1, c.others, 0, side, 0};
        VertexBuilder::Flush();
        End_Frame(true);
        std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
        ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    const int texel = texels[(static_cast<size_t>(y) * kSide + x) * 4 + channel];
                    const int shown = frame[(static_cast<size_t>(y) * kFrameWidth + x) * 4 + channel];
                    if (c.scale == 255)
                        EXPECT_EQ(shown, texel) << x << "," << y;
                    else if (c.scale > 0)
                        EXPECT_NEAR(shown, texel * c.scale / 255, 1) << std::hex << c.corner << " " << x << "," << y;
                    else if (x == 0 && y == 0 && channel == 0)
                        EXPECT_LT(shown, texel / 2);  // the pixel by that corner: most of its red gone
                }
    }
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
    GR_Texture_Free(page);
}

// A stage that holds no texture shows opaque white: a shader sampling it reads white however the
// stage came to hold nothing.
TEST_F(DeviceFrameTest, AShaderSamplingAStageWithoutATextureReadsWhite) {
    constexpr int kStage = 2;
    GRTexture viewless;  // a texture without a view of its own
    viewless.width = viewless.height = 1;
    const uint8_t red[4] = {255, 0, 0, 255};
    struct Case {
        const char* name;
        void (*leave)(GRTexture* viewless, const uint8_t* red);  // how the stage comes to hold nothing
    };
    const Case cases[] = {
        {"never set", [](GRTexture*, const uint8_t*) {}},
        {"set to none",
         [](GRTexture*, const uint8_t* texel) {
             GRTexture* t = GR_Texture_CreateRGBA(texel, 1, 1);
             GR_Texture_Set(kStage, t);
             GR_Texture_Set(kStage, nullptr);
             GR_Texture_Free(t);
         }},
        {"its texture freed",
         [](GRTexture*, const uint8_t* texel) {
             GR_Texture_Set(kStage, GR_Texture_CreateRGBA(texel, 1, 1));
             GR_Texture_Free(GR_Texture_DeviceBound(kStage));
         }},
        {"its texture made a target",
         [](GRTexture*, const uint8_t*) {
             GRTexture* t = GR_Texture_CreateTarget(4, 4);
             GR_Texture_Set(kStage, t);
             GR_Surface_SetTarget(0, t);
             GR_Surface_SetTarget(0, nullptr);
             GR_Texture_Free(t);
         }},
        {"set to a texture without a view", [](GRTexture* bare, const uint8_t*) { GR_Texture_Set(kStage, bare); }},
    };
    for (const Case& c : cases) {
        RestartHeadlessDevice(kFrameWidth, kFrameHeight);
        const int program = StageProbeProgram(kStage);
        ASSERT_GE(program, 0) << c.name;
        // In the frame, which starts with every stage reset.
        EXPECT_EQ(ProbedFrame(program, [&] { c.leave(&viewless, red); }), 0xFFFFFFFFu) << c.name;
        GR_Texture_Set(kStage, nullptr);
        Shader_FreeAllPrograms();
    }
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
}

// Each frame starts with every stage holding none: a texture set on a stage in one frame is read
// there in that frame only, unless set again, and the reset counts a texture change per stage.
TEST_F(DeviceFrameTest, ATextureSetOnAStageInOneFrameIsNotReadInTheNext) {
    constexpr int kStage = 1;
    const int program = StageProbeProgram(kStage);
    ASSERT_GE(program, 0);
    const uint8_t red[4] = {255, 0, 0, 255};
    GRTexture* texture = GR_Texture_CreateRGBA(red, 1, 1);
    ASSERT_NE(texture, nullptr);
    const auto setRed = [&] { GR_Texture_Set(kStage, texture); };
    EXPECT_EQ(ProbedFrame(program, setRed), 0xFF0000FFu) << "set in the frame";
    EXPECT_EQ(ProbedFrame(program), 0xFFFFFFFFu) << "the next frame";
    EXPECT_EQ(ProbedFrame(program, setRed), 0xFF0000FFu) << "set again";

    GR_Texture_ResetSwapCount();
    Start_Frame();
    EXPECT_EQ(GR_Texture_SwapCount(), kDeviceStages);
    for (int stage = 0; stage < kDeviceStages; ++stage) EXPECT_EQ(GR_Texture_DeviceBound(stage), nullptr) << stage;
    End_Frame(false);
    GR_Texture_Free(texture);
    Shader_FreeAllPrograms();
    EXPECT_EQ(console.Text().find("failed"), std::string::npos) << console.Text();
}

// A script shader with a selector draws each value's pixels through a form of its own (the value
// written into its text) exactly as the whole shader draws them: the same shader with a comment
// naming the uniform has no selector and always draws whole.
TEST_F(DeviceFrameTest, ASelectorsFormsDrawTheWholeShadersPixels) {
    ShaderStageData vs = Source(
        "#version 450 core\nin vec3 in_POSITION0;\nin vec4 in_COLOR0;\nlayout(location = 0) out vec4 v_colour;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0.x / 16.0 - 1.0, in_POSITION0.y / 8.0 - 1.0, 0.0, 1.0);"
        " v_colour = in_COLOR0; }\n");
    vs.inputs = {{"POSITION", 0}, {"COLOR", 0}};
    const std::string pixel =
        "#version 450 core\nlayout(std140, binding = 14) uniform PsGlobals { float u_mode; };\n"
        "layout(location = 0) in vec4 v_colour;\nlayout(location = 0) out vec4 o_colour;\n"
        "void main() {\n"
        "    vec4 c = v_colour;\n"
        "    if (int(round(u_mode)) == 1) c = c.bgra * 0.7 + 0.1;\n"
        "    else if (int(round(u_mode)) == 2) c = sqrt(c) * vec4(0.3, 0.6, 0.9, 1.0);\n"
        "    o_colour = c;\n"
        "}\n";
    const std::vector<uint8_t> vertexBlob = ShaderBlob_Write(vs);
    int programs[2];
    for (int whole = 0; whole < 2; ++whole) {
        ShaderStageData ps = Source(pixel + (whole ? "// u_mode\n" : ""));
        ps.buffers = {{"PsGlobals", 0, 16}};
        ps.variables = {{"u_mode", 0, 0, 4, 3, 1, 1, 0}};
        const std::vector<uint8_t> pixelBlob = ShaderBlob_Write(ps);
        programs[whole] = ShaderProgram_Create(vertexBlob.data(), vertexBlob.size(), pixelBlob.data(), pixelBlob.size());
        ASSERT_GE(programs[whole], 0);
    }
    ASSERT_TRUE(ShaderProgram_Get(programs[0])->selector);
    ASSERT_FALSE(ShaderProgram_Get(programs[1])->selector);
    auto draw = [&](int program, float mode) {
        Start_Frame();
        Draw_Clear(0xFF000000u);
        Shader_SetCurrentProgram(program, -1, false);
        ShaderProgram_WriteUniform(program, ShaderProgram_UniformIndex(program, "u_mode"), &mode, 4);
        auto* v = static_cast<FanVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, 4));
        const float w = kFrameWidth, h = kFrameHeight;
        v[0] = {0, 0, 0, 0xFF2040E0u};
        v[1] = {w, 0, 0, 0x8010C030u};
        v[2] = {w, h, 0, 0x40F08010u};
        v[3] = {0, h, 0, 0xC0703090u};
        VertexBuilder::Flush();
        Shader_SetCurrentProgram(-1, -1, false);
        End_Frame(true);
        std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
        return frame;
    };
    for (const float mode : {1.0f, 2.0f, 0.0f, 1.0f}) {
        const std::vector<uint8_t> form = draw(programs[0], mode);
        EXPECT_NE(ShaderProgram_PixelShader(programs[0]), ShaderProgram_Get(programs[0])->pixel) << mode;
        EXPECT_EQ(form, draw(programs[1], mode)) << mode;
    }
    EXPECT_NE(draw(programs[0], 1.0f), draw(programs[0], 2.0f));  // the modes do differ
    EXPECT_EQ(console.Text().find("Draw failed"), std::string::npos) << console.Text();
    Shader_FreeAllPrograms();
}

TEST_F(DeviceFrameTest, TheFrameDumpWritesThePresentedFrameAsPNG) {
    char folder[] = "/tmp/tolvane_frame_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frame.png";
    setenv("TOLVANE_FRAME_DUMP", path.c_str(), 1);
    Start_Frame();
    Draw_Clear(0xFF0000FFu);
    LeftHalfFan(0xFF00FF00u);
    End_Frame(true);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0;
    unsigned char* pixels = ReadPNG(file.data(), static_cast<int>(file.size()), &width, &height, false);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kFrameWidth);
    EXPECT_EQ(height, kFrameHeight);
    const std::vector<uint8_t> rgba(pixels, pixels + kFrameWidth * kFrameHeight * 4);
    ReadPNG_Release();
    std::filesystem::remove_all(folder);
    EXPECT_EQ(Pixel(rgba, 2, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(rgba, 30, 12), 0xFF0000FFu);
}

// A frame dump that cannot be written is said once, with why, and no later frame of the run is
// dumped there; the next device's run tries the file again.
TEST_F(DeviceFrameTest, ADumpThatCannotBeWrittenIsSaidOnceAndNotTriedAgainInTheRun) {
    const ConsoleCapture errors(g_ErrorConsole);
    const std::string path = "/nonexistent-folder/frame.png";
    setenv("TOLVANE_FRAME_DUMP", path.c_str(), 1);
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = errors.Text().find(text); at != std::string::npos; at = errors.Text().find(text, at + 1)) ++n;
        return n;
    };
    for (int frame = 0; frame < 3; ++frame) {
        Start_Frame();
        Draw_Clear(0xFF0000FFu);
        End_Frame(true);
    }
    EXPECT_EQ(count("Error! '" + path + "' was not written (its folder cannot be used"), 1u) << errors.Text();
    EXPECT_EQ(count("No more frames are dumped to '" + path + "' in this run"), 1u) << errors.Text();
    RestartHeadlessDevice(kFrameWidth, kFrameHeight);
    Start_Frame();
    End_Frame(true);
    EXPECT_EQ(count("Error! '" + path + "' was not written"), 2u) << errors.Text();
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder"));
}

// The headless device's back buffer is seen by nothing unless a frame is dumped or read back;
// once read, the device's frames stay seen until it shuts down.
TEST_F(DeviceFrameTest, TheBackBufferIsSeenOnlyWhenDumpedOrReadBack) {
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    setenv("TOLVANE_FRAME_DUMP", "/tmp/never-written.png", 1);
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
    unsetenv("TOLVANE_FRAME_DUMP");
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
    GR_D3D_Shutdown();
    ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0));
    EXPECT_FALSE(GR_D3D_PresentedFrameSeen());
    // The recording device logs every frame: its frames are always seen.
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Recording;
    ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameWidth, kFrameHeight, 0));
    EXPECT_TRUE(GR_D3D_PresentedFrameSeen());
}

// Frames are drawn into the screen target; the back buffer receives it, the right way up, only
// when the frame is presented.
TEST_F(DeviceFrameTest, TheScreenTargetReachesTheBackBufferOnlyAtThePresent) {
    ASSERT_NE(GR_D3D_ScreenTarget(), nullptr);
    EXPECT_EQ(GR_D3D_ScreenTarget()->width, kFrameWidth);
    EXPECT_EQ(GR_D3D_ScreenTarget()->height, kFrameHeight);
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));  // seen from now on
    Start_Frame();
    Draw_Clear(0xFF0000FFu);                                                      // red
    RectangleFan(0, 0, float(kFrameWidth), kFrameHeight / 4.0f, 0xFF00FF00u);     // green top rows
    End_Frame(false);
    std::vector<uint8_t> grabbed;
    ASSERT_TRUE(GR_Screen_Grab(0, 0, kFrameWidth, kFrameHeight, grabbed, nullptr));
    EXPECT_EQ(Pixel(grabbed, 3, 1), 0xFF00FF00u);
    EXPECT_EQ(Pixel(grabbed, 3, 12), 0xFF0000FFu);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    EXPECT_EQ(Pixel(frame, 3, 1), 0xFF000000u) << "drawn straight into the back buffer";

    Start_Frame();
    End_Frame(true);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            ASSERT_EQ(Pixel(frame, x, y), y < kFrameHeight / 4 ? 0xFF00FF00u : 0xFF0000FFu) << x << "," << y;
}

// A frame nothing saw is not copied at its present; a read-back of the back buffer copies it then.
TEST_F(DeviceFrameTest, AnUnseenFrameIsCopiedWhenTheBackBufferIsRead) {
    ASSERT_FALSE(GR_D3D_PresentedFrameSeen());
    Start_Frame();
    Draw_Clear(0xFFFF0000u);
    End_Frame(true);
    std::vector<uint8_t> frame(kFrameWidth * kFrameHeight * 4);
    ASSERT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameWidth, kFrameHeight));
    EXPECT_EQ(Pixel(frame, 5, 5), 0xFFFF0000u);
}

// The copy puts back the matrices, the device-level states, the viewport and the target stack
// it changed; blending alone ends on.
TEST_F(DeviceFrameTest, TheScreenCopyPutsBackWhatItChanged) {
    Start_Frame();
    Matrix world;
    Matrix_Identity(world);
    world.m[12] = 5;
    Graphics_SetMatrix(MATRIX_WORLD, world);
    GR_D3D_SetRenderState(RS_BlendEnable, 0);
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 1);
    GR_D3D_SetRenderState(RS_CullMode, 2);
    GR_D3D_SetRenderState(RS_ZTestEnable, 1);
    GR_D3D_SetRenderState(RS_ColorWriteEnable, 3);
    const DeviceStateDesc before = g_DeviceStateDesc;
    const int depth = GR_Surface_TargetDepth();
    const std::vector<uint8_t> white(4 * 4 * 4, 0xFF);
    GRTexture* bound = GR_Texture_CreateRGBA(white.data(), 4, 4);
    GR_Texture_Set(0, bound);
    Shader_SetCurrentProgram(7, -1, false);  // a script shader the game left set, on its own stage
    g_BaseTextureStage = 1;

    EXPECT_TRUE(GR_BlitScreenTarget());

    EXPECT_EQ(Shader_CurrentProgram(), 7);
    EXPECT_EQ(g_BaseTextureStage, 1);
    Shader_SetCurrentProgram(-1, -1, false);
    g_BaseTextureStage = 0;
    EXPECT_EQ(GR_Texture_DeviceBound(0), bound);
    GR_Texture_Free(bound);

    Matrix after;
    Graphics_GetMatrix(MATRIX_WORLD, after);
    EXPECT_EQ(after.m[12], 5.0f);
    EXPECT_TRUE(g_DeviceStateDesc.blendEnable);
    EXPECT_EQ(g_DeviceStateDesc.alphaTestEnable, before.alphaTestEnable);
    EXPECT_EQ(g_DeviceStateDesc.cullMode, before.cullMode);
    EXPECT_EQ(g_DeviceStateDesc.depthEnable, before.depthEnable);
    EXPECT_EQ(g_DeviceStateDesc.colourWriteMask, before.colourWriteMask);
    EXPECT_EQ(GR_Surface_TargetDepth(), depth);
    EXPECT_EQ(GR_Surface_GetTarget(0), nullptr);
    End_Frame(false);
}

}  // namespace
