// The room draw through a booted runner: the order of the draw passes, layers from the deepest
// to the nearest, and the end of a layer's walk at a deactivated instance.
#define TXL_NAMES_DEFINE
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "TestWorld.h"

namespace {

std::string& Trail() {
    static std::string trail;
    return trail;
}

}  // namespace

TXL_EVENT(obj_mid, Draw_76) { Trail() += "pre "; }
TXL_EVENT(obj_mid, Draw_72) { Trail() += "begin "; }
TXL_EVENT(obj_mid, Draw_0) { Trail() += "mid "; }
TXL_EVENT(obj_mid, Draw_73) { Trail() += "end "; }
TXL_EVENT(obj_mid, Draw_77) { Trail() += "post "; }
TXL_EVENT(obj_mid, Draw_74) { Trail() += "guibegin "; }
TXL_EVENT(obj_mid, Draw_64) { Trail() += "gui "; }
TXL_EVENT(obj_mid, Draw_75) { Trail() += "guiend"; }
TXL_EVENT(obj_deep, Draw_0) { Trail() += "deep "; }
TXL_EVENT(obj_near, Draw_0) { Trail() += "near "; }
TXL_EVENT(obj_also, Draw_0) { Trail() += "also "; }

namespace {
bool s_makeInDrawBegin = false;  // the next maker's Draw Begin puts an obj_mid on obj_near's layer
txl::Builtin kCreateDepth{"instance_create_depth"}, kIndexOf{"asset_get_index"};
}  // namespace
TXL_EVENT(obj_maker, Draw_72) {
    Trail() += "maker ";
    if (std::exchange(s_makeInDrawBegin, false))
        kCreateDepth(txl::Arguments(0.0, 0.0, -100.0, kIndexOf(txl::Value("obj_mid"))));
}

namespace {

// A booted world of the objects given, its trail empty.
template <std::vector<WorldObject> (*Objects)()>
class TrailWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Trail().clear();
        ASSERT_TRUE(world.Boot()) << world.Log();
    }
    TestWorld world{Objects()};
};

std::vector<WorldObject> LayeredObjects() {
    WorldObject mid{"obj_mid"}, deep{"obj_deep"}, near{"obj_near"}, also{"obj_also"};
    deep.depth = 100;
    near.depth = -100;
    return {mid, deep, near, also};
}
using RoomDrawWorld = TrailWorld<LayeredObjects>;

TEST_F(RoomDrawWorld, PassesRunInOrderAndLayersFromTheDeepest) {
    world.Create(0, 0, "obj_near");
    world.Create(0, 0, "obj_mid");
    world.Create(0, 0, "obj_deep");
    Trail().clear();
    world.Step(1);
    EXPECT_EQ(Trail(), "pre begin deep mid near end post guibegin gui guiend");
}

// Instances of two objects taking turns on one layer (the newest first) each run their own
// object's events, in every pass.
TEST_F(RoomDrawWorld, InstancesOfObjectsTakingTurnsOnALayerEachRunTheirOwnObjectsEvents) {
    for (const char* object : {"obj_mid", "obj_also", "obj_mid", "obj_also"}) world.Create(0, 0, object);
    Trail().clear();
    world.Step(1);
    EXPECT_EQ(Trail(), "pre pre begin begin also mid also mid end end post post guibegin guibegin gui gui guiendguiend");
}

// With a maker of obj_mid, deep: a second object with Draw Begin.
std::vector<WorldObject> MakerObjects() {
    WorldObject mid{"obj_mid"}, near{"obj_near"}, maker{"obj_maker"};
    maker.depth = 100;
    near.depth = -100;
    return {mid, near, maker};
}
using MakerWorld = TrailWorld<MakerObjects>;

// A performer made by an event of the pass, on a later layer that held none, performs in it.
TEST_F(MakerWorld, APerformerMadeOnALaterLayerDuringAPassPerformsInIt) {
    world.Create(0, 0, "obj_maker");
    world.Create(0, 0, "obj_maker");
    world.Create(0, 0, "obj_near");
    s_makeInDrawBegin = true;
    Trail().clear();
    world.Step(1);
    s_makeInDrawBegin = false;
    EXPECT_EQ(Trail(), "maker maker begin near mid end post guibegin gui guiend");
}

TEST_F(RoomDrawWorld, InvisibleInstancesAreSkippedAndADeactivatedOneEndsItsLayer) {
    CInstance* first = world.Create(0, 0, "obj_deep");
    world.Create(0, 0, "obj_deep");
    world.Create(0, 0, "obj_near")->m_instFlags &= ~uint32_t(INSTANCE_VISIBLE);
    Trail().clear();
    world.Step(1);
    EXPECT_EQ(Trail(), "deep deep ");
    // The instance of the layer's first element deactivated: the walk ends there, before the other.
    const CLayer* layer = Layer_FindById(Run_GetCurrentRoom(), first->m_layer);
    ASSERT_NE(layer, nullptr);
    CInstance* head = static_cast<CLayerInstanceElement*>(layer->elementsFirst)->instance;
    head->m_instFlags |= INSTANCE_DEACTIVATED;
    Trail().clear();
    world.Step(1);
    head->m_instFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    EXPECT_EQ(Trail(), "");
}

}  // namespace

// ---- Layers around the passes: effect methods, shaders and begin/end scripts ----------------

#include "Code_Error.h"
#include "Graphics_DrawState.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Support.h"

namespace {

int32_t s_scriptLayer = -1;  // the layer whose scripts are set

// What a layer script saw: the event it runs in, and that it runs by an instance on the layer.
std::string LayerScriptMark(const char* tag, txl::Instance self) {
    const auto* inst = static_cast<const CInstance*>(self.handle.object);
    const bool onLayer = inst && inst->m_layer == s_scriptLayer && (inst->m_instFlags & INSTANCE_ON_LAYER);
    return std::string(tag) + std::to_string(g_CurrentEventNumber) +
           (g_CurrentEventType == 8 && g_CurrentEventObject == s_scriptLayer && onLayer ? " " : "! ");
}

}  // namespace

TXL_SCRIPT(scr_layer_begin) {
    Trail() += LayerScriptMark("B", self);
    return {};
}
TXL_SCRIPT(scr_layer_end) {
    Trail() += LayerScriptMark("E", self);
    return {};
}

namespace {

txl::Builtin kAssetIndex{"asset_get_index"};

// A layer whose effect value is 1 has an effect; its methods and the shader calls go to the trail.
class LayerPassWorld : public RoomDrawWorld {
protected:
    void SetUp() override {
        RoomDrawWorld::SetUp();
        m_isEffect.Replace([](const RValue* v) { return RValue_Kind(v) == KIND_NUMBER && RValue_ToReal(v) == 1; });
        m_callLayerMethod.Replace([](const RValue*, const char* method, int32_t layer) {
            const bool ok = g_CurrentEventType == 8 && g_CurrentEventObject == layer;
            Trail() += std::string(method) + std::to_string(g_CurrentEventNumber) + (ok ? " " : "! ");
        });
        m_setShader.Replace([](int32_t shader) { Trail() += "S" + std::to_string(shader) + " "; });
        m_currentShader.Replace([] { return -1; });
    }
    void TearDown() override {
        s_scriptLayer = -1;
    }
    static CLayer* LayerOf(const CInstance* inst) { return Layer_FindById(Run_GetCurrentRoom(), inst->m_layer); }
    NeedFault<Layer_EffectServices, &LayerEffectServices::isEffect> m_isEffect;
    NeedObserver<Layer_EffectServices, &LayerEffectServices::callLayerMethod> m_callLayerMethod;
    NeedObserver<RoomDraw_Hooks, &RoomDrawHooks::setShader> m_setShader;
    NeedFault<RoomDraw_Hooks, &RoomDrawHooks::currentShader> m_currentShader;
};

// Each pass brackets the layer: effect begin, shader, begin script, the instances, end script,
// shader off, effect end; the scripts run as the pass's draw event on the layer.
TEST_F(LayerPassWorld, EveryPassBracketsALayerWithItsEffectShaderAndScripts) {
    CInstance* mid = world.Create(0, 0, "obj_mid");
    CLayer* layer = LayerOf(mid);
    ASSERT_NE(layer, nullptr);
    s_scriptLayer = layer->id;
    layer->shaderId = 5;
    RValue_SetReal(&layer->effect, 1);
    // Script indexes as plain numbers.
    RValue begin{}, end{};
    RValue_SetReal(&begin, kAssetIndex({"scr_layer_begin"}).Real());
    RValue_SetReal(&end, kAssetIndex({"scr_layer_end"}).Real());
    ASSERT_GE(RValue_ToReal(&begin), 0);
    layer->SetBeginScript(&begin);
    layer->SetEndScript(&end);
    Trail().clear();
    world.Step(1);
    std::string expected;
    const std::pair<int, const char*> passes[] = {{76, "pre"},  {72, "begin"},    {0, "mid"}, {73, "end"},
                                                  {77, "post"}, {74, "guibegin"}, {64, "gui"}, {75, "guiend"}};
    for (const auto& [n, name] : passes) {
        const std::string num = std::to_string(n);
        expected += "layer_begin" + num + " S5 B" + num + " " + name + (n == 75 ? "" : " ") + "E" + num +
                    " S-1 layer_end" + num + " ";
    }
    EXPECT_EQ(Trail(), expected);
    // The script's instance leaves the layer afterwards; the event is put back.
    EXPECT_EQ(CameraManager().layerScriptInstance->m_layer, -1);
    EXPECT_EQ(CameraManager().layerScriptInstance->m_instFlags & INSTANCE_ON_LAYER, 0u);
}

// Without layer scripts an event pass touches only the layer of the one instance that has the
// event, walks every visible layer when more have it, and nothing when none does.
TEST_F(LayerPassWorld, WithoutScriptsTheEventPassesTouchOnlyTheLayersTheyMust) {
    CInstance* mid = world.Create(0, 0, "obj_mid");
    CInstance* deep = world.Create(0, 0, "obj_deep");
    // The deep instance on a deeper layer of its own.
    CRoom* room = Run_GetCurrentRoom();
    Room_RemoveInstanceFromLayer(room, deep);
    Room_AddInstanceToLayer(room, deep, Layer_Create(room, 100, "deep"));
    LayerOf(mid)->shaderId = 5;
    LayerOf(deep)->shaderId = 7;
    ASSERT_NE(LayerOf(mid), LayerOf(deep));
    Trail().clear();
    world.Step(1);
    // Only obj_mid has Draw Begin (72) and the rest; both objects have Draw (0).
    auto single = [](const char* name) { return std::string("S5 ") + name + " S-1 "; };
    std::string expected = single("pre") + single("begin") + "S7 deep S-1 S5 mid S-1 " + single("end") +
                           single("post") + single("guibegin") + single("gui") + "S5 guiendS-1 ";
    EXPECT_EQ(Trail(), expected);

    world.Create(0, 0, "obj_mid");  // two instances have the events: the walk visits every layer
    Trail().clear();
    world.Step(1);
    auto walk = [](const char* name) { return std::string("S7 S-1 S5 ") + name + " " + name + " S-1 "; };
    expected = walk("pre") + walk("begin") + "S7 deep S-1 S5 mid mid S-1 " + walk("end") + walk("post") +
               walk("guibegin") + walk("gui") + "S7 S-1 S5 guiendguiendS-1 ";
    EXPECT_EQ(Trail(), expected);
}

// A pass over several performers without layer scripts passes over a visible layer that holds
// none of them and has no effect or shader: the next layer's effect still begins at the depth
// that layer sets.
TEST_F(LayerPassWorld, ALayerWithNothingToDoLeavesTheDepthItSetsForWhatRunsNext) {
    CInstance* mid = world.Create(0, 0, "obj_mid");
    world.Create(0, 0, "obj_mid");
    CRoom* room = Run_GetCurrentRoom();
    ASSERT_NE(Layer_Create(room, 50, "gap"), nullptr);  // walked just before mid's layer
    RValue_SetReal(&LayerOf(mid)->effect, 1);
    static std::vector<float> depths;
    depths.clear();
    m_callLayerMethod.Replace([](const RValue*, const char* method, int32_t) {
        if (std::string(method) == "layer_begin") depths.push_back(Layer_GetCurrentDepth());
    });
    world.Step(1);
    // Pre-Draw sets no depth; the Draw pass sets each layer's own before its begin.
    ASSERT_EQ(depths.size(), 8u);
    const float expected[] = {50, 0, 50, 50, 50, 50, 50};
    for (size_t pass = 1; pass < depths.size(); ++pass) EXPECT_EQ(depths[pass], expected[pass - 1]) << pass;
}

}  // namespace

// ---- The application surface, views into surfaces, the GUI layer and the cursor -------------
// On the recording device: what the draw sets up is read back from inside the events.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Code_Error.h"
#include "DeviceDraws.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/WindowModeM.h"
#include "Graphics_RoomDraw.h"
#include "Graphics_Surface.h"
#include "Matrix.h"
#include "RecordingDevice.h"
#include "Room_Class.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Step.h"
#include "Room_Main.h"
#include "Win32_Mapping.h"

namespace {

struct Seen {
    int32_t drawTarget = -2, guiTarget = -2;
    int32_t viewports[8][4] = {};
    int32_t targets[8] = {};
    int32_t draws = 0;
    Matrix guiProjection{}, guiView{};
    int32_t leaveTargetSet = -1;  // a Draw event sets this surface and never resets it
};
Seen& Saw() {
    static Seen seen;
    return seen;
}

}  // namespace

TXL_EVENT(obj_probe, Draw_0) {
    Seen& s = Saw();
    s.drawTarget = Surface_GetTarget();
    if (s.draws < 8) {
        Graphics_GetViewport(&s.viewports[s.draws][0], &s.viewports[s.draws][1], &s.viewports[s.draws][2],
                             &s.viewports[s.draws][3]);
        s.targets[s.draws] = Surface_GetTarget();
    }
    ++s.draws;
    if (s.leaveTargetSet >= 0) Surface_SetTarget(s.leaveTargetSet);
}
TXL_EVENT(obj_probe, Draw_64) {
    Seen& s = Saw();
    s.guiTarget = Surface_GetTarget();
    Graphics_GetMatrix(MATRIX_PROJECTION, s.guiProjection);
    Graphics_GetMatrix(MATRIX_VIEW, s.guiView);
}

namespace {

txl::Builtin kSurfaceEnable{"application_surface_enable"}, kSurfaceResize{"surface_resize"},
    kGuiSize{"display_set_gui_size"}, kSurfaceWidth{"surface_get_width"};
txl::VariableName kAppSurface{"application_surface"};

class AppSurfaceWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Saw() = Seen{};
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(world.Boot()) << world.Log();
        probe = world.Create(0, 0, "obj_probe");
        windowW = GR_D3D_BackBufferWidth();
        windowH = GR_D3D_BackBufferHeight();
    }
    void TearDown() override {
        g_GraphicsBackend = HostBackend::Auto;
        Mapping_World().keepAspect = false;
        Display_Settings() = DisplaySettings{};
        g_RunCommand.cursorSprite = -1;
    }
    int32_t AppSurface() const { return Surface_GetApplicationSurface(); }
    int Creates(int32_t w, int32_t h) const {
        const std::string prefix = "CreateTexture2D(" + std::to_string(w) + ", " + std::to_string(h) + ",";
        int n = 0;
        for (const std::string& call : RecordingDevice_Log(GR_D3D_Device)->calls) n += call.rfind(prefix, 0) == 0;
        return n;
    }
    const KeptDeviceDraws keepDraws;  // before the world: its device keeps what it draws
    TestWorld world{{WorldObject{"obj_probe"}}};
    CInstance* probe = nullptr;
    int32_t windowW = 0, windowH = 0;
};

TEST_F(AppSurfaceWorld, MadeAtTheGameSizeOnTheFirstFrameAndTheTargetOfTheRoom) {
    ASSERT_NE(RecordingDevice_Log(GR_D3D_Device), nullptr);
    world.Step(1);
    const int32_t id = AppSurface();
    ASSERT_TRUE(Surface_Exists(id));
    EXPECT_EQ(Surface_GetWidth(id), 1024);  // the writer's default window size
    EXPECT_EQ(Surface_GetHeight(id), 576);
    EXPECT_EQ(Saw().drawTarget, id);
    EXPECT_EQ(Saw().guiTarget, -1);  // the GUI draws on the window
    // Kept from frame to frame, and scripts read it.
    RecordingDevice_Log(GR_D3D_Device)->enabled = true;  // the call log is kept only when asked
    RecordingDevice_Log(GR_D3D_Device)->calls.clear();
    world.Step(3);
    EXPECT_EQ(AppSurface(), id);
    EXPECT_EQ(Creates(1024, 576), 0);
    EXPECT_EQ(kSurfaceWidth(txl::BuiltinGlobal(kAppSurface)).Real(), 1024);
}

TEST_F(AppSurfaceWorld, FreedWhenDisabledAndRemadeAtTheRememberedSize) {
    world.Step(1);
    kSurfaceResize({txl::BuiltinGlobal(kAppSurface), 320, 240});
    world.Step(1);
    const int32_t id = AppSurface();
    EXPECT_EQ(Surface_GetWidth(id), 320);  // the pending resize is taken at the next frame
    EXPECT_EQ(Surface_GetHeight(id), 240);
    kSurfaceEnable({0});
    world.Step(1);
    EXPECT_FALSE(Surface_Exists(id));
    EXPECT_EQ(AppSurface(), kNoApplicationSurface);
    EXPECT_EQ(Saw().drawTarget, -1);  // the room went straight to the window
    kSurfaceEnable({1});
    world.Step(1);
    ASSERT_TRUE(Surface_Exists(AppSurface()));
    EXPECT_EQ(Surface_GetWidth(AppSurface()), 320);
    EXPECT_EQ(Surface_GetHeight(AppSurface()), 240);
}

// A surface narrower than the window keeps its aspect: bars left and right, and the GUI layer
// covers the drawn columns only.
TEST_F(AppSurfaceWorld, KeepAspectLetterboxesTheSurfaceAndTheGui) {
    Mapping_World().keepAspect = true;
    world.Step(1);
    kSurfaceResize({txl::BuiltinGlobal(kAppSurface), windowH / 2, windowH});
    world.Step(1);
    const float drawnW = float(windowH) / 2, left = (float(windowW) - drawnW) / 2;
    EXPECT_FLOAT_EQ(Mapping_World().drawScaleX, 1.0f);
    EXPECT_FLOAT_EQ(Mapping_World().drawScaleY, 1.0f);
    int32_t l, t, r, b;
    Window_GetDrawArea(&l, &t, &r, &b);
    EXPECT_EQ(l, int32_t(left));
    EXPECT_EQ(r, int32_t(left + drawnW));
    float gx, gy;
    Window_ToGUI(left, 0, &gx, &gy);
    EXPECT_NEAR(gx, 0, 1e-3);
    EXPECT_NEAR(gy, 0, 1e-3);
    Window_ToGUI(left + drawnW, float(windowH), &gx, &gy);
    EXPECT_NEAR(gx, drawnW, 1e-3);
    EXPECT_NEAR(gy, windowH, 1e-3);
}

TEST_F(AppSurfaceWorld, TheGuiDrawsWithItsProjectionAndScale) {
    kGuiSize({windowW / 2, windowH / 4});
    world.Step(1);
    Matrix projection;
    Matrix_BuildOrthographic(projection, float(windowW), -float(windowH), 1.0f, 32000.0f);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(Saw().guiProjection.m[i], projection.m[i]) << i;
    EXPECT_FLOAT_EQ(Saw().guiView.m[0], 2.0f);
    EXPECT_FLOAT_EQ(Saw().guiView.m[5], 4.0f);
    EXPECT_FLOAT_EQ(Saw().guiView.m[12], -float(windowW) / 2);
    EXPECT_FLOAT_EQ(Saw().guiView.m[13], -float(windowH) / 2);
    EXPECT_FLOAT_EQ(Saw().guiView.m[14], 16000.0f);
}

// View 0 draws into its surface; view 1 into its port of the application surface, scaled by the
// surface over the union of the ports.
TEST_F(AppSurfaceWorld, ViewsDrawIntoTheirSurfaceOrTheirScaledPort) {
    world.Step(1);
    const int32_t own = Surface_Create(64, 32, -1, kSurfaceFormatRGBA8);
    ASSERT_GE(own, 0);
    CRoom* room = Run_GetCurrentRoom();
    room->enableViews = true;
    room->views[0] = RoomView{};
    room->views[0].visible = true;
    room->views[0].surface = own;
    room->views[1] = RoomView{};
    room->views[1].visible = true;
    room->views[1].portX = 256, room->views[1].portY = 144;
    room->views[1].portW = 256, room->views[1].portH = 144;
    Saw().draws = 0;
    world.Step(1);
    ASSERT_EQ(Saw().draws, 2);
    EXPECT_EQ(Saw().targets[0], own);
    const int32_t surfaceView[4] = {0, 0, 64, 32};
    EXPECT_TRUE(std::equal(surfaceView, surfaceView + 4, Saw().viewports[0]));
    EXPECT_EQ(Saw().targets[1], AppSurface());
    // Union of the ports: (0, 0) to (640, 480) from view 0's default port; surface 1024 x 576.
    const float sx = 1024.0f / 640.0f, sy = 576.0f / 480.0f;
    const int32_t port[4] = {int32_t(256 * sx), int32_t(144 * sy), int32_t(256 * sx), int32_t(144 * sy)};
    EXPECT_TRUE(std::equal(port, port + 4, Saw().viewports[1]))
        << Saw().viewports[1][0] << " " << Saw().viewports[1][1] << " " << Saw().viewports[1][2] << " "
        << Saw().viewports[1][3];
    // A view surface that is gone: the view draws into its port instead.
    Surface_Free(own, false);
    Saw().draws = 0;
    world.Step(1);
    ASSERT_EQ(Saw().draws, 2);
    EXPECT_EQ(Saw().targets[0], AppSurface());
}

// A cursor sprite of four 5 x 7 frames side by side on a page of its own, its origin at (2, 3).
int32_t AddCursorSprite() {
    std::vector<uint8_t> rgba(size_t(5 * 4) * 7 * 4, 0xFF);
    const int32_t sprite = AddPageSprite("spr_cursor", GR_Texture_CreateFromPixels(rgba.data(), 5 * 4, 7), 0, 5, 7, 4);
    Sprite_Get(sprite)->m_originX = 2;
    Sprite_Get(sprite)->m_originY = 3;
    return sprite;
}

// The cursor is the room draw's last draw, on the window over the GUI: the sprite's frame of the
// step's count at the mouse (0, 0), unscaled, in white.
TEST_F(AppSurfaceWorld, TheCursorSpriteIsDrawnAtTheMouseOverEverything) {
    const int32_t cursor = AddCursorSprite();
    auto isCursor = [](const DeviceDraw& d) {
        return d.vertices == 6 && d.given[0] == -2 && d.given[1] == -3 && d.given[2] == 3 && d.given[3] == 4;
    };
    TakeDeviceDraws();
    world.Step(1);
    std::vector<DeviceDraw> drawn = TakeDeviceDraws();
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), isCursor)) << "no cursor sprite set";
    g_RunCommand.cursorSprite = cursor;
    world.Step(1);
    drawn = TakeDeviceDraws();
    ASSERT_EQ(std::count_if(drawn.begin(), drawn.end(), isCursor), 1);
    const auto at = std::find_if(drawn.begin(), drawn.end(), isCursor);
    // After it only the screen target's copy onto the back buffer, over the whole of it.
    for (auto after = at + 1; after != drawn.end(); ++after)
        EXPECT_TRUE(after->given[0] == -1 && after->given[1] == -1 && after->given[2] == 1 && after->given[3] == 1)
            << "drawn after the cursor: " << after->given[0] << " " << after->given[1] << " " << after->given[2] << " "
            << after->given[3];
    const DeviceDraw& last = *at;
    // Its frame: the step's count before it was counted on after the draw, of four.
    const int64_t frame = (g_RunStep.stepCounter - 1) % 4;
    EXPECT_FLOAT_EQ(last.uLeft * 20, float(frame * 5));
    EXPECT_EQ(last.colour, 0xFFFFFFFFu);
    EXPECT_EQ(last.world.m[0], 1);
    EXPECT_EQ(last.world.m[12], 0);
    EXPECT_FALSE(g_SurfaceCullingBypass);
}

// A Draw event that leaves a target set: reported after Post-Draw, and no GUI that frame.
TEST_F(AppSurfaceWorld, AnUnbalancedSurfaceStackIsReportedAndTheGuiLeftOut) {
    world.Step(1);
    const int32_t own = Surface_Create(16, 16, -1, kSurfaceFormatRGBA8);
    Saw().leaveTargetSet = own;
    Saw().guiTarget = -2;
    // The report would end the test program: trapped, it only raises the pending flag.
    g_ErrorsTrapped = true;
    g_ErrorPending = false;
    world.Step(1);
    g_ErrorsTrapped = false;
    EXPECT_TRUE(g_ErrorPending);
    g_ErrorPending = false;
    EXPECT_EQ(Saw().guiTarget, -2);
    EXPECT_EQ(Surface_StackDepth(), 0);
}

// Clears and taking the application surface off the stack add to the frame's clear time (a
// clock that moves 5 per reading: each timed piece of work counts 5); the frame timing takes
// the total once per frame.
TEST_F(AppSurfaceWorld, TheDrawAddsItsClearsToTheFramesClearTime) {
    static int64_t now = 0;
    const NeedObserver<RoomDraw_Hooks, &RoomDrawHooks::clock> clockObserver{[] { return now += 5; }};
    CRoom* room = Run_GetCurrentRoom();
    struct Case {
        bool surface, clearDisplay, showColour;
        int64_t timed;  // pieces of work timed
    };
    const Case cases[] = {
        {false, false, false, 0},
        {true, false, false, 1},   // the application surface off the stack
        {true, false, true, 2},    // + the room pass's colour clear
        {true, true, false, 3},    // + the deferred window clear
        {false, true, true, 2},    // the window clear at once + the room pass's clear
    };
    for (const Case& c : cases) {
        kSurfaceEnable({c.surface ? 1 : 0});
        room->clearDisplayBuffer = c.clearDisplay;
        room->showBackgroundColour = c.showColour;
        world.Step(1);
        EXPECT_EQ(g_RunTiming.lastClearTime, 5 * c.timed) << c.surface << c.clearDisplay << c.showColour;
        EXPECT_EQ(RoomDraw_TakeClearTime(), 0);  // taken by the frame
    }
}

// The application surface is drawn with no shader; the one set before is set again afterwards.
TEST_F(AppSurfaceWorld, TheApplicationSurfaceIsDrawnWithoutTheCurrentShader) {
    static std::vector<int32_t> calls;
    static int32_t current = -1;
    const NeedObserver<RoomDraw_Hooks, &RoomDrawHooks::setShader> setShaderObserver{[](int32_t shader) { calls.push_back(shader); }};
    const NeedFault<RoomDraw_Hooks, &RoomDrawHooks::currentShader> currentShaderFault{[] { return current; }};
    for (int32_t shader : {3, -1}) {
        current = shader;
        calls.clear();
        world.Step(1);
        const std::vector<int32_t> expected = shader == -1 ? std::vector<int32_t>{} : std::vector<int32_t>{-1, shader};
        EXPECT_EQ(calls, expected);
    }
}

// The window asks for the size of the visible views' ports (views off: the room), at least 8,
// within the monitor; nothing when that is the recorded size.
TEST_F(AppSurfaceWorld, TheWindowIsFittedToTheViewsWithinTheMonitor) {
    world.Step(1);
    int32_t monitor[4] = {};
    ASSERT_TRUE(GR_WindowModeHost().monitorRect(monitor));
    ASSERT_EQ(Mapping_World().recordWidth, 1024);
    ASSERT_EQ(Mapping_World().recordHeight, 576);
    CRoom* room = Run_GetCurrentRoom();
    const int32_t savedW = room->width, savedH = room->height;
    auto port = [](int32_t x, int32_t y, int32_t w, int32_t h, bool visible) {
        RoomView v{};
        v.portX = x, v.portY = y, v.portW = w, v.portH = h, v.visible = visible;
        return v;
    };
    struct Case {
        const char* what;
        int32_t roomW, roomH;
        bool views;
        std::vector<RoomView> ports;
        int32_t wantW, wantH;  // -1: no request
    };
    const Case cases[] = {
        {"views off: the room", 640, 480, false, {port(0, 0, 5000, 5000, true)}, 640, 480},
        {"the union of the visible ports", 100, 100, true,
         {port(0, 0, 300, 200, true), port(300, 0, 340, 100, true), port(0, 0, 5000, 5000, false)}, 640, 200},
        {"at least 8", 100, 100, true, {port(0, 0, 4, 2, true)}, 8, 8},
        {"no visible view: the room", 800, 600, true, {port(0, 0, 300, 200, false)}, 800, 600},
        {"a far port stays within 32 bits", 100, 100, true, {port(INT32_MAX, 0, INT32_MAX, 64, true)}, monitor[2], 64},
        {"wider than the monitor", monitor[2] + 100, 480, false, {}, monitor[2], 480},
        {"the recorded size", 1024, 576, false, {}, -1, -1},
    };
    for (const Case& c : cases) {
        room->width = c.roomW;
        room->height = c.roomH;
        room->enableViews = c.views;
        for (RoomView& v : room->views) v = RoomView{};
        for (size_t i = 0; i < c.ports.size(); ++i) room->views[i] = c.ports[i];
        GR_WindowMode().pendingWidth = GR_WindowMode().pendingHeight = -1;
        Room_FitWindowToViews(room);
        EXPECT_EQ(GR_WindowMode().pendingWidth, c.wantW) << c.what;
        EXPECT_EQ(GR_WindowMode().pendingHeight, c.wantH) << c.what;
    }
    room->width = savedW;
    room->height = savedH;
    room->enableViews = false;
    for (RoomView& v : room->views) v = RoomView{};
}

// The header's keep-aspect option (0x10) is the draw's keep-aspect setting.
TEST(RoomDrawOptions, KeepAspectComesFromTheHeaderOption) {
    for (uint32_t flags : {0x20u | 0x40u, 0x10u | 0x20u | 0x40u}) {
        TestWorld world{{WorldObject{"obj_probe"}}};
        world.UseOptionFlags(flags);
        ASSERT_TRUE(world.Boot()) << world.Log();
        EXPECT_EQ(Mapping_World().keepAspect, (flags & 0x10u) != 0) << flags;
    }
    Mapping_World().keepAspect = false;
}

}  // namespace
