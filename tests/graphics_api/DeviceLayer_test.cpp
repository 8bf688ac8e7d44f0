// The device layer on the recording device: batching, state objects, constant buffers, input
// layouts, device loss, view bounds and clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureConsole.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/ShaderM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/TexturesM.h"
#include "DirectX11/VertexBuilderM.h"
#include "Graphics_View.h"
#include "RecordingDevice.h"
#include "RenderStateManager.h"
#include "ReplacedNeed.h"
#include "VertexFormat.h"
#include "WindowModeStandIns.h"

namespace {

// One vertex of a VF_TEXTURED batch: six 4-byte fields, 24 bytes with no padding. The tests write
// through it straight into the staging area, so its order and size must match that format's
// layout.
struct SpriteVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

// Runs each test inside an open frame on a recording device. A test submits vertices or state
// through the device layer, flushes, then compares the calls the device logged, so nothing is
// really drawn.
class DeviceLayerTest : public ::testing::Test {
protected:
    // The faults and the call logging are set before GR_D3D_Init because the device takes them as
    // it is created. The call log is emptied last, so a test starts with an open frame and a log
    // without the set-up's own calls.
    void SetUp() override {
        RecordingDevice_NextFaults() = {};
        RecordingDevice_NextFaults().logCalls = true;
        g_GraphicsBackend = HostBackend::Recording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
        ASSERT_NE(GR_D3D_Device, nullptr);
        log = RecordingDevice_Log(GR_D3D_Device);
        ASSERT_NE(log, nullptr);
        const uint8_t white[4] = {255, 255, 255, 255};
        pageA = GR_Texture_CreateRGBA(white, 1, 1);
        pageB = GR_Texture_CreateRGBA(white, 1, 1);
        ASSERT_TRUE(pageA && pageB);
        // Installed after the device has started, so boxes shown during start-up are not
        // collected. The lambda captures nothing and therefore writes to the static s_boxes, which
        // must be cleared because it outlives a test.
        m_messageBox.Replace([](const char* text) { s_boxes.emplace_back(text); });
        s_boxes.clear();
        Start_Frame();
        // A warm batch: the staging area has grown as it does over the first frames.
        ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_TEXTURED, 16384), nullptr);
        // Drawing the warm batch and closing its frame also leaves one vertex buffer in the ring
        // that is no longer busy. Tests that count buffers or growth start from that state.
        VertexBuilder::Flush();
        End_Frame(false);
        Start_Frame();
        log->calls.clear();
    }
    // Closes the frame the test left open, then frees the pages while the device still exists. A
    // test that has already freed them sets the pointers to null, so the free must accept null.
    // The backend and the faults are global and are put back for the next test.
    void TearDown() override {
        End_Frame(false);
        GR_Texture_Free(pageA);
        GR_Texture_Free(pageB);
        GR_D3D_Shutdown();
        VertexFormat_FreeAll();
        StandIn_FillWindowModeHost();
        g_GraphicsBackend = HostBackend::Auto;
        RecordingDevice_NextFaults() = {};
    }
    // Adds six vertices to the open batch without flushing, so a draw shows in the log only after
    // a flush or a batch break. The ASSERT returns from this helper alone; the calling test goes
    // on after a failure.
    void Sprite(GRTexture* page) {
        auto* v = static_cast<SpriteVertex*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, page, VF_TEXTURED, 6));
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 6; ++i) v[i] = {0, 0, 0xFFFFFFFFu, float(i), float(i), 0};
    }
    // Compares from the start of the logged text, so a short prefix covers a family: "Create"
    // counts buffers, textures, layouts and state objects together, while "CreateBlendState"
    // counts one kind.
    size_t Count(const std::string& prefix) const {
        return std::count_if(log->calls.begin(), log->calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // Keeps the draws in the order they were made. The two numbers in an entry are the vertex
    // count and the first vertex, so "Draw(12, 0)" is two sprites of six vertices in one batch.
    std::vector<std::string> Draws() const {
        std::vector<std::string> out;
        for (const std::string& c : log->calls)
            if (c.rfind("Draw(", 0) == 0) out.push_back(c);
        return out;
    }

    // Borrowed from the current device. When the device is recreated the pointer must be fetched
    // again before it is used.
    RecordingLog* log = nullptr;
    GRTexture* pageA = nullptr;
    GRTexture* pageB = nullptr;
    ConsoleCapture console;
    static std::vector<std::string> s_boxes;
    NeedObserver<GR_WindowModeHost, &WindowModeHost::messageBox> m_messageBox;
};
std::vector<std::string> DeviceLayerTest::s_boxes;

TEST_F(DeviceLayerTest, SpritesOfOnePageAreOneDrawAnotherPageBetweenMakesThree) {
    Sprite(pageA);
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Draw(12, 0)"});

    log->calls.clear();
    // The two batches of pageA are not joined across the one of pageB, because that would change
    // which sprite lies on top. Hence three draws rather than two.
    Sprite(pageA);
    Sprite(pageB);
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws().size(), 3u);
}

// A texture freed between draws (a sprite deleted in a step, a page flushed) while the open batch
// still draws with it: the batch is drawn as the texture goes, never later with a freed one.
TEST_F(DeviceLayerTest, ATextureFreedWhileItsBatchIsOpenIsDrawnFirst) {
    const uint8_t white[4] = {255, 255, 255, 255};
    GRTexture* sprite = GR_Texture_CreateRGBA(white, 1, 1);
    ASSERT_NE(sprite, nullptr);
    Sprite(pageA);
    Sprite(sprite);
    // The batch of pageA was already drawn when the second texture came in, and this call draws
    // the open one. Both draws are logged before the flush below, which then has nothing left to
    // add.
    GR_Texture_Free(sprite);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw(6, 0)", "Draw(6, 0)"}));
    VertexBuilder::Flush();
    EXPECT_EQ(Draws().size(), 2u);

    // Another texture's open batch stays open and goes on growing.
    GRTexture* other = GR_Texture_CreateRGBA(white, 1, 1);
    ASSERT_NE(other, nullptr);
    Sprite(pageA);
    GR_Texture_Free(other);
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw(6, 0)", "Draw(6, 0)", "Draw(12, 0)"}));
}

TEST_F(DeviceLayerTest, StripsAndPendingStateChangesStartNewBatches) {
    // Two strips cannot share a draw: the last vertices of the first would form triangles with the
    // first vertices of the second. Two requests of 4 therefore give two draws of 4, not one of 8.
    for (int i = 0; i < 2; ++i) ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLESTRIP, pageA, VF_TEXTURED, 4), nullptr);
    Sprite(pageA);
    // The two sprites around this line share page, format and primitive type. Without the pending
    // change they would be a single draw of 12; joined, the first would be drawn with the blend
    // meant for the second.
    g_RenderStateManager.SetState(RS_SrcBlend, BLEND_ONE);  // pending until the next flush
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws(), (std::vector<std::string>{"Draw(4, 0)", "Draw(4, 0)", "Draw(6, 0)", "Draw(6, 0)"}));
}

TEST_F(DeviceLayerTest, FansAreUnfoldedIntoTriangleLists) {
    struct Case {
        int32_t vertices;
        std::vector<std::string> draws;
    };
    // A fan of n vertices holds n - 2 triangles, so its list has 3 * (n - 2) vertices: 5 gives 9
    // and 3 gives 3. With 2 or 1 there is no triangle and no draw, though the request itself still
    // succeeds.
    const Case cases[] = {{5, {"Draw(9, 0)"}}, {3, {"Draw(3, 0)"}}, {2, {}}, {1, {}}};
    for (const Case& c : cases) {
        log->calls.clear();
        ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLEFAN, nullptr, VF_COLOUR, c.vertices), nullptr);
        VertexBuilder::Flush();
        EXPECT_EQ(Draws(), c.draws) << c.vertices;
        if (!c.draws.empty()) {
            // Topology 4 is Direct3D's triangle list; Direct3D 11 has no fan topology, which is
            // why the fan has to be unfolded.
            EXPECT_EQ(Count("IASetPrimitiveTopology(4)"), 1u) << c.vertices;
        }
    }
}

TEST_F(DeviceLayerTest, ALargeRequestIsGrantedInOnePiece) {
    void* p = VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_TEXTURED, 20000);
    ASSERT_NE(p, nullptr);
    // Writes the whole granted span, 20000 * 24 = 480000 bytes. That fits the 524288 bytes of
    // staging already there, so the size must not have changed.
    std::memset(p, 0, 20000 * 24);
    EXPECT_EQ(VertexBuilder::StagingBytes(), 524288);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Draw(20000, 0)"});
    ASSERT_EQ(VertexBuilder::RingSize(), 1);
    // The 480000 bytes go into one buffer of 589824, which is room for 16384 vertices of 36 bytes.
    // The ring therefore stays at a single buffer.
    EXPECT_EQ(VertexBuilder::RingBufferBytes(0), 589824u);
}

// The staging area the set-up grew for 24-byte vertices holds fewer of 36 bytes than it counted:
// a batch of those that outgrows it grows it, keeping the vertices it holds, and is one draw.
TEST_F(DeviceLayerTest, ABatchOfWiderVerticesGrowsTheStagingItOutgrows) {
    ASSERT_EQ(VertexBuilder::StagingBytes(), 524288);
    // The numbers straddle the limit: 12000 * 36 = 432000 bytes fit in 524288, while 15000 * 36 =
    // 540000 do not. Counted in vertices, the same area holds 21845 of 24 bytes but 14563 of 36.
    constexpr int32_t kFirst = 12000, kMore = 3000, kStride = 36;
    auto* first = static_cast<uint8_t*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_NORMAL, kFirst));
    ASSERT_NE(first, nullptr);
    // A recognisable byte pattern, so that the check further down can tell whether the first
    // vertices survived the growth.
    std::memset(first, 0x5A, size_t(kFirst) * kStride);
    EXPECT_EQ(VertexBuilder::StagingBytes(), 524288);  // it had room for these
    auto* more = static_cast<uint8_t*>(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_NORMAL, kMore));
    ASSERT_NE(more, nullptr);
    EXPECT_GE(VertexBuilder::StagingBytes(), (kFirst + kMore) * kStride);
    std::memset(more, 0, size_t(kMore) * kStride);
    // Growing may move the staging area, so `first` must not be read any more. The earlier
    // vertices lie directly before the new ones and are found by counting back from `more`.
    const uint8_t* start = more - size_t(kFirst) * kStride;
    const uint8_t* end = more;
    EXPECT_TRUE(std::all_of(start, end, [](uint8_t b) { return b == 0x5A; }));
    VertexBuilder::Flush();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Draw(15000, 0)"});
}

TEST_F(DeviceLayerTest, ImpossibleRequestsAreRefused) {
    EXPECT_EQ(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_TEXTURED, 0), nullptr);
    EXPECT_EQ(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_TEXTURED, -5), nullptr);
    // 2147483647 vertices of 36 bytes are about 77 billion bytes, far beyond a 32-bit size. The
    // product has to be tested without wrapping, or a small area would be granted for a huge
    // request.
    EXPECT_EQ(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_NORMAL, 0x7FFFFFFF), nullptr);
    // A refused request must leave no open batch behind, so this flush draws nothing.
    VertexBuilder::Flush();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(DeviceLayerTest, BuffersAreReusedInTheNextFrameAndTheRingGrowsOnlyWhenAllAreBusy) {
    for (int i = 0; i < 2; ++i) {
        // 16384 * 36 = 589824 bytes, as much as one ring buffer holds. The second round cannot
        // share the first round's buffer and has to take another.
        ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_NORMAL, 16384), nullptr);
        VertexBuilder::Flush();
    }
    EXPECT_EQ(VertexBuilder::RingSize(), 2);  // the first buffer is busy in this frame
    End_Frame(false);
    Start_Frame();
    // Emptied after the frame change, so that a buffer made for the batch below would be the one
    // CreateBuffer in the log.
    log->calls.clear();
    ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, pageA, VF_NORMAL, 16384), nullptr);
    VertexBuilder::Flush();
    EXPECT_EQ(VertexBuilder::RingSize(), 2);
    EXPECT_EQ(Count("CreateBuffer"), 0u);
}

TEST_F(DeviceLayerTest, StateObjectsAreRebuiltOnlyWhenDirty) {
    Sprite(pageA);
    VertexBuilder::Flush();
    log->calls.clear();
    // Several blend changes before one draw: one blend object; nothing else rebuilt.
    GR_D3D_SetRenderState(RS_SrcBlend, BLEND_ONE);
    GR_D3D_SetRenderState(RS_DestBlend, BLEND_ZERO);
    GR_D3D_SetRenderState(RS_BlendEnable, 1);
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Count("CreateBlendState"), 1u);
    EXPECT_EQ(Count("CreateRasterizerState") + Count("CreateDepthStencilState") + Count("CreateSamplerState"), 0u);
    log->calls.clear();
    Sprite(pageA);
    VertexBuilder::Flush();
    // With nothing changed, a draw makes no object and uploads no constants; uploading them anyway
    // would cost an UpdateSubresource per batch.
    EXPECT_EQ(Count("Create"), 0u);
    EXPECT_EQ(Count("UpdateSubresource"), 0u);
}

TEST_F(DeviceLayerTest, SettingsMetAgainBindTheObjectMadeForThem) {
    // A frame's two blends in turn: each made at most once, bound at every change.
    const auto drawWithDestBlend = [&](int turn) {
        // Even turns use the inverse source alpha and odd turns use one, so consecutive turns
        // differ and each has to change the bound object.
        GR_D3D_SetRenderState(RS_DestBlend, turn % 2 ? BLEND_ONE : BLEND_INVSRCALPHA);
        Sprite(pageA);
        VertexBuilder::Flush();
    };
    drawWithDestBlend(0);
    drawWithDestBlend(1);
    // An upper bound, not an exact count: an earlier draw may already have made the object for one
    // of the two settings.
    EXPECT_LE(Count("CreateBlendState"), 2u);
    log->calls.clear();
    // Turn 0 follows the odd turn above, so all six turns are changes. Six binds and no creation
    // show that the objects come from the cache.
    for (int turn = 0; turn < 6; ++turn) drawWithDestBlend(turn);
    EXPECT_EQ(Count("CreateBlendState"), 0u);
    EXPECT_EQ(Count("OMSetBlendState"), 6u);
    // More settings than are kept: each new one is made; the bound one is never the one dropped
    // (binding a freed object shows in the sanitizer build).
    log->calls.clear();
    for (uint32_t mask = 1; mask <= 40; ++mask) {
        GR_D3D_SetRenderState(RS_StencilMask, mask);
        Sprite(pageA);
        VertexBuilder::Flush();
    }
    EXPECT_EQ(Count("CreateDepthStencilState"), 40u);
    log->calls.clear();
    // Mask 40 is bound and 39 was bound just before it. It must still be kept after all the
    // replacements, so returning to it costs one bind and no creation.
    GR_D3D_SetRenderState(RS_StencilMask, 39);
    Sprite(pageA);
    VertexBuilder::Flush();
    EXPECT_EQ(Count("Create"), 0u);
    EXPECT_EQ(Count("OMSetDepthStencilState"), 1u);
}

// Each setting a state object is made from, changed alone, makes an object for the new value; a
// draw after no change binds the object bound before, and the first value met again binds the
// object made for it.
TEST_F(DeviceLayerTest, EachSettingOfAStateObjectChangedAloneMakesItsOwnObject) {
    // The state setters take 32-bit words. Level limits and the level bias are floats, handed over
    // as their bit patterns and not converted to integers.
    auto floatWord = [](float f) { return std::bit_cast<uint32_t>(f); };
    // One row of the table. `sampler` chooses which setter gets `id`, `made` is the creation call
    // expected for the change, and `first` and `second` must differ or no new object would be due.
    struct Setting {
        const char* name;
        bool sampler;
        int id;
        uint32_t first, second;
        const char* made;
    } const settings[] = {
        {"blend enable", false, RS_BlendEnable, 0, 1, "CreateBlendState"},
        {"source blend", false, RS_SrcBlend, BLEND_ONE, BLEND_SRCCOLOR, "CreateBlendState"},
        {"destination blend", false, RS_DestBlend, BLEND_ZERO, BLEND_ONE, "CreateBlendState"},
        {"source alpha blend", false, RS_SrcBlendAlpha, BLEND_ONE, BLEND_DESTALPHA, "CreateBlendState"},
        {"destination alpha blend", false, RS_DestBlendAlpha, BLEND_ZERO, BLEND_DESTALPHA, "CreateBlendState"},
        {"colour write", false, RS_ColorWriteEnable, 15, 7, "CreateBlendState"},
        {"depth test", false, RS_ZTestEnable, 0, 1, "CreateDepthStencilState"},
        {"depth write", false, RS_ZWriteEnable, 0, 1, "CreateDepthStencilState"},
        {"depth function", false, RS_ZFunc, CMP_LESS, CMP_GREATER, "CreateDepthStencilState"},
        {"stencil enable", false, RS_StencilEnable, 0, 1, "CreateDepthStencilState"},
        {"stencil fail", false, RS_StencilFail, STENCILOP_KEEP, STENCILOP_ZERO, "CreateDepthStencilState"},
        {"stencil depth fail", false, RS_StencilZFail, STENCILOP_KEEP, STENCILOP_ZERO, "CreateDepthStencilState"},
        {"stencil pass", false, RS_StencilPass, STENCILOP_KEEP, STENCILOP_ZERO, "CreateDepthStencilState"},
        {"stencil function", false, RS_StencilFunc, CMP_ALWAYS, CMP_EQUAL, "CreateDepthStencilState"},
        {"stencil read mask", false, RS_StencilMask, 0xFF, 0x0F, "CreateDepthStencilState"},
        {"stencil write mask", false, RS_StencilWriteMask, 0xFF, 0x0F, "CreateDepthStencilState"},
        {"fill", false, RS_FillMode, 3, 1, "CreateRasterizerState"},
        {"cull", false, RS_CullMode, 0, 2, "CreateRasterizerState"},
        {"magnification filter", true, 0, 0, 1, "CreateSamplerState"},
        {"minification filter", true, 1, 0, 1, "CreateSamplerState"},
        {"address u", true, 2, 1, 0, "CreateSamplerState"},
        {"address v", true, 3, 1, 0, "CreateSamplerState"},
        {"mip filter", true, 4, 1, 2, "CreateSamplerState"},
        {"minimum level", true, 5, floatWord(0.5f), floatWord(1.5f), "CreateSamplerState"},
        {"maximum level", true, 6, floatWord(8.0f), floatWord(2.5f), "CreateSamplerState"},
        {"level bias", true, 7, floatWord(0.0f), floatWord(0.25f), "CreateSamplerState"},
        {"anisotropy", true, 8, 1, 4, "CreateSamplerState"},
    };
    auto draw = [&] {
        Sprite(pageA);
        VertexBuilder::Flush();
    };
    draw();
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        // Saved before the row changes anything and written back at its end, so one row's values
        // do not carry over into the next.
        const DeviceStateDesc before = g_DeviceStateDesc;
        // Every object made again for the first value; the other stages' samplers keep theirs.
        GR_D3D_ReleaseStateObjects();
        // The released objects have to be made again, but a draw only looks at parts marked dirty.
        // Marking everything makes the next draw rebuild them all.
        g_DeviceStateDirty = ~0u;
        auto drawWith = [&](uint32_t value) {
            log->calls.clear();
            if (s.sampler)
                GR_D3D_SetSamplerState(0, s.id, value);
            else
                GR_D3D_SetRenderState(s.id, value);
            draw();
        };
        // The objects made here are not counted, because drawWith empties the log again before the
        // second value is set. What is then in the log belongs to the one change.
        drawWith(s.first);
        drawWith(s.second);
        EXPECT_EQ(Count(s.made), 1u);
        // Together with the count before it, this shows that the expected object was the only
        // thing made: a change to a sampler, for example, must not rebuild the blend state.
        EXPECT_EQ(Count("Create"), 1u);
        log->calls.clear();
        draw();
        EXPECT_EQ(Count("Create"), 0u);
        // Going back to the first value must find the object made two draws earlier.
        drawWith(s.first);
        EXPECT_EQ(Count("Create"), 0u);
        g_DeviceStateDesc = before;
        // The line above writes the description directly and so bypasses the setters that mark
        // changes. The dirty bits are set by hand, or the next draw would keep objects made for
        // this row's values.
        g_DeviceStateDirty |= 0x3FFE;
    }
}

TEST_F(DeviceLayerTest, ConstantBuffersHaveTheirSizes) {
    // This releases the constant buffers too, so the next draw has to create them and their sizes
    // appear in the log.
    GR_D3D_ReleaseStateObjects();
    g_DeviceStateDirty = ~0u;
    Sprite(pageA);
    VertexBuilder::Flush();
    // Usage 0 is the default usage and bind 0x4 the constant buffer flag. Direct3D 11 wants
    // constant buffer sizes in multiples of 16; 528, for instance, is 33 * 16.
    for (const char* call : {"CreateBuffer(192, usage 0, bind 0x4", "CreateBuffer(16, usage 0, bind 0x4",
                             "CreateBuffer(528, usage 0, bind 0x4", "CreateBuffer(32, usage 0, bind 0x4"})
        EXPECT_EQ(Count(call), 1u) << call;
}

TEST_F(DeviceLayerTest, MaterialBuffersHoldTheFogAndAlphaValues) {
    // Start and end are equal on purpose. The reciprocal of the fog range would be 1 / 0, and the
    // fill has to give 1 in that case.
    const float start = 10.0f, end = 10.0f;
    uint32_t bits;
    // Render states are 32-bit words, so the float's bits are copied; a cast would turn 10.0f into
    // the integer 10.
    std::memcpy(&bits, &start, 4);
    GR_D3D_SetRenderState(RS_FogStart, bits);
    std::memcpy(&bits, &end, 4);
    GR_D3D_SetRenderState(RS_FogEnd, bits);
    GR_D3D_SetRenderState(RS_FogEnable, 1);
    GR_D3D_SetRenderState(RS_FogColor, 0x0000FF);
    // The reference is a byte value that reaches the shader as a fraction: 51 / 255 = 0.2.
    GR_D3D_SetRenderState(RS_AlphaTestRef, 51);
    uint8_t vertex[kVertexMaterialBufferSize], pixel[kPixelMaterialBufferSize];
    GR_D3D_FillVertexMaterial(vertex);
    GR_D3D_FillPixelMaterial(pixel);
    float f[6];
    // Offset 8 of the vertex material holds the fog start, followed by the reciprocal of the
    // range.
    std::memcpy(f, vertex + 8, 8);
    EXPECT_EQ(f[0], 10.0f);
    EXPECT_EQ(f[1], 1.0f);  // equal fog start and end: rcpfogrange 1
    std::memcpy(f, pixel + 4, 12);
    EXPECT_EQ(f[0], 1.0f);  // red is the low byte
    EXPECT_EQ(f[1], 0.0f);
    std::memcpy(&f[3], pixel + 20, 4);
    EXPECT_FLOAT_EQ(f[3], 0.2f);

    g_DeviceLights = {};
    g_DeviceLights.light[1] = {true, true, 1, 2, 3, 50, {1, 1, 1, 1}};
    uint8_t lights[kLightsBufferSize];
    GR_D3D_FillLights(lights);
    float entry[8];
    // The lights buffer has 16 bytes in front, then 256 bytes of directional slots of 32 bytes,
    // which makes 8, and then the point lights. Point light 1 is therefore at 16 + 256 + 32 = 304,
    // and the 50 given above is its fourth float.
    std::memcpy(entry, lights + 16 + 256 + 32, 32);  // point light 1
    EXPECT_EQ(entry[3], 50.0f);
    std::memcpy(entry, lights + 16 + 32, 32);  // its directional slot holds the filler
    EXPECT_EQ(entry[1], 1.0f);
    EXPECT_EQ(entry[3], 1.0f);
}

// The expected numbers are Direct3D 11 enumeration values. Codes outside the range fall back:
// blend 0 and 12 to zero (1), compare 0 to always (8), stencil operation 9 to keep (1).
TEST_F(DeviceLayerTest, ValueMapsFollowTheStateCodes) {
    EXPECT_EQ(GR_D3D_MapBlend(0), 1u);
    EXPECT_EQ(GR_D3D_MapBlend(12), 1u);
    EXPECT_EQ(GR_D3D_MapBlend(5), 5u);
    // Direct3D 11 does not accept colour factors in the alpha blend, so they become the matching
    // alpha factors: source colour (3) turns into source alpha (5), inverse destination colour
    // (10) into inverse destination alpha (8).
    EXPECT_EQ(GR_D3D_MapBlendAlpha(3), 5u);
    EXPECT_EQ(GR_D3D_MapBlendAlpha(10), 8u);
    EXPECT_EQ(GR_D3D_MapCompare(0), 8u);
    EXPECT_EQ(GR_D3D_MapStencilOp(9), 1u);
}

TEST_F(DeviceLayerTest, SamplerChangesAtAnEmptyStageWaitForItsTexture) {
    // Cleared so that the exact comparisons below see only what the calls in this test mark.
    g_DeviceStateDirty = 0;
    GR_D3D_SetSamplerState(3, SS_MagFilter, 1);
    EXPECT_EQ(g_DeviceStateDirty, 0u);
    GR_Texture_Set(3, pageA);
    // Each stage has its own dirty bit, found by shifting the first one by the stage number.
    // Setting the texture marks stage 3 and nothing else.
    EXPECT_EQ(g_DeviceStateDirty, DSO_DIRTY_SAMPLER0 << 3);
    GR_Texture_Set(3, nullptr);
}

TEST_F(DeviceLayerTest, InputLayoutsAreCachedFailuresIncluded) {
    std::string error;
    ASSERT_TRUE(VertexFormat_Begin(0, error));
    ASSERT_TRUE(VertexFormat_AddNamed("vertex_format_add_position_3d", VET_FLOAT3, VU_POSITION, error));
    ASSERT_TRUE(VertexFormat_AddNamed("vertex_format_add_colour", VET_COLOUR, VU_COLOR, error));
    VertexFormat* format = VertexFormat_End(error);
    ASSERT_NE(format, nullptr);
    // Set on the running device's log, so it applies at once. NextFaults would affect only a
    // device created later.
    log->faults.failCall = "CreateInputLayout";
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, format->id, 3), nullptr);
        VertexBuilder::Flush();
    }
    // Two draws but one attempt: the failure is remembered for the format, so the layout is not
    // requested again. Both draws are still dropped, and each reports it on the console.
    EXPECT_EQ(Count("CreateInputLayout"), 1u);
    EXPECT_TRUE(Draws().empty());
    size_t messages = 0;
    // Moving `at` one past a hit lets the next find start behind it, so the loop counts the
    // separate messages and ends at npos.
    for (size_t at = 0; (at = console.Text().find("Draw failed due to invalid input layout\n", at)) != std::string::npos; ++at)
        ++messages;
    EXPECT_EQ(messages, 2u);
}

TEST_F(DeviceLayerTest, AnUnknownCustomFormatIsReportedWithStrideOne) {
    EXPECT_EQ(VertexBuilder_Stride(0x1000123), 1);
    EXPECT_NE(console.Text().find("Invalid vertex format: 0x1000123\n"), std::string::npos);
}

TEST_F(DeviceLayerTest, DeviceLossIsReportedOnce) {
    log->faults.removedReason = static_cast<HRESULT>(0x887A0006u);  // hung
    // The box joins two codes: the result passed in, 0x887a0005, and the reason asked from the
    // device, 0x887a0006. The path is cut down to its last slash and file name.
    GR_D3D_CheckResult(DXGI_ERROR_DEVICE_REMOVED, "GR_D3D_Device->CreateBlendState", "/src/StateManagerM.cpp", 7);
    // Once the loss has been reported, a later failure, even one with another code, adds no second
    // box.
    GR_D3D_CheckResult(E_FAIL, "later", "x.cpp", 8);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0],
              "Win32 function failed: HRESULT: 0x887a0005\n\nCall: GR_D3D_Device->CreateBlendState at line 7 in file "
              "/StateManagerM.cpp\nDevice lost - reason: 0x887a0006\n");
    EXPECT_TRUE(GR_D3D_DeviceLost());
}

TEST_F(DeviceLayerTest, ARemovedReasonOfRemovalGoesToTheConsoleOnly) {
    // Here the reason is the same code as the failed result and tells nothing further, so no box
    // interrupts the player.
    log->faults.removedReason = DXGI_ERROR_DEVICE_REMOVED;
    GR_D3D_CheckResult(DXGI_ERROR_DEVICE_REMOVED, "call", "f.cpp", 1);
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_NE(console.Text().find("\nDevice lost - reason: 0x887a0005\n"), std::string::npos);
}

TEST_F(DeviceLayerTest, APresentThatFindsTheDeviceRemovedRecreatesIt) {
    // The replacement device is created inside End_Frame and takes its settings from here. Without
    // logCalls its log would stay empty and the draw at the end could not be seen.
    RecordingDevice_NextFaults() = {};
    RecordingDevice_NextFaults().logCalls = true;
    log->faults.deviceReset = true;
    End_Frame(true);
    ASSERT_NE(GR_D3D_Device, nullptr);
    EXPECT_TRUE(GR_D3D_DeviceReady());
    // The old log went with the old device, so the pointer is fetched again before anything reads
    // it.
    log = RecordingDevice_Log(GR_D3D_Device);
    ASSERT_FALSE(log->faults.deviceReset);  // a new device
    Start_Frame();
    log->calls.clear();
    GR_Texture_Free(pageA);
    GR_Texture_Free(pageB);
    // The tear-down frees both pages again; null keeps it from freeing them twice.
    pageA = pageB = nullptr;
    ASSERT_NE(VertexBuilder::AllocVerts(PRIM_TRIANGLELIST, nullptr, VF_COLOUR, 3), nullptr);
    VertexBuilder::Flush();
    EXPECT_EQ(Draws().size(), 1u);  // default shaders and layouts are back
}

TEST(ViewBounds, FollowTheAreaAndItsAngle) {
    struct Case {
        float angle;
        ViewBounds expected;
    };
    // At 90 degrees the 640 x 480 area turns about its centre (320, 240), so the half sizes swap:
    // 320 - 240 = 80 to 560 across and 240 - 320 = -80 to 560 down. At angle 0 the bounds are
    // widened by 0.999 on every side; at 180 they are the plain area.
    const Case cases[] = {{0, {-0.999f, -0.999f, 640.999f, 480.999f}}, {90, {80, -80, 560, 560}},
                          {180, {0, 0, 640, 480}}};
    for (const Case& c : cases) {
        ViewBounds b = Graphics_ComputeViewBounds(0, 0, 640, 480, c.angle);
        EXPECT_NEAR(b.left, c.expected.left, 1e-3) << c.angle;
        EXPECT_NEAR(b.top, c.expected.top, 1e-3) << c.angle;
        EXPECT_NEAR(b.right, c.expected.right, 1e-3) << c.angle;
        EXPECT_NEAR(b.bottom, c.expected.bottom, 1e-3) << c.angle;
    }
}

TEST_F(DeviceLayerTest, AWholeViewportClearsTheTargetAPartialOneDrawsAQuad) {
    // Colours keep red in the low byte, so 0x80FF0000 is red 0, green 0, blue 255 and alpha 128,
    // and 128 / 255 = 0.501961. Flags 7 clear colour, depth and stencil together.
    GR_D3D_Clear(0x80FF0000u, 1.0f, 0, 7);
    ASSERT_EQ(Count("ClearRenderTargetView"), 1u);
    EXPECT_EQ(Count("ClearRenderTargetView(0, 0, 1, 0.501961)"), 1u);
    EXPECT_TRUE(Draws().empty());

    log->calls.clear();
    // Clearing a view in Direct3D 11 ignores the viewport and would wipe the whole 64 x 48 target.
    // A smaller viewport therefore needs a quad, drawn as a strip of 4 vertices (topology 5).
    Graphics_SetViewport(8, 8, 16, 16);
    GR_D3D_Clear(0xFF00FF00u, 0.5f, 0, 2);  // depth only: the colour writes are off
    EXPECT_EQ(Count("ClearRenderTargetView"), 0u);
    EXPECT_EQ(Draws(), std::vector<std::string>{"Draw(4, 0)"});
    EXPECT_EQ(Count("IASetPrimitiveTopology(5)"), 1u);
    EXPECT_EQ(g_DeviceStateDesc.colourWriteMask, 15u);  // the description is back as it was
}

}  // namespace

namespace {

// The fake time in microseconds. It and the two counters below are static because the clock
// replacements are lambdas without captures.
int64_t s_fakeNow = 0;
int64_t s_slept = 0;
int s_reads = 0;

// Adds a clock under the test's control to the device fixture, so that pacing can be checked
// without real waiting and with exact times.
class VsyncPacingTest : public DeviceLayerTest {
protected:
    void SetUp() override {
        DeviceLayerTest::SetUp();
        // Set after the base set-up and before the timing is reset, so that no time from an
        // earlier test remains in the pacing state.
        s_fakeNow = 1000000;
        s_slept = 0;
        GR_D3D_ResetVsyncTiming();
        g_VsyncTiming = {};
    }
    // The refresh rate and the fallback flag are global and changed by tests here, so they are put
    // back before the device goes.
    void TearDown() override {
        Display_State().vblankFallback = true;
        Display_State().refreshRate = 60.0f;
        DeviceLayerTest::TearDown();
    }
    // One frame: the game's work takes `work` microseconds, then the pacing wait runs.
    bool Frame(int64_t work) {
        s_fakeNow += work;
        return GR_D3D_WaitForVsyncTiming();
    }
    // A clock the frames move on, whose sleeps pass at once.
    const ReplacedNeed<GR_Clock, &GraphicsClock::now> m_now{[] { return s_fakeNow; }};
    // A sleep moves the fake time forward by what was asked, so the pacing code sees it pass, and
    // s_slept adds it up for the tests.
    const ReplacedNeed<GR_Clock, &GraphicsClock::sleep> m_sleep{[](int64_t us) { s_slept += us, s_fakeNow += us; }};
};

TEST_F(VsyncPacingTest, AFrameEarlyIsSleptThenWaitsForTheBlank) {
    EXPECT_FALSE(Frame(0));  // first frame: nothing elapsed, so it waits
    // At 60 Hz a period is about 16667 microseconds, so after 5000 of work some 11667 are left.
    // Part of that is slept and the vertical-blank wait takes the rest.
    EXPECT_FALSE(Frame(5000));
    EXPECT_GT(s_slept, 0);
    EXPECT_FALSE(Display_State().vblankFallback);
    EXPECT_GE(Count("IDXGIOutput::WaitForVBlank"), 2u);
}

TEST_F(VsyncPacingTest, ALateFrameDoesNotWait) {
    Frame(0);
    log->calls.clear();
    // 40000 microseconds are more than two periods at 60 Hz. The blank this frame was due for has
    // passed, and waiting for another would delay it further.
    EXPECT_TRUE(Frame(40000));
    EXPECT_EQ(Count("IDXGIOutput::WaitForVBlank"), 0u);
}

TEST_F(VsyncPacingTest, WithoutAnOutputPacingFallsBackToSleeping) {
    log->faults.noOutput = true;
    // The missing output is noticed by the first wait, which turns the fallback on and says so on
    // the console.
    Frame(0);
    EXPECT_TRUE(Display_State().vblankFallback);
    EXPECT_NE(console.Text().find("Vsync timing not supported in this output configuration - reverting to sleep-based "
                                  "timing\n"),
              std::string::npos);
}

TEST_F(VsyncPacingTest, TenLongWaitsFallBackToSleeping) {
    // A waiting frame reads the clock four times: at the start, around the vertical-blank wait
    // (second and third) and at the end. Each wait takes 10 ms, over 1.1 periods at 120 Hz.
    Display_State().refreshRate = 120.0f;
    // The replacement below picks the third read of every four, so the count must start at a frame
    // boundary.
    s_reads = 0;
    // Reads 1, 2 and 4 return the time unchanged and read 3 adds 10000 first, so the blank wait
    // seems to take 10 ms. At 120 Hz a period is 8333 microseconds and 1.1 periods are 9167, so
    // each wait counts as too long.
    const NeedFault<GR_Clock, &GraphicsClock::now> slowWaits{[] { return ++s_reads % 4 == 3 ? s_fakeNow += 10000 : s_fakeNow; }};
    // Time must move only in the third read. As no time passes between the frames either, each one
    // is early and does wait.
    const NeedFault<GR_Clock, &GraphicsClock::sleep> noSleep{[](int64_t) {}};
    // Nine long waits are still tolerated; the tenth, after the check, switches to sleeping.
    for (int i = 0; i < 9; ++i) GR_D3D_WaitForVsyncTiming();
    EXPECT_FALSE(Display_State().vblankFallback);
    GR_D3D_WaitForVsyncTiming();
    EXPECT_TRUE(Display_State().vblankFallback);
    EXPECT_NE(console.Text().find("Vsync wait times out of bounds - reverting to sleep based timing\n"), std::string::npos);
}

TEST_F(VsyncPacingTest, SystemTimingNeverWaits) {
    g_VsyncTiming.method = 2;
    // No time has passed, which makes a frame wait under the default method; with this method it
    // goes straight on.
    EXPECT_TRUE(Frame(0));
    EXPECT_EQ(Count("IDXGIOutput::WaitForVBlank"), 0u);
}

}  // namespace

namespace {

TEST(TextureMips, LevelCountsFollowTheLargerSideAndTheLimit) {
    struct Case {
        int32_t width, height, limit, levels;
    };
    // The levels halve the larger side down to 1: 256 gives 9, and 5 gives 5, 2, 1, so 3. A limit
    // of 0 sets no bound; otherwise it is the number of levels below the first, so 1024 with limit
    // 2 has 3.
    const Case cases[] = {{256, 1, 0, 9}, {5, 3, 0, 3}, {1024, 1024, 2, 3}, {1, 1, 0, 1}, {16, 4, 1, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(GR_Texture_MipCount(c.width, c.height, c.limit), c.levels) << c.width << "x" << c.height;
}

TEST(TextureMips, LevelsAverageBlocksOrPairsRoundingDown) {
    // 4x1: pairs; 2x2: one block; the odd column of a 3-wide level is left out.
    const uint8_t row[16] = {0, 10, 255, 1, 3, 20, 255, 2, 100, 0, 0, 0, 201, 0, 0, 0};
    uint8_t out[8];
    GR_Texture_BuildMipLevel(row, 4, 1, out);
    // First pair: (0 + 3) / 2 = 1, (10 + 20) / 2 = 15, 255, (1 + 2) / 2 = 1. Second pair: (100 +
    // 201) / 2 = 150. Halves are cut off, not rounded up.
    const uint8_t expectedRow[8] = {1, 15, 255, 1, 150, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(expectedRow, expectedRow + 8));
    // The 99s stand in the third column, which has no partner. Any share of them would lift the
    // result well above 3.
    const uint8_t block[12 * 2] = {4, 0, 0, 0, 8, 0, 0, 0, 99, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 99, 0, 0, 0};
    GR_Texture_BuildMipLevel(block, 3, 2, out);
    EXPECT_EQ(out[0], 3);  // (4 + 8 + 1 + 2) / 4
}

TEST_F(DeviceLayerTest, AMipChainIsUploadedLevelByLevel) {
    std::vector<uint8_t> pixels(5 * 3 * 4, 200);
    GRTexture* t = GR_Texture_CreateRGBA(pixels.data(), 5, 3, true);
    ASSERT_NE(t, nullptr);
    // 5 x 3 halves to 2 x 1 and then to 1 x 1, rounding down and not below 1. The last level is
    // thus one pixel of 4 bytes, and the average of equal pixels stays 200.
    EXPECT_EQ(t->mipLevels, 3);
    EXPECT_EQ(Count("CreateTexture2D(5, 3, mips 3"), 1u);
    EXPECT_EQ(Count("UpdateSubresource(1)"), 1u);
    EXPECT_EQ(Count("UpdateSubresource(2)"), 1u);
    const std::vector<uint8_t>* level2 = RecordingDevice_TextureData(t->texture, 2);
    ASSERT_NE(level2, nullptr);
    ASSERT_EQ(level2->size(), 4u);
    EXPECT_EQ((*level2)[0], 200);
    GR_Texture_Free(t);
}

TEST_F(DeviceLayerTest, AnOverSizeTextureIsReportedAndGetsNoGPUCopy) {
    // Large enough for the refused size, and used again for the largest allowed one, so neither
    // call could read past the end.
    std::vector<uint8_t> pixels(static_cast<size_t>(16385) * 16 * 4, 0);
    EXPECT_EQ(GR_Texture_CreateRGBA(pixels.data(), 16385, 16), nullptr);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0], "Attempting to create a texture of size 16385 x 16 in SetupD3DTexture, this is bigger than "
                          "the maximum allowable dimension (16384)\n");
    EXPECT_EQ(Count("CreateTexture2D"), 0u);
    GRTexture* largest = GR_Texture_CreateRGBA(pixels.data(), 16384, 16);
    EXPECT_NE(largest, nullptr);
    GR_Texture_Free(largest);
}

TEST_F(DeviceLayerTest, TheRenderTargetStackHoldsEightEntries) {
    GRTexture* target = GR_Texture_CreateTarget(16, 16);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(GR_Surface_SetTarget(0, target));
    // Starts at 1 because the base entry is one of the eight; seven pushes fill the stack and the
    // next is refused.
    for (int i = 1; i < kRenderTargetEntries; ++i) EXPECT_TRUE(GR_Surface_PushTarget()) << i;
    EXPECT_FALSE(GR_Surface_PushTarget());
    EXPECT_EQ(GR_Surface_GetTarget(0), target);  // pushes copy the entry
    // An entry has four colour slots, 0 to 3, so slot 4 is refused.
    EXPECT_FALSE(GR_Surface_SetTarget(4, target));
    // Ten pops for seven pushes: the surplus ones succeed without effect, and the base entry is
    // not removed.
    for (int i = 0; i < kRenderTargetEntries + 2; ++i) EXPECT_TRUE(GR_Surface_PopTarget());
    EXPECT_EQ(GR_Surface_TargetDepth(), 0);
    EXPECT_EQ(GR_Surface_GetTarget(0), target);  // the base entry stays
    // The slot has to be reset first, since a texture still set as a colour target is refused by
    // GR_Texture_Free.
    ASSERT_TRUE(GR_Surface_SetTarget(0, nullptr));
    log->calls.clear();
    GR_Texture_Free(target);
    EXPECT_EQ(GR_Surface_GetTarget(0), nullptr);
    GR_Surface_ApplyTargets();
    EXPECT_EQ(Count("OMSetRenderTargets(4"), 1u);  // the back buffer stands in
}

// Above the base entry a texture that is drawn into is not read: binding it says so and leaves
// the stage as it was, whether it is the depth buffer (slot 0 brings its own) or another colour
// slot. In the base entry it binds.
TEST_F(DeviceLayerTest, ATargetOfThePushedEntryIsNotBoundToAStage) {
    GRTexture* first = GR_Texture_CreateTarget(16, 16);
    GRTexture* second = GR_Texture_CreateTarget(16, 16);
    ASSERT_TRUE(first && second);
    console.console.text.clear();
    ASSERT_TRUE(GR_Surface_SetTarget(0, first));
    // In the base entry a texture may be a target and be bound to a stage at once, so this works
    // without a message.
    GR_Texture_Set(0, first);
    EXPECT_EQ(GR_Texture_DeviceBound(0), first);
    EXPECT_EQ(console.Text(), "");
    // Puts a known texture at the stage, so that the refused calls below can be seen to leave it
    // alone.
    GR_Texture_Set(0, pageA);
    ASSERT_TRUE(GR_Surface_PushTarget());
    ASSERT_TRUE(GR_Surface_SetTarget(0, second));
    ASSERT_TRUE(GR_Surface_SetTarget(1, first));
    struct Case {
        GRTexture* texture;
        const char* message;
    };
    const Case cases[] = {
        {second, "Trying to set texture that is also bound as depth buffer - bailing...\n"},
        {first, "Trying to set texture that is also bound as surface - bailing...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        console.console.text.clear();
        log->calls.clear();
        GR_Texture_Set(0, c.texture);
        EXPECT_EQ(console.Text(), c.message);
        EXPECT_EQ(GR_Texture_DeviceBound(0), pageA);
        // The refusal has to come before the device is touched; a stage set and then restored
        // would show up here.
        EXPECT_EQ(Count("PSSetShaderResources"), 0u);
    }
    // Back at the base entry the entry's own targets are gone from it: both bind again.
    ASSERT_TRUE(GR_Surface_PopTarget());
    ASSERT_TRUE(GR_Surface_SetTarget(0, nullptr));
    console.console.text.clear();
    GR_Texture_Set(0, second);
    EXPECT_EQ(GR_Texture_DeviceBound(0), second);
    EXPECT_EQ(console.Text(), "");
    GR_Texture_Free(first);
    GR_Texture_Free(second);
}

// A colour target of any entry up to the current one is refused with a runtime error and stays
// whole; once its target is reset it goes, from the depth slot and the stages too.
TEST_F(DeviceLayerTest, AColourTargetIsNotFreedUntilItsTargetIsReset) {
    // Static because the lambda below captures nothing; it keeps its content between runs and is
    // therefore cleared.
    static std::vector<std::string> errors;
    errors.clear();
    NeedObserver<GR_WindowModeHost, &WindowModeHost::runtimeError> runtimeError;
    runtimeError.Replace([](const char* text) { errors.emplace_back(text); });
    const std::string refusal = "Cannot free this surface - call surface_reset_target before calling surface_free\n";
    GRTexture* base = GR_Texture_CreateTarget(16, 16);
    GRTexture* pushed = GR_Texture_CreateTarget(16, 16);
    ASSERT_TRUE(base && pushed);
    ASSERT_TRUE(GR_Surface_SetTarget(2, base));
    // The push copies the entry, so `base` is now in slot 2 of both entries, while `pushed` is in
    // slot 0 of the upper one alone.
    ASSERT_TRUE(GR_Surface_PushTarget());
    ASSERT_TRUE(GR_Surface_SetTarget(0, pushed));
    for (GRTexture* t : {base, pushed}) {
        GR_Texture_Free(t);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], refusal);
        errors.clear();
    }
    EXPECT_EQ(GR_Surface_GetTarget(0), pushed);
    EXPECT_EQ(GR_Surface_GetTarget(2), base);
    // Still whole: it binds and draws as a target.
    log->calls.clear();
    // Binds both textures as targets again. Had a refused free released part of one, this would
    // use a released object.
    GR_Surface_ApplyTargets();
    EXPECT_EQ(Count("OMSetRenderTargets(4"), 1u);
    // The pop takes away the entry holding `pushed`, and the reset below takes `base` out of the
    // remaining one. Only then are both free to go.
    ASSERT_TRUE(GR_Surface_PopTarget());
    ASSERT_TRUE(GR_Surface_SetTarget(2, nullptr));
    // Leaves the texture bound at a stage when it is freed; the free must empty that stage, or a
    // later draw would read a texture that is gone.
    GR_Texture_Set(1, pushed);
    GR_Texture_Free(pushed);
    GR_Texture_Free(base);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(GR_Texture_DeviceBound(1), nullptr);
}

// A device whose swap chain cannot be made (a window larger than it draws) does not start: the
// failed call and what it means are said, and start-up can end there rather than run frames
// that nothing shows.
TEST(DeviceStart, ASwapChainThatCannotBeMadeEndsTheStartWithItsReason) {
    static std::vector<std::string> boxes;
    boxes.clear();
    NeedObserver<GR_WindowModeHost, &WindowModeHost::messageBox> messageBox;
    messageBox.Replace([](const char* text) { boxes.emplace_back(text); });
    RecordingDevice_NextFaults() = {};
    RecordingDevice_NextFaults().failCall = "CreateSwapChain";
    RecordingDevice_NextFaults().failCode = E_OUTOFMEMORY;
    g_GraphicsBackend = HostBackend::Recording;
    EXPECT_FALSE(GR_D3D_Init(nullptr, 64, 48, 0));
    // Called although the start failed: whatever was made before the swap chain still has to be
    // released.
    GR_D3D_Shutdown();
    g_GraphicsBackend = HostBackend::Auto;
    RecordingDevice_NextFaults() = {};
    ASSERT_EQ(boxes.size(), 2u);
    // Compares the beginning alone, since the line and file that follow depend on the source.
    // 0x8007000e is E_OUTOFMEMORY, the code set above.
    EXPECT_EQ(boxes[0].rfind("Win32 function failed: HRESULT: 0x8007000e\n\nCall: pDXGIFactory->CreateSwapChain", 0), 0u)
        << boxes[0];
    EXPECT_EQ(boxes[1], "Graphics: the device could not start: it made no swap chain for a window of 64 x 48\n");
}

}  // namespace
