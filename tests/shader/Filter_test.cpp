// Filters drawn on the headless GL device: whole-target and single-layer passes checked in
// pixels, the filter's uniforms and parameters, and the temporary surfaces they reuse.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Effect_Filter.h"
#include "Effect_Types.h"
#include "GameChunks.h"
#include "Graphics_Surface.h"
#include "ShaderChunk.h"
#include "ShaderTestSupport.h"
#include "Shader_Assets.h"

namespace filters {

using namespace datafile;

constexpr int32_t kSize = 16;
// Pixels are read as four RGBA bytes copied into one word, so on a little-endian machine red is
// the lowest byte and alpha the highest: 0xFF0000FF is opaque red.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kBlack = 0xFF000000u;

// A filter that multiplies the image by its g_Tint parameter.
ShaderEntry TintFilter() {
    ShaderEntry e;
    e.name = "_filter_tint_shader";
    e.vertex.source =
        "#version 450 core\n"
        "layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
        "layout(location = 0) out vec2 v_uv;\n"
        "out gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4]; v_uv = in_TEXCOORD0; }\n";
    // Five 4x4 float matrices of 64 bytes each make the 320 bytes. The size here and in the
    // variable table must match the block in the source.
    e.vertex.buffers = {{"VsGlobals", 0, 320}};
    e.vertex.variables = {{"tx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    e.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    e.pixel.source =
        "#version 450 core\n"
        "layout(std140, binding = 14) uniform PsGlobals { vec4 g_Tint; vec4 tx_pSurfaceDimensions;"
        " vec4 tx_pPreMultiplyAlpha; };\n"
        "layout(binding = 0) uniform sampler2D tx_BaseTexture;\n"
        "layout(location = 0) in vec2 v_uv;\nlayout(location = 0) out vec4 o_colour;\n"
        "void main() { vec4 c = texture(tx_BaseTexture, v_uv); o_colour = vec4(c.rgb * g_Tint.rgb, c.a); }\n";
    e.pixel.buffers = {{"PsGlobals", 0, 48}};
    // Each member starts on a 16-byte step, because the block declares three vec4s: offsets 0, 16
    // and 32, 48 bytes in all. The last two variables list only the 8 and 4 bytes that are used.
    e.pixel.variables = {{"g_Tint", 0, 0, 16, 3, 4, 1, 0},
                         {"tx_pSurfaceDimensions", 0, 16, 8, 3, 2, 1, 0},
                         {"tx_pPreMultiplyAlpha", 0, 32, 4, 3, 1, 1, 0}};
    e.pixel.samplers = {{"tx_BaseTexture", 0}};
    return e;
}

// The type's name plus _shader must equal the shader entry's name. The default of all ones leaves
// the image unchanged.
const char* kTintType = R"({"name": "_filter_tint", "type": "filter", "parameters": [
    {"name": "g_Tint", "type": "float", "elements": 4, "defaults": [1, 1, 1, 1]}]})";

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend has to be chosen before GR_D3D_Init, which creates the device.
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        // Initialisation can return true and still leave no device, so the device is tested on its
        // own and the test is skipped on machines without one.
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        Start_Frame();
        DataFileWriter w;
        write_shaders(w, {TintFilter()});
        write_effect_types(w, {{"_filter_tint", kTintType}});
        file = w.finish();
        DataFileView view{file.data(), file.size()};
        ASSERT_TRUE(ShaderChunk_Load(shader_tests::ChunkOf(file, "SHDR"), view));
        ASSERT_TRUE(EffectChunk_Load(shader_tests::ChunkOf(file, "FEDS"), view));
        ASSERT_TRUE(Shader_Get(0) && !Shader_Get(0)->errorText);
        // Needs both chunks loaded first: the filter is joined from shader 0 and the type found by
        // name.
        Filter_Init(filter, Shader_Get(0), EffectsManager_FindType("_filter_tint"));
        target = Surface_Create(kSize, kSize, -1, kSurfaceFormatRGBA8);
        ASSERT_TRUE(Surface_SetTarget(target));
    }
    void TearDown() override {
        // After a skipped set-up there are no surfaces or shaders to give back. Otherwise surfaces
        // and shaders are released while the device still exists, and the device is shut down
        // after them.
        if (!GR_D3D_Device) return;
        Surface_ResetStack();
        TempSurface_FreeAll();
        End_Frame(false);
        Shader_FreeAll();
        Shader_FreeAllPrograms();
        EffectsManager_ForgetTypes();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    static void Fill(float x, float y, float w, float h, uint32_t colour) { shader_tests::FillRect(x, y, w, h, colour); }
    uint32_t At(int32_t x, int32_t y) {
        // Fills are gathered in the vertex builder. Without the flush the read could miss shapes
        // that were submitted but not yet drawn.
        VertexBuilder::Flush();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(target), x, y, 1, 1, rgba));
        uint32_t word = 0;
        if (rgba.size() == 4) std::memcpy(&word, rgba.data(), 4);
        return word;
    }
    FilterMembers Members() {
        // Gives null for a name that was not set. The function looks into the fixture's map at the
        // time of the call, so it must not outlive the fixture.
        return [this](const char* name) -> const RValue* {
            const auto found = members.find(name);
            return found == members.end() ? nullptr : &found->second.v;
        };
    }
    std::vector<uint8_t> file;
    FilterState filter;
    int32_t target = -1;
    std::map<std::string, Val> members;
    ConsoleCapture console;
};

Val Reals(std::initializer_list<double> values) {
    Val v;
    int i = 0;
    for (double d : values) RValue_ArrayStoreReal(&v.v, i++, d);
    return v;
}

TEST_F(FilterTest, AWholeTargetFilterRedrawsEverythingDrawnSoFar) {
    Fill(0, 0, kSize, kSize, kGreen);
    Fill(0, 0, 8, 8, kRed);
    members["g_Tint"] = Reals({0, 1, 1, 1});  // drops red
    // In whole-target mode it doesn't matter that the fills came before this call: LayerEnd
    // filters what the target holds by then. Red (255, 0, 0) times (0, 1, 1) gives black, while
    // green passes unchanged.
    Filter_LayerBegin(filter, false);
    Filter_LayerEnd(filter, Members(), 0, 0);
    EXPECT_EQ(At(2, 2), kBlack);
    EXPECT_EQ(At(12, 12), kGreen);
    EXPECT_EQ(At(12, 2), kGreen);
    // Later drawing is not filtered; the filter left no shader behind.
    EXPECT_EQ(Shader_GetCurrent(), -1);
    Fill(0, 0, 4, 4, kRed);
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(Surface_GetTarget(), target);
}

TEST_F(FilterTest, ASingleLayerFilterOnlyTouchesItsLayer) {
    Fill(0, 0, kSize, kSize, kBlue);  // a layer below
    Filter_LayerBegin(filter, true);
    // In single-layer mode LayerBegin takes a temporary surface, and drawing goes there until
    // LayerEnd puts it back over the target.
    ASSERT_GE(filter.capture, 0);
    Fill(0, 0, 8, 8, kRed);  // the layer
    members["g_Tint"] = Reals({0, 1, 1, 1});
    Filter_LayerEnd(filter, Members(), 0, 0);
    // The capture is given up here. A further LayerEnd without a LayerBegin then works on the
    // whole target, as the next test uses it.
    EXPECT_EQ(filter.capture, -1);
    EXPECT_EQ(At(2, 2), kBlack);   // the layer, filtered
    EXPECT_EQ(At(12, 12), kBlue);  // below it, untouched
    // This point lies below the red square, so a layer put back upside down would show black here.
    EXPECT_EQ(At(2, 12), kBlue);
    EXPECT_EQ(Surface_GetTarget(), target);
}

TEST_F(FilterTest, TemporarySurfacesAreReusedAndFreedTwoStepsAfterTheirLastUse) {
    for (int i = 0; i < 3; ++i) {
        Filter_LayerBegin(filter, true);
        Filter_LayerEnd(filter, Members(), 0, 0);
        Filter_LayerEnd(filter, Members(), 0, 0);  // whole target: the same size again
    }
    // Six passes share one surface, because each pass releases it before the next one asks for the
    // same size.
    EXPECT_EQ(TempSurface_PoolSize(), 1);
    TempSurface_EndStep();
    TempSurface_EndStep();
    EXPECT_EQ(TempSurface_PoolSize(), 1);
    // The step of the last use and the one after it end with the surface still in the pool. The
    // third end frees it.
    TempSurface_EndStep();
    EXPECT_EQ(TempSurface_PoolSize(), 0);
    // A release of a surface not in use only warns.
    const int32_t id = TempSurface_Acquire(4, 4);
    TempSurface_Release(id);
    TempSurface_Release(id);
    EXPECT_NE(console.Text().find("released while not in use"), std::string::npos);
}

TEST_F(FilterTest, WithoutASurfaceTargetTheFilterIsNotApplied) {
    Surface_ResetTarget();
    // The pool is empty at the start of the test, so even one temporary surface taken by the
    // filter would raise this count.
    const int32_t surfaces = Surface_Count();
    Filter_LayerEnd(filter, Members(), 0, 0);
    EXPECT_EQ(Surface_Count(), surfaces);
    EXPECT_EQ(Shader_GetCurrent(), -1);
}

}  // namespace filters
