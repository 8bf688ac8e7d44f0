// Effect values: fx_create and the parameter built-ins over a filter's host, layer_set_fx
// accepting them, and a filter drawn through its host's methods in the Draw event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "Code_Error.h"
#include "Code_Method.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/ShaderM.h"
#include "Effect_Instance.h"
#include "Effect_Types.h"
#include "EffectsManager.h"
#include "GCFixture.h"
#include "Graphics_Surface.h"
#include "Room_Layers.h"
#include "ShaderChunk.h"
#include "ShaderTestSupport.h"
#include "Shader_Assets.h"

namespace effect_values {

using namespace datafile;

constexpr int32_t kSize = 16;
constexpr uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u, kBlack = 0xFF000000u;

// Passes the image through, times g_Tint.
ShaderEntry Filter() {
    ShaderEntry e;
    e.name = "_filter_tint_shader";
    e.vertex.source =
        "#version 450 core\n"
        "layout(std140, row_major, binding = 0) uniform VsGlobals { mat4 tx_Matrices[5]; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\n"
        "layout(location = 0) out vec2 v_uv;\nout gl_PerVertex { vec4 gl_Position; };\n"
        "void main() { gl_Position = vec4(in_POSITION0, 1.0) * tx_Matrices[4]; v_uv = in_TEXCOORD0; }\n";
    e.vertex.buffers = {{"VsGlobals", 0, 320}};
    e.vertex.variables = {{"tx_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    e.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    e.pixel.source =
        "#version 450 core\n"
        "layout(std140, binding = 14) uniform PsGlobals { vec4 g_Tint; };\n"
        "layout(binding = 0) uniform sampler2D tx_BaseTexture;\n"
        "layout(location = 0) in vec2 v_uv;\nlayout(location = 0) out vec4 o_colour;\n"
        "void main() { vec4 c = texture(tx_BaseTexture, v_uv); o_colour = vec4(c.rgb * g_Tint.rgb, c.a); }\n";
    e.pixel.buffers = {{"PsGlobals", 0, 16}};
    e.pixel.variables = {{"g_Tint", 0, 0, 16, 3, 4, 1, 0}};
    e.pixel.samplers = {{"tx_BaseTexture", 0}};
    return e;
}

class FxTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        ObservedRuntime::Install();
        GC_InitGenerations();
        m_global = NewStruct();
        g_GlobalObject = m_global;
        GC_SetupRoots(m_global);
        m_savedConsole = g_DebugConsole;
        g_DebugConsole = &m_console;
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        Start_Frame();
        Function_FreeTable();
        Layer_EffectServices().isEffect = nullptr;
        InitFunctions_Shaders();
        DataFileWriter w;
        write_shaders(w, {Filter()});
        write_effect_types(w, {{"_filter_tint", R"({"name": "_filter_tint", "type": "filter", "parameters": [
            {"name": "g_Tint", "type": "float", "elements": 4, "defaults": [1, 1, 1, 1]},
            {"name": "g_Noise", "type": "sampler", "elements": 1, "default": "spr_missing"}]})"}});
        file = w.finish();
        DataFileView view{file.data(), file.size()};
        ASSERT_TRUE(ShaderChunk_Load(shader_tests::ChunkOf(file, "SHDR"), view));
        ASSERT_TRUE(EffectChunk_Load(shader_tests::ChunkOf(file, "FEDS"), view));
    }
    void TearDown() override {
        if (GR_D3D_Device) {
            Surface_ResetStack();
            TempSurface_FreeAll();
            End_Frame(false);
        }
        Shader_FreeAll();
        Shader_FreeAllPrograms();
        EffectsManager_ForgetTypes();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
        Function_FreeTable();
        Layer_EffectServices().isEffect = nullptr;
        g_CurrentEventType = g_CurrentEventNumber = 0;
        g_DebugConsole = m_savedConsole;
        GC_Shutdown();
        GC_CollectNow();
        GC_Reset();
        GC_StopThread();
        QBObjectBase_FreePools();
        g_GCHooks = {};
    }
    // Calls a method member of the host with the host as self.
    static void CallMember(QBObjectBase* host, const char* name) {
        const RValue* method = QBObjectBase_FindMemberByName(host, name);
        ASSERT_NE(method, nullptr) << name;
        RValue layerId{};
        RValue_SetReal(&layerId, 0);
        RValue* args[] = {&layerId};
        RValue result{};
        Method_Call(host, host, &result, 1, method, args);
        RValue_Free(&result);
    }
    uint32_t At(int32_t surface, int32_t x, int32_t y) {
        VertexBuilder::Flush();
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(GR_Surface_ReadPixels(Surface_GetTexture(surface), x, y, 1, 1, rgba));
        uint32_t word = 0;
        if (rgba.size() == 4) std::memcpy(&word, rgba.data(), 4);
        return word;
    }
    std::vector<uint8_t> file;
};

std::vector<double> ArrayNumbers(const Val& v) {
    std::vector<double> out;
    if (RValue_Kind(&v.v) != KIND_ARRAY) return out;
    for (int32_t i = 0; i < RValueArray_Length(v.v.arr); ++i) out.push_back(RValue_ToReal(RValueArray_Item(v.v.arr, i)));
    return out;
}

TEST_F(FxTest, ParametersAreTheHostsMembersRestrictedToTheDeclaredNames) {
    Val fx = Call("fx_create", {Str("_filter_tint")});
    ASSERT_TRUE(FX_IsEffectInstance(&fx.v));
    EXPECT_TRUE(Layer_EffectServices().isEffect(&fx.v));
    EXPECT_EQ(Text(Call("fx_get_name", {fx})), "_filter_tint");
    EXPECT_EQ(ArrayNumbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 1, 1, 1}));
    const Val noise = Call("fx_get_parameter", {fx, Str("g_Noise")});  // names no sprite: -1 as an int32
    EXPECT_EQ(RValue_Kind(&noise.v), uint32_t(KIND_INT32));
    EXPECT_EQ(RValue_ToReal(&noise.v), -1);
    Call("fx_set_parameter", {fx, Str("g_Tint"), Num(1), Num(0), Num(0), Num(1)});
    EXPECT_EQ(ArrayNumbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 0, 0, 1}));
    Call("fx_set_parameter", {fx, Str("g_Other"), Num(3)});
    EXPECT_EQ(Number(Call("fx_get_parameter", {fx, Str("g_Other")})), -1);
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fx})), 0);
    Call("fx_set_single_layer", {fx, Bool(true)});
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fx})), 1);

    // Without a shader asset (or of no kind) there is no effect.
    EXPECT_EQ(Number(Call("fx_create", {Str("_filter_none")})), -1);
    EXPECT_EQ(ReportOfCall("fx_get_name", {Num(3)}), "fx_get_name() - parameter should be an FX object");
    EXPECT_EQ(ReportOfCall("fx_set_parameter", {fx, Str("g_Tint")}), "fx_set_parameter() - wrong number of arguments");
    EXPECT_EQ(ReportOfCall("fx_get_parameter", {Num(1), Str("g_Tint")}),
              "fx_get_parameter() - first parameter should be an FX object");
}

TEST_F(FxTest, TheHostDrawsTheFilterInTheDrawEventOnly) {
    Val fx = Call("fx_create", {Str("_filter_tint")});
    QBObjectBase* host = FX_GetEffectHost(&fx.v);
    ASSERT_NE(host, nullptr);
    Call("fx_set_single_layer", {fx, Bool(true)});
    Call("fx_set_parameter", {fx, Str("g_Tint"), Num(0), Num(1), Num(1), Num(1)});
    const int32_t target = Surface_Create(kSize, kSize, -1, kSurfaceFormatRGBA8);
    ASSERT_TRUE(Surface_SetTarget(target));
    shader_tests::FillRect(0, 0, kSize, kSize, kBlue);

    // Outside the Draw event (here: Draw GUI) the layer draws unfiltered.
    g_CurrentEventType = 8;
    g_CurrentEventNumber = 64;
    CallMember(host, "layer_begin");
    shader_tests::FillRect(0, 0, 4, 4, kRed);
    CallMember(host, "layer_end");
    EXPECT_EQ(At(target, 1, 1), kRed);

    g_CurrentEventNumber = 0;
    CallMember(host, "layer_begin");
    shader_tests::FillRect(0, 0, 8, 8, kRed);
    CallMember(host, "layer_end");
    EXPECT_EQ(At(target, 6, 6), kBlack);  // red dropped by the filter
    EXPECT_EQ(At(target, 12, 12), kBlue);
    EXPECT_EQ(Surface_GetTarget(), target);
}

}  // namespace effect_values
