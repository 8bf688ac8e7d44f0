// Effect values: fx_create and the parameter built-ins over a filter's host, layer_set_fx
// accepting them, and a filter drawn through its host's methods in the Draw event.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Method.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/Graphics_FunctionsM.h"
#include "DirectX11/ShaderM.h"
#include "Effect_Instance.h"
#include "Effect_Types.h"
#include "EffectsManager.h"
#include "GCFixture.h"
#include "Graphics_Surface.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Texture.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "ScriptChunk.h"
#include "Script_Main.h"
#include "ShaderChunk.h"
#include "DataFile_Container.h"
#include "ShaderTestSupport.h"
#include "Shader_Assets.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"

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

// Shows its sampler g_Noise where the sampler's size reached the shader, black elsewhere.
ShaderEntry NoiseFilter() {
    // Takes over the vertex stage of the tint filter. The pixel stage's source, buffers, variables
    // and samplers must all be replaced together, since the tables describe the source.
    ShaderEntry e = Filter();
    e.name = "_filter_noise_shader";
    e.pixel.source =
        "#version 450 core\n"
        "layout(std140, binding = 14) uniform PsGlobals { vec2 g_NoiseDimensions; };\n"
        "layout(binding = 0) uniform sampler2D tx_BaseTexture;\n"
        "layout(binding = 1) uniform sampler2D g_Noise;\n"
        "layout(location = 0) in vec2 v_uv;\nlayout(location = 0) out vec4 o_colour;\n"
        "void main() { float known = g_NoiseDimensions == vec2(4.0, 2.0) ? 1.0 : 0.0;\n"
        "  o_colour = vec4(texture(g_Noise, v_uv).rgb * known, 1.0); }\n";
    // The block's only member fills 8 bytes, but a std140 block is rounded up to 16, so the two
    // sizes differ.
    e.pixel.buffers = {{"PsGlobals", 0, 16}};
    // The uniform's name is the sampler's name with Dimensions added. The sprite's width and
    // height arrive through it, and the shader compares them with 4 by 2.
    e.pixel.variables = {{"g_NoiseDimensions", 0, 0, 8, 3, 2, 1, 0}};
    // Slot 0 stays with the image being filtered, so the filter's own sampler takes slot 1.
    e.pixel.samplers = {{"tx_BaseTexture", 0}, {"g_Noise", 1}};
    return e;
}

// Joins a running collector with a headless GL device, because effect values are collected objects
// whose hosts draw with shaders. The order in set-up and tear-down matters: the runtime comes up
// before the device, and surfaces, shaders and types go before the collector and its pools.
class FxTest : public GCTest {
protected:
    void SetUp() override {
        StartNamesAfresh();  // parameter objects are shown as struct text
        GCTest::SetUp();
        ObservedRuntime::Install();
        GC_InitGenerations();
        m_global = NewStruct();
        g_GlobalObject = m_global;
        // The global object is made a collector root before the tests create values.
        GC_SetupRoots(m_global);
        // The old console is kept so that TearDown can put it back. Otherwise g_DebugConsole would
        // point into a destroyed fixture.
        m_savedConsole = g_DebugConsole;
        g_DebugConsole = &m_console;
        g_GraphicsBackend = HostBackend::OpenGLHeadless;
        ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
        if (!GR_D3D_Device) GTEST_SKIP() << "no EGL device could be created";
        Start_Frame();
        // The function table is emptied before the shader built-ins are registered, so the tests
        // start from a fresh set.
        Function_FreeTable();
        // Cleared before the built-ins are registered, so the isEffect call in the first test
        // works only if the set-up or fx_create has filled the service in.
        m_isEffect.Replace(nullptr);
        InitFunctions_Shaders();
        DataFileWriter w;
        write_shaders(w, {Filter(), NoiseFilter()});
        // The g_Noise default names a sprite that does not exist, to show what a failed lookup
        // leaves in the parameter. Both type names plus _shader match the two shader entries
        // written above.
        write_effect_types(w, {{"_filter_tint", R"({"name": "_filter_tint", "type": "filter", "parameters": [
            {"name": "g_Tint", "type": "float", "elements": 4, "defaults": [1, 1, 1, 1]},
            {"name": "g_Noise", "type": "sampler", "elements": 1, "default": "spr_missing"}]})"},
                                  {"_filter_noise", R"({"name": "_filter_noise", "type": "filter", "parameters": [
            {"name": "g_Noise", "type": "sampler", "elements": 1, "options": "repeat"}]})"}});
        file = w.finish();
        DataFileView view{file.data(), file.size()};
        ASSERT_TRUE(ShaderChunk_Load(shader_tests::ChunkOf(file, "SHDR"), view));
        ASSERT_TRUE(EffectChunk_Load(shader_tests::ChunkOf(file, "FEDS"), view));
    }
    void TearDown() override {
        // Surfaces and the frame exist only if a device was made. The rest of the tear-down also
        // runs after a skipped set-up, because the collector was started before the device was
        // tried.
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
        g_CurrentEventType = g_CurrentEventNumber = 0;
        g_DebugConsole = m_savedConsole;
        GC_Shutdown();
        GC_CollectNow();
        GC_Reset();
        GC_StopThread();
        // The pools are freed after the last collection and after the collector's thread has
        // stopped, so that no object in them is still being worked on.
        QBObjectBase_FreePools();
        Code_Variable_Free();
    }
    // Calls a method member of the host with the host as self.
    static void CallMember(QBObjectBase* host, const char* name) {
        // The methods are found as ordinary members of the host, so a missing one fails here by
        // name and is not called.
        const RValue* method = QBObjectBase_FindMemberByName(host, name);
        ASSERT_NE(method, nullptr) << name;
        RValue layerId{};
        RValue_SetReal(&layerId, 0);
        // The single argument stands in for the layer's id. These tests use no room, so 0 is
        // enough.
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
    NeedFault<Layer_EffectServices, &LayerEffectServices::isEffect> m_isEffect;
};

// Anything that is not an array gives an empty list, so a built-in that answers -1 makes the
// comparison fail and nothing reads an array that is not there.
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
    // Nothing has been set yet, so this is the default from the type's description, already stored
    // as an array on the host.
    EXPECT_EQ(ArrayNumbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 1, 1, 1}));
    const Val noise = Call("fx_get_parameter", {fx, Str("g_Noise")});  // names no sprite: -1 as an int32
    EXPECT_EQ(RValue_Kind(&noise.v), uint32_t(KIND_INT32));
    EXPECT_EQ(RValue_ToReal(&noise.v), -1);
    // Several values after the name are stored as one array: four numbers come back as an array of
    // four.
    Call("fx_set_parameter", {fx, Str("g_Tint"), Num(1), Num(0), Num(0), Num(1)});
    EXPECT_EQ(ArrayNumbers(Call("fx_get_parameter", {fx, Str("g_Tint")})), (std::vector<double>{1, 0, 0, 1}));
    Call("fx_set_parameter", {fx, Str("g_Other"), Num(3)});
    // Setting an undeclared name does nothing, and reading it gives -1, so the host gains no
    // parameter through this call.
    EXPECT_EQ(Number(Call("fx_get_parameter", {fx, Str("g_Other")})), -1);
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fx})), 0);
    Call("fx_set_single_layer", {fx, Bool(true)});
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fx})), 1);

    // Without a shader asset (or of no kind) there is no effect.
    EXPECT_EQ(Number(Call("fx_create", {Str("_filter_none")})), -1);
    EXPECT_EQ(ReportOfCall("fx_get_name", {Num(3)}), "fx_get_name() - parameter should be an FX object");
    // At least one value must follow the name. Two arguments are refused before anything is
    // stored.
    EXPECT_EQ(ReportOfCall("fx_set_parameter", {fx, Str("g_Tint")}), "fx_set_parameter() - wrong number of arguments");
    EXPECT_EQ(ReportOfCall("fx_get_parameter", {Num(1), Str("g_Tint")}),
              "fx_get_parameter() - first parameter should be an FX object");
}

TEST_F(FxTest, TheHostDrawsTheFilterInTheDrawEventOnly) {
    Val fx = Call("fx_create", {Str("_filter_tint")});
    // The effect value only wraps its host. The parameters and the layer methods are found on the
    // host itself.
    QBObjectBase* host = FX_GetEffectHost(&fx.v);
    ASSERT_NE(host, nullptr);
    Call("fx_set_single_layer", {fx, Bool(true)});
    // Keeps green and blue and removes red, so filtered red turns black.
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

    // The type is still 8, and number 0 makes it the plain Draw event, so layer_begin now captures
    // the layer.
    g_CurrentEventNumber = 0;
    CallMember(host, "layer_begin");
    shader_tests::FillRect(0, 0, 8, 8, kRed);
    CallMember(host, "layer_end");
    // This point lies outside the 4x4 square drawn before and inside the new 8x8 one. Black can
    // therefore only come from the filtered layer.
    EXPECT_EQ(At(target, 6, 6), kBlack);  // red dropped by the filter
    EXPECT_EQ(At(target, 12, 12), kBlue);
    EXPECT_EQ(Surface_GetTarget(), target);
}

TEST_F(FxTest, ParameterListsReadAndWriteOnlyTheDeclaredNames) {
    Val fx = Call("fx_create", {Str("_filter_tint")});
    const Val names = Call("fx_get_parameter_names", {fx});
    ASSERT_EQ(RValue_Kind(&names.v), uint32_t(KIND_ARRAY));
    ASSERT_EQ(RValueArray_Length(names.v.arr), 2);
    // The names come back in the order of the type's description, and the struct text further down
    // depends on the same order.
    EXPECT_STREQ(RValue_GetString(RValueArray_Item(names.v.arr, 0)), "g_Tint");
    EXPECT_STREQ(RValue_GetString(RValueArray_Item(names.v.arr, 1)), "g_Noise");

    // A struct with a declared name, an undeclared one; the host member of a declared name gone.
    Val given = Undef();
    Struct_NewValue(&given.v);
    Val tint = Call("fx_get_parameter", {fx, Str("g_Tint")});
    // The value still holds the array from fx_get_parameter, so that is released before a plain
    // number is written over it.
    RValue_Free(&tint.v);
    RValue_SetReal(&tint.v, 0.25);
    given.v.obj->AddValue("g_Tint", &tint.v);
    given.v.obj->AddValue("g_Other", &tint.v);
    // The -1 is no sign of failure here: the same call has stored g_Tint, which reads back as 0.25
    // below.
    EXPECT_EQ(Number(Call("fx_set_parameters", {fx, given})), -1);
    QBObjectBase* host = FX_GetEffectHost(&fx.v);
    const RValue* other = QBObjectBase_FindMemberByName(host, "g_Other");
    // Either no member at all or an unset one is accepted, as both mean that the undeclared name
    // was not written.
    EXPECT_TRUE(!other || RValue_Kind(other) == KIND_UNSET);
    // Marks the member as gone while the type still declares it. fx_get_parameters must then list
    // the name with undefined and not leave it out.
    QBObjectBase_FindMemberByName(host, "g_Noise")->kind = KIND_UNSET;

    const Val all = Call("fx_get_parameters", {fx});
    ASSERT_EQ(RValue_Kind(&all.v), uint32_t(KIND_OBJECT));
    EXPECT_STREQ(all.v.obj->m_className, "EffectParameterObject");
    // The value is stored as it was given: a single number stays a number, although the type
    // declares four elements.
    EXPECT_EQ(RValue_ToReal(QBObjectBase_FindMemberByName(all.v.obj, "g_Tint")), 0.25);
    const RValue* noise = QBObjectBase_FindMemberByName(all.v.obj, "g_Noise");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(RValue_Kind(noise), uint32_t(KIND_UNDEFINED));
    // Its prototype gives it the plain struct's text form.
    const QBObjectBase* prototype = all.v.obj->m_prototype;
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->m_kind, uint32_t(OBJECT_KIND_PROTOTYPE));
    EXPECT_STREQ(prototype->m_className, "[[EffectParameterObject]]");
    // The text shows the declared names only, in their declared order, so g_Other must not appear.
    EXPECT_EQ(TextOf(&all.v), "{ g_Tint : 0.25, g_Noise : undefined }");

    EXPECT_EQ(ReportOfCall("fx_set_parameters", {fx, Num(1)}),
              "fx_set_parameters() - second parameter should be a parameter struct");
    EXPECT_EQ(ReportOfCall("fx_get_parameters", {Num(1)}), "fx_get_parameters() - parameter should be an FX object");
    EXPECT_EQ(ReportOfCall("fx_get_parameter_names", {}), "fx_get_parameter_names() - wrong number of arguments");
}

// Rooms built by hand: each layer one full-viewport colour fill.
class LayerEffectRoom : public FxTest {
protected:
    void TearDown() override {
        // Layers go first, while the collector and the object pools that hold their effects still
        // exist. The base tear-down ends with both gone.
        Room_FreeLayers(&room, false);
        FxTest::TearDown();
    }
    // Layers of lower depth are drawn over those of higher depth, so depth 0 covers depth 100. The
    // element has no sprite and fills the view with its colour alone.
    CLayer* Fill(int32_t depth, const char* name, uint32_t bgr, float alpha) {
        CLayer* layer = Layer_Create(&room, depth, name);
        auto* e = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
        e->data = new BackgroundElementData();
        // The blend colour has blue in its high byte and no alpha: 0xFF0000 is blue and 0x0000FF
        // is red. Opacity is given on its own in alpha.
        e->data->blend = bgr;
        e->data->alpha = alpha;
        Layer_LinkElement(&room, layer, e, true);
        return layer;
    }
    // Does by hand what EffectsManager_CreateLayerEffect does for room data: it sets the effect
    // and lists the layer's id. A second call for the same layer would list the id twice, so tests
    // that set effects repeatedly clear the list first.
    void SetEffect(CLayer* layer, const Val& fx) {
        Layer_SetFX(layer, &fx.v);
        room.effectLayerIds.push_back(layer->id);
    }
    // Draws the room's layers into a fresh surface; the colour at its centre.
    uint32_t Drawn() {
        // A new surface for each call keeps one drawing from showing through in the next.
        const int32_t target = Surface_Create(kSize, kSize, -1, kSurfaceFormatRGBA8);
        EXPECT_TRUE(Surface_SetTarget(target));
        Room_DrawLayers(&room, ViewBounds{0, 0, float(kSize), float(kSize)});
        const uint32_t colour = At(target, kSize / 2, kSize / 2);
        // The surface is taken off the target before it is freed, and its pixel has been read by
        // then.
        Surface_ResetTarget();
        Surface_Free(target, true);
        return colour;
    }
    CRoom room;
};

TEST_F(LayerEffectRoom, ASamplerParameterBindsFrame0OfItsSpriteWithItsSize) {
    // Eight pixels make a 4 by 2 image, the one size for which the noise shader shows its sampler.
    std::vector<uint32_t> green(8, 0xFF00FF00u);
    const int32_t texture = GR_Texture_CreateFromPixels(reinterpret_cast<const uint8_t*>(green.data()), 4, 2);
    ASSERT_GE(texture, 0);
    auto* sprite = new CSprite;
    sprite->m_width = 4;
    sprite->m_height = 2;
    sprite->m_frameCount = 1;
    // The sprite's size and its texture's size agree here, and frame 0 is the only frame.
    sprite->m_frameTextures = {texture};
    const int32_t index = Sprite_Add(sprite, "spr_noise");

    // The layer itself is blue, so each outcome can be told apart: blue would mean no filter,
    // black a filter without its sprite, and green a filter with it.
    CLayer* layer = Fill(0, "top", 0xFF0000, 1);
    Val fx = Call("fx_create", {Str("_filter_noise")});
    SetEffect(layer, fx);
    EXPECT_EQ(Drawn(), kBlack);  // no sprite: no size reaches the shader
    Call("fx_set_parameter", {fx, Str("g_Noise"), Str("spr_noise")});  // a name is no sprite
    EXPECT_EQ(Drawn(), kBlack);
    // Only the sprite's index binds it. The size (4, 2) then reaches the shader, known becomes 1,
    // and the green texels pass unchanged.
    Call("fx_set_parameter", {fx, Str("g_Noise"), Num(index)});
    EXPECT_EQ(Drawn(), 0xFF00FF00u);
    Sprite_ClearAll();
    // The test made this texture itself, so it is freed here, after the sprite that used it and
    // before the device is shut down.
    GR_Texture_FreeGPU(texture);
}

// With alpha in the top byte, shift 0 gives red, 8 gives green and 16 gives blue.
int Channel(uint32_t colour, int shift) { return int((colour >> shift) & 0xFF); }

// Blue below half-transparent red, the red layer's filter keeping green only: drawn as one
// layer the filter turns the red into transparent black over the blue; over the whole target it
// turns everything below black too.
TEST_F(LayerEffectRoom, TheRoomDrawRunsTheLayersFilterInEitherMode) {
    Fill(100, "below", 0xFF0000, 1);
    CLayer* top = Fill(0, "top", 0x0000FF, 0.5f);
    struct Case {
        const char* mode;
        bool withEffect, singleLayer;
        // Half of 255 gives red 128 over blue 127 when nothing is filtered. A single-layer filter
        // clears the red but keeps its half alpha, so blue stays at 127. The whole-target filter
        // multiplies the mixed colour by (0, 1, 0) and leaves both at 0.
        int red, blue;
    } cases[] = {{"none", false, false, 128, 127}, {"single", true, true, 0, 127}, {"whole", true, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RValue none{};
        RValue_InitUndefined(&none);
        // Undoes the round before. The layer is shared by all rounds, so its old effect must go,
        // and its id must leave the list before SetEffect adds it again.
        Layer_SetFX(top, &none);
        room.effectLayerIds.clear();
        if (c.withEffect) {
            Val fx = Call("fx_create", {Str("_filter_tint")});
            Call("fx_set_parameter", {fx, Str("g_Tint"), Num(0), Num(1), Num(0), Num(1)});
            Call("fx_set_single_layer", {fx, Bool(c.singleLayer)});
            SetEffect(top, fx);
        }
        const uint32_t colour = Drawn();
        // The allowance of 2 covers rounding in the blend and in the extra pass through a surface.
        EXPECT_NEAR(Channel(colour, 0), c.red, 2);
        EXPECT_NEAR(Channel(colour, 16), c.blue, 2);
        EXPECT_EQ(Channel(colour, 8), 0);
    }
    // A layer whose effect is switched off draws plainly.
    top->effectActive = false;
    EXPECT_NEAR(Channel(Drawn(), 0), 128, 2);
    // The filters above ran although the test never set an event. Since the host draws in the Draw
    // event only, the room draw has to set that event for its time and then restore the old one.
    EXPECT_EQ(g_CurrentEventType, 0);  // the draw leaves the event as it found it
}

TEST_F(LayerEffectRoom, RoomDataAndLayerNamesGiveLayersTheirEffects) {
    CLayer* data = Layer_Create(&room, 0, "Effects");
    // Differs from the type's default of all ones, so the check below can tell that the room data
    // was used.
    float tint[4] = {0.5f, 0, 1, 1};
    char typeName[] = "_filter_tint", paramName[] = "g_Tint";
    LayerEffectParam param{paramName, 1, 4, tint};
    LayerEffectInfo info{typeName, 1, &param, true};
    // The layer gets a copy, because info points at variables that end with this test while the
    // layer lives until TearDown.
    data->effectInfo = LayerEffectInfo_Copy(&info);
    // This layer has no effect data. Its name alone leads to the type _filter_tint, which has one
    // more underscore in front.
    CLayer* named = Layer_Create(&room, 10, "filter_tint");
    CLayer* unknown = Layer_Create(&room, 20, "filter_none");
    // Goes through every layer, including the one whose name leads nowhere, since it is the
    // manager that decides which of them get an effect.
    for (CLayer* layer = room.layersFirst; layer; layer = layer->next) EffectsManager_CreateLayerEffect(&room, layer);

    ASSERT_TRUE(FX_IsEffectInstance(&data->effect));
    const Val fromData = Obj(data->effect.obj);
    EXPECT_EQ(ArrayNumbers(Call("fx_get_parameter", {fromData, Str("g_Tint")})), (std::vector<double>{0.5, 0, 1, 1}));
    // The single-layer flag comes from the last field of the room data. An effect made from a
    // layer's name has none and starts at 0.
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fromData})), 1);
    ASSERT_TRUE(FX_IsEffectInstance(&named->effect));
    const Val fromName = Obj(named->effect.obj);
    EXPECT_EQ(Text(Call("fx_get_name", {fromName})), "_filter_tint");
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fromName})), 0);
    EXPECT_EQ(RValue_Kind(&unknown->effect), uint32_t(KIND_UNDEFINED));  // no shader asset
    // The unknown layer's id is missing: only layers that really got an effect are listed, in the
    // order they were visited.
    EXPECT_EQ(room.effectLayerIds, (std::vector<int32_t>{data->id, named->id}));
}

// Compiled functions are plain function pointers and carry no state, so their calls are counted in
// globals. They last from test to test, and each test sets its counter to 0 before use.
int s_steps = 0, s_cleanups = 0;
RValue* CountStep(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    ++s_steps;
    return result;
}
RValue* CountCleanup(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    ++s_cleanups;
    return result;
}

TEST_F(LayerEffectRoom, AnEffectSharedByLayersStepsOncePerStepAndOnlyOnVisibleEnabledLayers) {
    Val host = Undef();
    // A bare struct with only a step method serves as host, so each count comes from this one
    // method and no shader is involved.
    Struct_NewValue(&host.v);
    Val step = Undef();
    Method_Create(&step.v, CountStep, nullptr);
    host.v.obj->AddValue("step", &step.v);
    // Both layers get the same effect value and with it the same host.
    const Val fx = Obj(new EffectInstance(host.v.obj, EffectsManager_GetType("_filter_tint")));
    CLayer* a = Layer_Create(&room, 0, "a");
    CLayer* b = Layer_Create(&room, 1, "b");
    SetEffect(a, fx);
    SetEffect(b, fx);
    s_steps = 0;
    // Two layers share the effect, yet each of the two steps counts it once, giving 2 and not 4.
    // The mark that it has run must therefore be new for each step, or the second call would add
    // nothing.
    EffectsManager_StepLayerEffects(&room);
    EffectsManager_StepLayerEffects(&room);
    EXPECT_EQ(s_steps, 2);
    // One layer is hidden and the other has its effect switched off. Either is enough to rule a
    // layer out, so no layer is left to step the shared effect and the count stays at 2.
    a->visible = false;
    b->effectActive = false;
    EffectsManager_StepLayerEffects(&room);
    EXPECT_EQ(s_steps, 2);
    // This call goes layer by layer without the once-per-effect rule and skips neither layer, so
    // the shared host is called twice: 2 becomes 4.
    FX_CallLayerEffectMethods(&room, "step");  // room start and end reach hidden layers too
    EXPECT_EQ(s_steps, 4);
}

QBObjectBase* s_constructorOther = nullptr;
// Plays the part of a compiled constructor script: it fills the new host through self and records
// which object it was given as other.
RValue* BuildGlow(QBObjectBase* self, QBObjectBase* other, RValue* result, int, RValue**) {
    s_constructorOther = other;
    Val method = Undef();
    Method_Create(&method.v, CountCleanup, nullptr);
    self->AddValue("cleanup", &method.v);
    Val strength = Num(7);
    self->AddValue("strength", &strength.v);
    return result;
}

TEST_F(LayerEffectRoom, AScriptEffectIsBuiltByItsConstructorAndCleansUpOnDisposal) {
    // The function's name is txl_Script_ followed by the script's own name, hence the double
    // underscore before effect_glow. The rows are local to the test, so g_CompiledCode must be
    // emptied before they go out of scope.
    std::vector<CompiledFunctionEntry> rows = {{"txl_Script__effect_glow", reinterpret_cast<void (*)()>(BuildGlow), nullptr}};
    g_CompiledCode = {rows.data(), int32_t(rows.size()), nullptr, nullptr, 0};
    DataFileWriter w;
    write_scripts(w, {ScriptEntry{"_effect_glow", 0 | 0x80000000u}});
    const std::vector<uint8_t> scripts = w.finish();
    // The loader gets the chunk and also the whole file, so the scripts chunk is picked out of the
    // finished bytes by its tag.
    DataFile_WalkChunks(scripts.data(), scripts.size(), [&](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("SCPT")) Script_LoadChunk(chunk.payload, chunk.size, scripts.data(), scripts.size());
    });
    // Must come after the chunk is loaded and before fx_create, which looks for the constructor
    // among the prepared scripts.
    ASSERT_TRUE(Script_Prepare());

    Val fx = Call("fx_create", {Str("_effect_glow")});
    ASSERT_TRUE(FX_IsEffectInstance(&fx.v));
    QBObjectBase* host = FX_GetEffectHost(&fx.v);
    // The member set in BuildGlow is on the effect's host, which shows that the host is the very
    // object the constructor filled.
    EXPECT_EQ(RValue_ToReal(QBObjectBase_FindMemberByName(host, "strength")), 7);
    EXPECT_EQ(Number(Call("fx_get_single_layer", {fx})), 0);
    s_cleanups = 0;
    // Disposal is called by its own method name and reaches the cleanup member added by the
    // script, exactly once.
    FX_CallStructMethod(host, "@@Dispose@@", 0, nullptr);
    EXPECT_EQ(s_cleanups, 1);
    EXPECT_EQ(Number(Call("fx_create", {Str("_effect_missing")})), -1);  // no constructor script

    // The constructor ran with the manager's instance of no object as its other, a collector root
    // until game end.
    ASSERT_NE(s_constructorOther, nullptr);
    EXPECT_EQ(s_constructorOther, EffectsManager_DummySelf());
    EXPECT_EQ(s_constructorOther->m_kind, uint32_t(OBJECT_KIND_INSTANCE));
    EXPECT_NE(g_GCRoots->m_set->Find(s_constructorOther), nullptr);
    // Reset takes the instance out of the root set. The saved pointer then serves only as a key
    // for the search and is not followed, since the object may be gone.
    EffectsManager_Reset();
    EXPECT_EQ(g_GCRoots->m_set->Find(s_constructorOther), nullptr);

    Script_Free();
    // Emptied after the scripts are freed, so that no global keeps pointing into the local rows.
    g_CompiledCode = {nullptr, 0, nullptr, nullptr, 0};
}

}  // namespace effect_values
