// Shader assets read from a writer-made SHDR chunk, selected and committed, fed through the
// uniform built-ins and drawn on the headless GL device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Buffer_Main.h"
#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Code_Error.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/VertexBuilderM.h"
#include "EffectsManager.h"
#include "Font_Class.h"
#include "Font_Sdf.h"
#include "Function_Buffer.h"
#include "GameChunks.h"
#include "IBuffer.h"
#include "Matrix.h"
#include "ShaderChunk.h"
#include "ShaderTestSupport.h"
#include "Shader_Assets.h"

namespace {

using namespace datafile;

// Builds shader assets in memory, loads them as the runner would and checks them through the
// built-in functions and real pixels. A test describes shaders as ShaderEntry values, LoadShaders
// writes them into s_file and loads the chunk, and Call or ReportOfCall then drives the built-ins
// by name. Results are read back in two ways: Centre ends the frame and returns a drawn pixel,
// while PixelShadow returns the uniform bytes kept on the CPU side. The font tests at the end
// reuse the same fixture with stand-alone register shaders to record which passes a distance-field
// font draws. Loaded assets keep pointing into s_file, so it must stay unchanged while they are in
// use.
constexpr int32_t kFrameW = 16, kFrameH = 16;

// Position through the engine's matrix block, the vertex colour times a tint from the pixel stage.
ShaderEntry TintShader(const char* name) {
    ShaderEntry e;
    e.name = name;
    // The block is row_major and the position stands to the left of the matrix, as a row vector.
    // The two belong together: changing one alone transposes the transform.
    e.vertex.source =
        "#version 450 core\n"
        "layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\n"
        "layout(location = 0) out vec4 v_colour;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4]; v_colour = in_COLOR0; }\n";
    // Five 4 x 4 float matrices of 64 bytes each make the 320 bytes. This reflection data is
    // written by hand, so it has to follow any change to the GLSL block.
    e.vertex.buffers = {{"VsGlobals", 0, 320}};
    e.vertex.variables = {{"tx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    // Name and index together give the GLSL input: POSITION and 0 match in_POSITION0.
    e.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}};
    // The pixel block uses binding 14 because OpenGL shares uniform block bindings between the
    // stages, and 0 is taken by VsGlobals.
    e.pixel.source =
        "#version 450 core\n"
        "layout(std140, binding = 14) uniform PsGlobals { vec4 tint; float weights[3]; mat4 extra[2]; };\n"
        "layout(location = 0) in vec4 v_colour;\nlayout(location = 0) out vec4 o_colour;\n"
        "void main() { o_colour = v_colour * tint; }\n";
    e.pixel.buffers = {{"PsGlobals", 0, 208}};
    // Offsets follow std140, where each element of a float array takes 16 bytes: weights covers
    // bytes 16 to 63 and extra starts at 64. In the floats of PixelShadow that is index 0 for the
    // tint, 4 for weights and 16 for extra.
    e.pixel.variables = {{"_tint", 0, 0, 16, 3, 4, 1, 0}, {"weights", 0, 16, 48, 3, 1, 1, 3},
                         {"extra", 0, 64, 128, 3, 4, 4, 2}};
    return e;
}

// An array value counting up from first: Reals(3, 10) holds 10, 11, 12, so a test can tell by the
// number which element landed where.
Val Reals(int count, double first) {
    Val v;
    for (int i = 0; i < count; ++i) RValue_ArrayStoreReal(&v.v, i, first + i);
    return v;
}

std::vector<uint8_t> s_file;  // the loaded assets point into it

// False when the chunk is not found or the loader refuses it. An index in skip adds an entry
// without a shader and drops none of the given ones: five shaders with skip {0} still load as
// five, starting at index 0.
bool LoadShaders(const std::vector<ShaderEntry>& shaders, const std::vector<uint32_t>& skip = {}) {
    DataFileWriter w;
    write_shaders(w, shaders, skip);
    s_file = w.finish();
    // Taken only after s_file has its final content, since the payload pointer leads into that
    // vector's storage.
    const DataChunk chunk = shader_tests::ChunkOf(s_file, "SHDR");
    DataFileView view{s_file.data(), s_file.size()};
    return chunk.payload && ShaderChunk_Load(chunk, view);
}

// Gives each test a fresh device, an open frame and a function table with only the shader and
// buffer built-ins. Shaders are not loaded here; each test brings its own.
class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kFrameW, kFrameH, 0));
        // The init can succeed without a device, so the pointer is checked too. A skip in SetUp
        // leaves out the test body, but TearDown still runs and has to cope with a missing device.
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        Function_FreeTable();
        InitFunctions_Shaders();
        InitFunctions_Buffers();
        Start_Frame();
    }
    void TearDown() override {
        if (GR_D3D_Device) End_Frame(false);
        // Assets and programs go before the device shuts down, because GL objects can only be
        // deleted while their context exists.
        Shader_FreeAll();
        Shader_FreeAllPrograms();
        Buffer_FreeAll();
        GR_D3D_Shutdown();
        Function_FreeTable();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static void Fill(uint32_t colour) { shader_tests::FillRect(0, 0, kFrameW, kFrameH, colour); }
    // The centre pixel of the frame drawn so far; a new frame starts after it.
    static uint32_t Centre() {
        // Ending the frame is what brings queued rectangles to the target, so a Fill needs no
        // flush of its own before this call.
        End_Frame(true);
        std::vector<uint8_t> frame(size_t(kFrameW) * kFrameH * 4);
        EXPECT_TRUE(GR_D3D_ReadPresented(frame.data(), kFrameW, kFrameH));
        Start_Frame();
        uint32_t word = 0;
        // Pixel (8, 8) of the 16 x 16 frame, at byte (8 * 16 + 8) * 4 = 544. Red is the lowest
        // byte of the word, so opaque blue reads 0xFFFF0000.
        std::memcpy(&word, &frame[(size_t(kFrameH / 2) * kFrameW + kFrameW / 2) * 4], 4);
        return word;
    }
    // The pixel stage's shadow bytes of the current shader.
    static std::vector<float> PixelShadow() {
        const ShaderProgram* p = ShaderProgram_Get(Shader_CurrentProgram());
        // ASSERT_NE returns without a value and cannot be used in a function with a result, hence
        // the EXPECT and the separate early return.
        EXPECT_NE(p, nullptr);
        if (!p) return {};
        // The last buffer is the pixel stage's block, as the test shaders have one block per stage
        // and the vertex stage's comes first. The caller gets a copy, so a later uniform write
        // needs a new call to be seen.
        const std::vector<uint8_t>& bytes = p->buffers.back().shadow;
        std::vector<float> out(bytes.size() / 4);
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
        return out;
    }
    ConsoleCapture console;
};

TEST_F(ShaderTest, TheChunkMakesAssetsAndTheirErrors) {
    ShaderEntry vertexRefused = TintShader("sh_vertex_refused");
    vertexRefused.vertex_error = "line 3: syntax error";
    ShaderEntry absent = TintShader("sh_absent");
    absent.absent = true;
    ShaderEntry plain = TintShader("sh_plain");
    plain.kind = 2;  // no extended block
    ShaderEntry broken = TintShader("sh_broken");
    broken.pixel.source = "#version 450 core\nvoid main() { not glsl }\n";
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint"), vertexRefused, absent, plain, broken}, {0}));

    // The skipped first entry uses no index.
    EXPECT_EQ(Shader_Count(), 5);
    EXPECT_EQ(Shader_FindByName("sh_tint"), 0);
    // Names are matched with their case.
    EXPECT_EQ(Shader_FindByName("SH_TINT"), -1);
    EXPECT_STREQ(Shader_GetName(3), "sh_plain");
    EXPECT_STREQ(Shader_GetName(5), "<undefined>");
    EXPECT_STREQ(Shader_Get(1)->errorText, "line 3: syntax error");
    EXPECT_EQ(Shader_Get(1)->errorStage, 0);
    EXPECT_STREQ(Shader_Get(2)->errorText, "Invalid shader");
    EXPECT_NE(console.Text().find("Invalid shader (is it marked as incompatible type for this target?) \"sh_absent\":"),
              std::string::npos);
    // Text that is no GLSL fails when the chunk is loaded, and the asset stays in the list with
    // its error, so later indices do not shift.
    EXPECT_STREQ(Shader_Get(4)->errorText, "Pixel shader not compatible with this device");
    EXPECT_EQ(Shader_Get(4)->errorStage, 1);

    // In load order: sh_tint, sh_vertex_refused, sh_absent, sh_plain, sh_broken. A shader without
    // the extended block still counts as compiled.
    const double compiled[] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Number(Call("shader_is_compiled", {Num(i)})), compiled[i]) << i;
    EXPECT_EQ(ReportOfCall("shader_is_compiled", {Num(5)}), "Illegal shader handle");
    EXPECT_EQ(Text(Call("shader_get_name", {Num(3)})), "sh_plain");
    EXPECT_EQ(ReportOfCall("shader_get_name", {Num(9)}), "Illegal shader index 9");
    // Selecting a shader with an error is allowed; the commit raises its text as a shader
    // compilation error, and the event that selected it is running again after the report.
    g_CurrentEventType = 8;
    EXPECT_NE(ReportOfCall("shader_set", {Num(1)}).find("line 3: syntax error"), std::string::npos);
    EXPECT_EQ(g_CurrentEventType, 8);
    g_CurrentEventType = 0;
}

// Every truncation of the chunk's entries and every corrupted word is read or refused, never
// read outside the file (the sanitizers watch).
TEST_F(ShaderTest, DamagedChunksAreRefusedWithoutReadingOutside) {
    ShaderEntry refused = TintShader("sh_refused");
    refused.pixel_error = "no";
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint"), refused}));
    const std::vector<uint8_t> good = s_file;
    const uint32_t at = mutate::find_chunk(good, "SHDR");
    // The chunk's size is the 32-bit word just before its payload.
    const uint32_t size = mutate::get_u32(good, at - 4);
    // The edges of signed and unsigned 32-bit numbers, plus the file's size and its last byte,
    // which as offsets fall just outside and just inside the file.
    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, uint32_t(good.size()), uint32_t(good.size() - 1)};
    for (uint32_t word = 0; word < 24 && 4 * word < size; ++word)
        for (uint32_t v : values) {
            // Starting from the good bytes each time keeps the damage to a single word.
            s_file = good;
            mutate::set_u32(s_file, at + 4 * word, v);
            DataFileView view{s_file.data(), s_file.size()};
            // The result is not checked, since some values leave a chunk that can still be read.
            // What counts is that the load ends and every asset it made has a name.
            ShaderChunk_Load(DataChunk{DataFile_Tag("SHDR"), s_file.data() + at, size, at}, view);
            for (int i = 0; i < Shader_Count(); ++i) EXPECT_NE(Shader_GetName(i), nullptr);
            // Freed before the next round overwrites the bytes the assets point into.
            Shader_FreeAll();
        }
    s_file = good;
    DataFileView view{s_file.data(), s_file.size()};
    // Two bytes cannot hold even one 32-bit word, so this load must fail.
    EXPECT_FALSE(ShaderChunk_Load(DataChunk{DataFile_Tag("SHDR"), s_file.data() + at, 2, at}, view));
}

TEST_F(ShaderTest, AShaderDrawsWithItsUniformsAndResetGoesBackToTheBuiltIns) {
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint")}));
    EXPECT_EQ(Number(Call("shader_current")), -1);
    Call("shader_set", {Num(0)});
    EXPECT_EQ(Number(Call("shader_current")), 0);
    // Vertex-stage uniforms come first; "_tint" is found by its bare name.
    const double tint = Number(Call("shader_get_uniform", {Num(0), Str("tint")}));
    // tx_Matrices of the vertex stage takes handle 0, which leaves 1 for the tint.
    EXPECT_EQ(tint, 1);
    EXPECT_EQ(Number(Call("shader_get_uniform", {Num(0), Str("missing")})), -1);
    Call("shader_set_uniform_f", {Num(tint), Num(1), Num(0.5), Num(0), Num(1)});
    Fill(0xFFFFFFFFu);
    EXPECT_EQ(Centre(), 0xFF0080FFu);  // white times (1, 0.5, 0, 1)

    // Drawn before a change keeps the value it was queued with.
    Fill(0xFFFFFFFFu);
    // The write has to flush the queued rectangle first, or it would be drawn with the new blue
    // tint instead of the old one.
    Call("shader_set_uniform_f", {Num(tint), Num(0), Num(0), Num(1), Num(1)});
    EXPECT_EQ(Centre(), 0xFF0080FFu);
    Fill(0xFFFFFFFFu);
    EXPECT_EQ(Centre(), 0xFFFF0000u);

    Call("shader_reset");
    EXPECT_EQ(Number(Call("shader_current")), -1);
    // The built-in shaders take the base texture at stage 0; a selected shader that declares no
    // base texture sets this to -1.
    EXPECT_EQ(g_BaseTextureStage, 0);
    Fill(0xFF00FF00u);
    EXPECT_EQ(Centre(), 0xFF00FF00u);
}

TEST_F(ShaderTest, UniformWritersTakeWhatFitsAndRaiseBeforeFlushing) {
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint")}));
    Call("shader_set", {Num(0)});
    const double tint = Number(Call("shader_get_uniform", {Num(0), Str("tint")}));
    const double weights = Number(Call("shader_get_uniform", {Num(0), Str("weights")}));
    const double extra = Number(Call("shader_get_uniform", {Num(0), Str("extra")}));

    // Five values on a float4: the first four.
    Call("shader_set_uniform_f", {Num(tint), Num(1), Num(2), Num(3), Num(4), Num(5)});
    std::vector<float> s = PixelShadow();
    // The fifth float is the first element of weights, which follows the tint directly. Its 0
    // shows that the surplus value did not spill over.
    EXPECT_EQ(std::vector<float>(s.begin(), s.begin() + 5), (std::vector<float>{1, 2, 3, 4, 0}));

    // An array of scalars keeps each element in its own register.
    Call("shader_set_uniform_f_array", {Num(weights), Reals(3, 10)});
    s = PixelShadow();
    EXPECT_EQ(s[4], 10);
    EXPECT_EQ(s[8], 11);
    EXPECT_EQ(s[12], 12);

    // The wrong kind raises before the batch is flushed.
    Fill(0xFFFFFFFFu);
    // The rectangle queued above gives a flush something to draw, so an unchanged count proves
    // that none took place.
    const int32_t batches = VertexBuilder::BatchCount();
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_array", {Num(weights), Num(3)}), "Illegal argument type");
    EXPECT_EQ(ReportOfCall("shader_set_uniform_matrix_array", {Num(extra), Num(3)}), "Illegal argument type");
    EXPECT_EQ(VertexBuilder::BatchCount(), batches);

    // 31 elements make one matrix.
    Call("shader_set_uniform_matrix_array", {Num(extra), Reals(31, 1)});
    s = PixelShadow();
    EXPECT_EQ(s[16], 1);
    EXPECT_EQ(s[31], 16);
    EXPECT_EQ(s[32], 0);

    // A handle of -1 is accepted and does nothing.
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f", {Num(-1), Num(1)}), "");
}

TEST_F(ShaderTest, BufferReadsStayInsideTheBuffer) {
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint")}));
    Call("shader_set", {Num(0)});
    // 15 bytes are one short of four floats, which puts the count check right at its limit.
    const int32_t buffer = Buffer_Create(15, BUFFER_FIXED, 1);
    ASSERT_GE(buffer, 0);
    const float floats[3] = {0.25f, 0.5f, 0.75f};
    std::memcpy(Buffer_Get(buffer)->m_data, floats, sizeof floats);
    const Val ref = RefOf(REF_BUFFER, buffer);
    const double tint = Number(Call("shader_get_uniform", {Num(0), Str("tint")}));
    // Three floats need 12 bytes, four need 16: one more than the buffer holds.
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_buffer", {Num(0), ref, Num(0), Num(4)}),
              "Illegal Buffer Count 4. Trying to read outside of the buffer.");
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_buffer", {Num(0), ref, Num(0), Num(0)}),
              "Illegal Buffer Count 0. Trying to read outside of the buffer.");
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_buffer", {Num(0), ref, Num(-4), Num(1)}), "Illegal Buffer Offset -4");
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_buffer", {Num(0), RefOf(REF_BUFFER, buffer + 1), Num(0), Num(1)}),
              "Illegal Buffer Index " + std::to_string(buffer + 1));
    EXPECT_EQ(ReportOfCall("shader_set_uniform_f_buffer", {Num(tint), ref, Num(0), Num(3)}), "");
    const std::vector<float> s = PixelShadow();
    // The fourth component was not written and keeps its 0.
    EXPECT_EQ(std::vector<float>(s.begin(), s.begin() + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0}));
}

TEST_F(ShaderTest, SelectionRulesAndTextureQueries) {
    ASSERT_TRUE(LoadShaders({TintShader("sh_tint")}));
    EXPECT_EQ(ReportOfCall("shader_set", {Num(1)}), "Illegal shader handle");
    // Here -1 means no shader and is valid, unlike 1, which is just past the only loaded one.
    EXPECT_EQ(ReportOfCall("shader_set", {Num(-1)}), "");
    EXPECT_EQ(Number(Call("shader_current")), -1);
    Call("shader_set", {Num(0)});
    // Selecting the current shader again does not flush.
    Fill(0xFFFFFFFFu);
    const int32_t batches = VertexBuilder::BatchCount();
    Call("shader_set", {Num(0)});
    EXPECT_EQ(VertexBuilder::BatchCount(), batches);
    // The shader declares no tx_BaseTexture: the batch binds its texture to no stage.
    EXPECT_EQ(g_BaseTextureStage, -1);
    EXPECT_EQ(Number(Call("shader_get_sampler_index", {Num(0), Str("tx_BaseTexture")})), -1);
    EXPECT_EQ(Number(Call("texture_get_texel_width", {Num(-1)})), 1);
    EXPECT_EQ(Number(Call("texture_get_texel_height", {Num(-1)})), 1);
    EXPECT_EQ(Number(Call("shaders_are_supported")), 1);
}

// A shader whose pixel stage holds one 16-byte register per named uniform.
ShaderEntry RegisterShader(const char* name, const std::vector<std::string>& uniforms) {
    // Only the vertex stage of TintShader is kept; the pixel stage is replaced below.
    ShaderEntry e = TintShader(name);
    std::string block = "layout(std140, binding = 14) uniform PsGlobals {";
    e.pixel.buffers = {{"PsGlobals", 0, int32_t(16 * uniforms.size())}};
    e.pixel.variables.clear();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        block += " vec4 " + uniforms[i] + ";";
        // Uniform i starts at byte 16 * i, which is float 4 * i in PixelShadow. The seventh name,
        // i = 6, is therefore read at index 24.
        e.pixel.variables.push_back({uniforms[i], 0, int32_t(16 * i), 16, 3, 4, 1, 0});
    }
    // The colour passes through unchanged, as these tests look at the uniform values and not at
    // pixels.
    e.pixel.source = "#version 450 core\n" + block +
                     " };\nlayout(location = 0) in vec4 v_colour;\nlayout(location = 0) out vec4 o_colour;\n"
                     "void main() { o_colour = v_colour; }\n";
    return e;
}

// Sets up a font with a shadow and a glow, and records each pass that Font_DrawPasses makes
// instead of drawing glyphs.
class SdfPassTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        // A skip in the base SetUp returns only from that function, so the missing device has to
        // be noticed here again.
        if (!GR_D3D_Device) return;
        ASSERT_TRUE(LoadShaders({RegisterShader("__qb_sdf_shader", {"unused"}),
                                 RegisterShader("__qb_sdf_effect_shader",
                                                {"tx_SDF_DrawGlow", "tx_SDF_Glow_MinMax", "tx_SDF_Glow_Col",
                                                 "tx_SDF_DrawOutline", "tx_SDF_Outline_Thresh", "tx_SDF_Outline_Col",
                                                 "tx_SDF_Core_Thresh", "tx_SDF_Core_Col"}),
                                 RegisterShader("__qb_sdf_blur_shader", {"tx_SDF_Blur_MinMax", "tx_SDF_Blur_Col"}),
                                 TintShader("sh_user")}));
        Font_SetupSdfShaders();
        font.sdfEnabled = true;
        font.sdfSpread = 8;
        font.effects.effectsEnabled = true;
        font.effects.dropShadowEnable = true;
        // Softness and glow end are large against a spread of 8, so that thresholds run out of
        // range and the clamping shows.
        font.effects.dropShadowSoftness = 64;
        font.effects.dropShadowOffsetX = 3;
        font.effects.dropShadowOffsetY = -2;
        font.effects.dropShadowColour = 0x0000FF;  // red
        font.effects.glowEnd = 32;
    }
    // One pass as the callback saw it: the SDF mode, the offset to draw at, and the pixel
    // uniforms, empty when no shader was selected.
    struct Pass {
        int32_t mode;
        float dx, dy;
        std::vector<float> uniforms;
        bool operator==(const Pass&) const = default;
    };
    std::vector<Pass> Draw() {
        std::vector<Pass> passes;
        Font_DrawPasses(&font, true, 3, -2, Font_NeedsShadowPass(&font, nullptr), [&](float dx, float dy) {
            // Read inside the callback, while the pass still has its shader selected; after
            // Font_DrawPasses an SDF shader is no longer current.
            passes.push_back({Font_SdfMode(), dx, dy,
                              Shader_CurrentProgram() >= 0 ? PixelShadow() : std::vector<float>{}});
        });
        return passes;
    }
    CFontTX font;
};

TEST_F(SdfPassTest, ThresholdsClampInsideTheField) {
    // The values fit 0.5 - distance / (2 * spread), clamped: 0.5 - 32 / 16 = -1.5 becomes 0.001,
    // and 0.5 + 32 / 16 = 2.5 becomes 0.9999.
    EXPECT_FLOAT_EQ(Font_SdfThreshold(32, 8), 0.001f);
    EXPECT_FLOAT_EQ(Font_SdfThreshold(0, 8), 0.5f);
    EXPECT_FLOAT_EQ(Font_SdfThreshold(-32, 8), 0.9999f);
}

TEST_F(SdfPassTest, TheDropShadowIsDrawnFirstWithTheBlurShader) {
    const std::vector<Pass> passes = Draw();
    ASSERT_EQ(passes.size(), 2u);
    // Mode 2 is the blur shader, 1 the effect shader and 0 the plain one; -1 means that no SDF
    // shader is in use.
    EXPECT_EQ(passes[0].mode, 2);
    EXPECT_EQ(passes[0].dx, 3);
    EXPECT_EQ(passes[0].dy, -2);
    // The blur's lower end is clamped, its upper end 1 - (-32 / 16 + 0.5) is not.
    ASSERT_GE(passes[0].uniforms.size(), 8u);
    EXPECT_FLOAT_EQ(passes[0].uniforms[0], 0.001f);
    EXPECT_FLOAT_EQ(passes[0].uniforms[1], 2.5f);
    // Compared up to the end, so the blur block must be exactly two registers. The colour 0x0000FF
    // has red in its low byte, which gives (1, 0, 0, 1).
    EXPECT_EQ(std::vector<float>(passes[0].uniforms.begin() + 4, passes[0].uniforms.end()),
              (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(passes[1].mode, 1);
    EXPECT_EQ(passes[1].dx, 0);
    // Eight registers of four floats. The indices below depend on the order of the names in SetUp:
    // 4 is the glow range, 24 the core threshold.
    ASSERT_GE(passes[1].uniforms.size(), 32u);
    EXPECT_FLOAT_EQ(passes[1].uniforms[4], 0.001f);  // glow minimum T(0 + 32)
    EXPECT_FLOAT_EQ(passes[1].uniforms[5], 0.5f);    // glow maximum T(0)
    EXPECT_FLOAT_EQ(passes[1].uniforms[24], 0.5f);   // core threshold T(0)
    // Each pass ends with no shader, so what follows draws with the built-in ones.
    EXPECT_EQ(Font_SdfMode(), -1);
    EXPECT_EQ(Number(Call("shader_current")), -1);
}

TEST_F(SdfPassTest, WithoutEffectsOrUnderAUserShaderThereIsOnePass) {
    // The main switch overrides the drop shadow, which is still enabled on the font.
    font.effects.effectsEnabled = false;
    std::vector<Pass> passes = Draw();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].mode, 0);

    font.effects.effectsEnabled = true;
    Call("shader_set", {Num(Shader_FindByName("sh_user"))});
    passes = Draw();
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].mode, -1);  // the user's shader draws the text
    // The user's selection outlives the draw, whereas after the font's own passes no shader is
    // selected.
    EXPECT_EQ(Number(Call("shader_current")), Shader_FindByName("sh_user"));
}

}  // namespace
