// Sequence elements drawn on the recording device: graphic tracks under their node's transform
// and colour, the frame a track shows, and the world matrix left as it was. What is drawn is read
// from the device: each draw's vertices, the world matrix and the states it ran with.
#include <gtest/gtest.h>

#include <vector>

#include "DeviceDraws.h"
#include "ReplacedNeed.h"
#include "StandIns.h"
#include "AnimCurve.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/StateManagerM.h"
#include "DirectX11/VertexBuilderM.h"
#include "FontChunk.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_DrawState.h"
#include "Graphics_Text.h"
#include "Graphics_View.h"
#include "ParticleChunk.h"
#include "Particle_Main.h"
#include "RecordingDevice.h"
#include "Graphics_Texture.h"
#include "Matrix.h"
#include "RenderStateManager.h"
#include "Room_Elements.h"
#include "SequenceDraw.h"
#include "SequencePlayer.h"
#include "SequenceTestData.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "RoomStandIns.h"

namespace {

using namespace seqtest;

// The test sprite's frames: 16 x 12, its origin at (8, 6).
constexpr int32_t kSpriteW = 16, kSpriteH = 12;

V Plain() { return V::I(0); }  // no curve
SequenceTrackEntry Whole(std::string kind, int32_t id, std::vector<V> values) {
    SequenceTrackEntry t = Track(std::move(kind), "p", {Key(0, std::move(values), 60)});
    t.sub_type = id;
    return t;
}

class SequenceDraw_ : public ::testing::Test {
protected:
    void SetUp() override {
        g_GraphicsBackend = HostBackend::Recording;
        {
            const KeptDeviceDraws keep;
            ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        }
        // A view over all the tests draw, so that no sprite is culled.
        Graphics_SetViewArea(-2048, -2048, 4096, 4096, 0);
        StandIn_ParticleServices();  // particle tracks make systems
        m_currentRoom.Replace([] { return static_cast<CRoom*>(nullptr); });  // no room is played
        std::vector<uint8_t> rgba(size_t(kPageW) * kPageH * 4, 0xFF);
        spritePage = GR_Texture_CreateFromPixels(rgba.data(), kPageW, kPageH);
        spriteId = AddSprite("spr_seq", 0, kSpriteW, kSpriteH, 4);
        CSprite* sprite = Sprite_Get(spriteId);
        sprite->m_originX = 8;
        sprite->m_originY = 6;
        sprite->m_playbackSpeed = 15;
    }
    void TearDown() override {
        Particle_Services() = ParticleServices{};
        StandIn_FillRoom();
        SequenceInstance_FreeAll();
        Sequence_FreeAll();
        AnimCurve_FreeAll();
        Game_FreeTables();
        Sprite_FreeAll();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        g_GraphicsBackend = HostBackend::Auto;
    }
    // A sequence of one graphic track over the whole length, at (5, 0), half transparent.
    SequenceTrackEntry Graphic(float keyStart = 0, float keyLength = 60) {
        SequenceTrackEntry g = Track("GraphicTrack", "gfx", {Key(keyStart, {V::I(spriteId)}, keyLength)});
        g.tracks = {Whole("RealTrack", 14, {V::F(5), Plain(), V::I(-1)}),
                    Whole("ColourTrack", 10, {V::I(int32_t(0x80FFFFFFu)), Plain(), V::I(-1)})};
        g.tracks[0].keyframes[0].channels.push_back(SequenceChannelEntry{1, {V::F(0), Plain(), V::I(-1)}});
        return g;
    }
    // A sprite of `frames` frames of w x h on the test's page, its row from y down.
    int32_t AddSprite(const char* name, uint16_t y, int32_t w, int32_t h, int32_t frames) const {
        return AddPageSprite(name, spritePage, y, w, h, frames);
    }
    // Loads the sequences, plays the first on an element for one update and draws it.
    void PlayAndDraw(std::vector<std::optional<SequenceEntry>> sequences, float head = 3) {
        file = Write(sequences);
        ASSERT_TRUE(LoadSequences(file));
        element.sequenceIndex = 0;
        element.headPosition = head;
        ASSERT_NE(SequenceInstance_OfElement(&element, true), nullptr);
        SequenceManager_UpdateInstance(nullptr, &element, false, 30);
        Sequence_DrawElement(nullptr, nullptr, &element, 30);
    }
    static constexpr int32_t kPageW = 4 * kSpriteW, kPageH = 64;
    int32_t spritePage = -1;
    int32_t spriteId = -1;
    std::vector<uint8_t> file;
    CLayerSequenceElement element;
    NeedFault<Layer_Services, &LayerServices::currentRoom> m_currentRoom;
};

// The room rectangle a draw's vertices cover under the world matrix it ran with.
void ExpectPlaced(const DeviceDraw& d, float left, float top, float right, float bottom, const char* what = "") {
    EXPECT_FLOAT_EQ(d.placed[0], left) << what;
    EXPECT_FLOAT_EQ(d.placed[1], top) << what;
    EXPECT_FLOAT_EQ(d.placed[2], right) << what;
    EXPECT_FLOAT_EQ(d.placed[3], bottom) << what;
}

TEST_F(SequenceDraw_, AGraphicTrackDrawsItsSpriteUnderTheNodeTransformAndColour) {
    Matrix outer;
    Matrix_Identity(outer);
    outer.m[13] = 1000;  // the layer's world, kept under the sequence's
    Graphics_SetMatrix(MATRIX_WORLD, outer);
    element.id = 7;
    element.x = 100;
    element.y = 50;
    element.blend = 0x0000FF;
    element.alpha = 0.5f;
    SequenceEntry s;
    s.tracks = {Graphic()};
    PlayAndDraw({s});
    const std::vector<DeviceDraw> drawn = TakeDeviceDraws();
    ASSERT_EQ(drawn.size(), 1u);
    const DeviceDraw& c = drawn[0];
    EXPECT_EQ(c.vertices, 6) << "one frame's quad";
    // The sprite's top left sits at its origin's negation in node space: the node space's origin.
    EXPECT_FLOAT_EQ(c.given[0], 0);
    EXPECT_FLOAT_EQ(c.given[1], 0);
    // Element x + track x, the sprite's origin at the track position.
    ExpectPlaced(c, 105 - 8, 1050 - 6, 105 - 8 + kSpriteW, 1050 - 6 + kSpriteH);
    EXPECT_EQ(c.colour & 0xFFFFFFu, 0x0000FFu);
    EXPECT_NEAR(double(c.colour >> 24), 0.5 * 128, 1) << "the element's alpha times the track's";
    Matrix after;
    Graphics_GetMatrix(MATRIX_WORLD, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.m[i], outer.m[i]) << i;
}

TEST_F(SequenceDraw_, TracksThatShowNothingDrawNothing) {
    struct Case {
        const char* what;
        int32_t tagKind;  // -1 none
        float keyStart, head;
    };
    const Case cases[] = {
        {"visible, head in the key", -1, 0, 3},
        {"invisible track", 1, 0, 3},
        {"disabled track", 2, 0, 3},
        {"head before the key", -1, 20, 3},
    };
    for (const Case& c : cases) {
        SequenceEntry s;
        s.tracks = {Graphic(c.keyStart, 10)};
        if (c.tagKind >= 0) s.tracks[0].tags.push_back({c.tagKind, 0});
        element = CLayerSequenceElement{};
        PlayAndDraw({s}, c.head);
        EXPECT_EQ(TakeDeviceDraws().size(), c.tagKind < 0 && c.keyStart == 0 ? 1u : 0u) << c.what;
        SequenceInstance_FreeAll();
        Sequence_FreeAll();
    }
}

TEST_F(SequenceDraw_, ANestedSequenceDrawsItsTracksInsideItsParent) {
    SequenceEntry inner;
    inner.name = "inner";
    inner.length = 20;
    inner.tracks = {Graphic()};
    SequenceEntry outer;
    outer.name = "outer";
    SequenceTrackEntry sub = Track("SequenceTrack", "sub", {Key(0, {V::I(1)}, 10)});
    sub.tracks = {Whole("RealTrack", 14, {V::F(40), Plain(), V::I(-1)})};
    sub.tracks[0].keyframes[0].channels.push_back(SequenceChannelEntry{1, {V::F(0), Plain(), V::I(-1)}});
    outer.tracks = {sub};
    PlayAndDraw({outer, inner});
    const std::vector<DeviceDraw> drawn = TakeDeviceDraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].placed[0], 45 - 8) << "the sprite's origin at the parent's 40 + the track's 5";
    // Past the end of its key the nested sequence draws nothing.
    SequenceInstance_FreeAll();
    element = CLayerSequenceElement{};
    PlayAndDraw({outer, inner}, 11);
    EXPECT_TRUE(TakeDeviceDraws().empty());
}

TEST_F(SequenceDraw_, TheFrameFollowsTheSpriteSpeedInsideItsKey) {
    struct Case {
        int32_t frames;
        float speed;
        int32_t speedType;
        float sequenceSpeed, into;
        int32_t want;
    };
    const Case cases[] = {
        {1, 15, 0, 30, 8, 0},    // one frame: always the first
        {4, 15, 0, 30, 8, 0},    // 15 of 30 per second: 4 frames in, wrapped
        {4, 15, 0, 30, 10, 1},
        {4, 1, 1, 30, 6, 2},     // per game frame: one frame a sequence frame
        {4, -1, 1, 30, 1, 3},    // backwards wraps from the end
        {4, 0, 0, 30, 3, 3},     // no speed: a frame a sequence frame
        {4, 15, 0, 0, 5, 3},     // a sequence without speed is not divided by: 75 frames in
        {4, 3e38f, 1, 30, 50, 0},  // beyond any frame number
    };
    SequenceEntry s;
    s.tracks = {Track("GraphicTrack", "gfx", {Key(2, {V::I(spriteId)}, 100)})};
    file = Write({s});
    ASSERT_TRUE(LoadSequences(file));
    CSequence* seq = Sequence_Get(0);
    const CSequenceTrack* track = seq->tracks[0].get();
    CSprite* sprite = Sprite_Get(spriteId);
    TrackEvalNode node;
    for (const Case& c : cases) {
        sprite->m_frameCount = c.frames;
        sprite->m_playbackSpeed = c.speed;
        sprite->m_speedType = c.speedType;
        seq->playbackSpeed = c.sequenceSpeed;
        const int32_t got = GraphicTrack_ImageIndex(seq, track, node, sprite, 2 + c.into);
        EXPECT_EQ(got, c.want) << c.frames << " frames at " << c.speed << " type " << c.speedType << ", " << c.into
                               << " in";
        EXPECT_TRUE(got >= 0 && got < std::max(c.frames, 1));
    }
    // A set image index wins, kept to the frames there are.
    sprite->m_frameCount = 4;
    node.setDirectly = EVALNODE_IMAGE_INDEX;
    node.imageindex = 9;
    EXPECT_EQ(GraphicTrack_ImageIndex(seq, track, node, sprite, 5), 3);
    node.imageindex = -2;
    EXPECT_EQ(GraphicTrack_ImageIndex(seq, track, node, sprite, 5), 0);
}

}  // namespace

// ---- Clip masks, nine-slice sprites, text and particle tracks ----------------------------------

namespace {

// A draw's sprite told by its frame's width, and the states the device drew it with.
struct StateAtDraw {
    int32_t width;
    bool stencilEnable;
    uint32_t stencilRef;
    HostStencilOp stencilPass;
    uint8_t colourWrite;
    bool alphaTest;
};

HostStencilOp DeviceStencilOp(uint32_t op) { return static_cast<HostStencilOp>(GR_D3D_MapStencilOp(int32_t(op))); }

// A clip group: its mask draws `mask`, its subject the tracks given.
SequenceTrackEntry ClipGroup(int32_t mask, std::vector<SequenceTrackEntry> subject) {
    SequenceTrackEntry m = Track("ClipMask_Mask", "mask");
    m.tracks = {Track("GraphicTrack", "m", {Key(0, {V::I(mask)}, 60)})};
    SequenceTrackEntry s = Track("ClipMask_Subject", "subject");
    s.tracks = std::move(subject);
    SequenceTrackEntry g = Track("ClipMaskTrack", "clip");
    g.tracks = {m, s};
    return g;
}

}  // namespace

TEST_F(SequenceDraw_, AClipGroupDrawsItsSubjectOnlyWhereItsMaskMarkedTheStencil) {
    constexpr int32_t kMaskW = 10, kInnerW = 6;
    const int32_t mask = AddSprite("spr_mask", kSpriteH, kMaskW, 8, 1);
    const int32_t inner = AddSprite("spr_inner", kSpriteH + 8, kInnerW, 8, 1);
    SequenceEntry s;
    // An inner group inside the outer group's subject, then a plain sprite after both.
    s.tracks = {ClipGroup(mask, {Track("GraphicTrack", "a", {Key(0, {V::I(spriteId)}, 60)}),
                                 ClipGroup(inner, {Track("GraphicTrack", "b", {Key(0, {V::I(spriteId)}, 60)})})}),
                Track("GraphicTrack", "after", {Key(0, {V::I(spriteId)}, 60)})};
    const uint32_t colourWrites = g_RenderStateManager.GetState(RS_ColorWriteEnable);
    const uint32_t stencil = g_RenderStateManager.GetState(RS_StencilEnable);
    const int depth = g_RenderStateManager.Depth();
    PlayAndDraw({s});
    const auto writes = uint8_t(colourWrites & 0xF);
    // Tracks are stored last-first: the plain sprite comes first in drawing order.
    const std::vector<StateAtDraw> want = {
        {kSpriteW, stencil != 0, g_RenderStateManager.GetState(RS_StencilRef),
         DeviceStencilOp(g_RenderStateManager.GetState(RS_StencilPass)), writes,
         g_RenderStateManager.GetState(RS_AlphaTestEnable) != 0},
        {kMaskW, true, 0, DeviceStencilOp(STENCILOP_INCR), 0, true},      // outer mask marks 0 -> 1
        {kInnerW, true, 1, DeviceStencilOp(STENCILOP_INCR), 0, true},     // inner mask, inside the outer: 1 -> 2
        {kSpriteW, true, 2, DeviceStencilOp(STENCILOP_KEEP), writes, false},  // inner subject where both masks are
        {kInnerW, true, 1, DeviceStencilOp(STENCILOP_DECR), 0, true},     // inner mask taken back: 2 -> 1
        {kSpriteW, true, 1, DeviceStencilOp(STENCILOP_KEEP), writes, false},  // outer subject, as before the inner group
        {kMaskW, true, 0, DeviceStencilOp(STENCILOP_DECR), 0, true},      // outer mask taken back
    };
    const std::vector<DeviceDraw> drawn = TakeDeviceDraws();
    ASSERT_EQ(drawn.size(), want.size());
    // Which graphic comes first depends on the stored order; compare the clip draws by their states.
    for (size_t i = 1; i < want.size(); ++i) {
        const DeviceDraw& got = drawn[i];
        EXPECT_FLOAT_EQ(got.given[2] - got.given[0], float(want[i].width)) << i;
        EXPECT_EQ(got.stencilEnable, want[i].stencilEnable) << i;
        EXPECT_EQ(got.stencilRef, want[i].stencilRef) << i;
        EXPECT_EQ(got.stencilPass, want[i].stencilPass) << i;
        EXPECT_EQ(got.colourWrite, want[i].colourWrite) << i;
        EXPECT_EQ(got.alphaTest, want[i].alphaTest) << i;
    }
    EXPECT_EQ(drawn[0].stencilEnable, stencil != 0) << "a sprite outside the groups draws unclipped";
    EXPECT_EQ(g_RenderStateManager.GetState(RS_ColorWriteEnable), colourWrites);
    EXPECT_EQ(g_RenderStateManager.GetState(RS_StencilEnable), stencil);
    EXPECT_EQ(g_RenderStateManager.Depth(), depth);
}

TEST_F(SequenceDraw_, ANineSliceSpriteTakesItsScaleOutOfTheWorld) {
    CSprite* sprite = Sprite_Get(spriteId);
    auto* nine = new CNineSliceData();
    nine->enabled = true;
    nine->left = nine->right = 2;
    sprite->SetNineSlice(nine);
    element.xscale = 3;
    element.yscale = 2;
    SequenceEntry s;
    s.tracks = {Track("GraphicTrack", "gfx", {Key(0, {V::I(spriteId)}, 60)})};
    PlayAndDraw({s});
    std::vector<DeviceDraw> drawn = TakeDeviceDraws();
    ASSERT_EQ(drawn.size(), 1u);
    // The slices are drawn at the scaled size...
    EXPECT_FLOAT_EQ(drawn[0].given[2] - drawn[0].given[0], kSpriteW * 3);
    EXPECT_FLOAT_EQ(drawn[0].given[3] - drawn[0].given[1], kSpriteH * 2);
    // ...under a world that keeps only the rotation and the place: the origin still lands on the
    // element.
    EXPECT_FLOAT_EQ(drawn[0].world.m[0], 1);
    EXPECT_FLOAT_EQ(drawn[0].world.m[5], 1);
    ExpectPlaced(drawn[0], -8 * 3, -6 * 2, (kSpriteW - 8) * 3, (kSpriteH - 6) * 2);
    // Without nine-slice the scale stays in the world.
    nine->enabled = false;
    Sequence_DrawElement(nullptr, nullptr, &element, 30);
    drawn = TakeDeviceDraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].world.m[0], 3);
    EXPECT_FLOAT_EQ(drawn[0].given[2] - drawn[0].given[0], kSpriteW) << "drawn unscaled";
    ExpectPlaced(drawn[0], -8 * 3, -6 * 2, (kSpriteW - 8) * 3, (kSpriteH - 6) * 2, "the scale in the world");
}

namespace {

// A text track showing `text` over the whole sequence with the given parameter tracks.
SequenceTrackEntry TextTrack(const std::string& text, int32_t font, std::vector<SequenceTrackEntry> parameters = {}) {
    SequenceTrackEntry t = Track("TextTrack", "txt", {Key(0, {V::S(text), V::I(0), V::I(0), V::I(font)}, 60)});
    t.tracks = std::move(parameters);
    return t;
}
SequenceTrackEntry Real(int32_t id, float value) { return Whole("RealTrack", id, {V::F(value), Plain(), V::I(-1)}); }
SequenceTrackEntry Colour(int32_t id, uint32_t value) {
    return Whole("ColourTrack", id, {V::I(int32_t(value)), Plain(), V::I(-1)});
}

}  // namespace

TEST_F(SequenceDraw_, TextEffectsAreOnWhenTheirValuesAtTheHeadAskForThem) {
    struct Case {
        const char* what;
        std::vector<SequenceTrackEntry> parameters;
        bool effects, glow, outline, shadow;
        bool record;  // the node has an effect record at all
    };
    const Case cases[] = {
        {"no effect values", {Real(SEQ_PARAM_CHARACTER_SPACING, 2)}, false, false, false, false, false},
        {"outline 2", {Real(SEQ_PARAM_TEXT_OUTLINE_DIST, 2)}, true, false, true, false, true},
        {"outline 0", {Real(SEQ_PARAM_TEXT_OUTLINE_DIST, 0)}, false, false, false, false, true},
        {"glow end", {Real(SEQ_PARAM_TEXT_GLOW_END, 8)}, true, true, false, false, true},
        {"shadow offset", {Real(SEQ_PARAM_TEXT_SHADOW_OFFSET, 3)}, true, false, false, true, true},
        {"white core", {Colour(SEQ_PARAM_TEXT_CORE_COLOUR, 0xFFFFFFFFu)}, false, false, false, false, true},
        {"red core", {Colour(SEQ_PARAM_TEXT_CORE_COLOUR, 0xFF0000FFu)}, true, false, false, false, true},
        {"thickness on a real track only", {Colour(SEQ_PARAM_TEXT_THICKNESS, 0xFF0000FFu)}, false, false, false, false,
         false},
    };
    for (const Case& c : cases) {
        SequenceEntry s;
        s.tracks = {TextTrack("ab", -1, c.parameters)};
        element = CLayerSequenceElement{};
        file = Write({s});
        ASSERT_TRUE(LoadSequences(file));
        element.sequenceIndex = 0;
        element.headPosition = 3;
        CSequenceInstance* inst = SequenceInstance_OfElement(&element, true);
        ASSERT_NE(inst, nullptr);
        SequenceManager_UpdateInstance(nullptr, &element, false, 30);
        ASSERT_EQ(inst->nodes.size(), 1u);
        const TrackEvalNode& node = *inst->nodes[0];
        ASSERT_EQ(bool(node.textEffects), c.record) << c.what;
        if (node.textEffects) {
            EXPECT_EQ(node.textEffects->effectsEnabled, c.effects) << c.what;
            EXPECT_EQ(node.textEffects->glowEnable, c.glow) << c.what;
            EXPECT_EQ(node.textEffects->outlineEnable, c.outline) << c.what;
            EXPECT_EQ(node.textEffects->dropShadowEnable, c.shadow) << c.what;
        }
        SequenceInstance_FreeAll();
        Sequence_FreeAll();
    }
}

TEST_F(SequenceDraw_, ATextTrackDrawsItsTextWithItsFontAndPutsTheDrawStateBack) {
    // A font of two 6 x 15 glyphs on a page of its own, read from a written FONT chunk.
    std::vector<uint8_t> rgba(32 * 16 * 4, 0xFF);
    const int32_t page = GR_Texture_CreateFromPixels(rgba.data(), 32, 16);
    datafile::FontEntry f;
    f.name = "fnt_seq";
    f.display_name = "Seq";
    f.texture_page = 0;
    for (auto [ch, x] : {std::pair{uint16_t(' '), int16_t(0)}, {uint16_t('a'), int16_t(1)}, {uint16_t('b'), int16_t(9)}})
        f.glyphs.push_back(datafile::FontGlyphEntry{ch, x, 1, int16_t(ch == ' ' ? 0 : 6), 15, 7, 0, {}});
    datafile::DataFileWriter w;
    datafile::Chunk& pages = datafile::write_texture_pages(w, {datafile::TexturePage{0, 32, 16, 0, 0, 32, 16, 0, 0, 32, 16}});
    datafile::write_fonts(w, {f}, &pages, 1, 17);
    std::vector<uint8_t> fontFile = w.finish();
    DataFileView view{fontFile.data(), fontFile.size()};
    DataFile_WalkChunks(fontFile.data(), fontFile.size(), [&](const DataChunk& chunk) {
        if (chunk.tag == DataFile_Tag("FONT")) {
            EXPECT_TRUE(Font_LoadChunk(chunk, view, 17));
        }
    });
    ASSERT_TRUE(Font_Exists(0));
    const_cast<TexturePageEntry*>(Font_Get(0)->texturePageEntry)->texture = int16_t(page);
    Draw_SetColour(0x00FF00);
    Draw_SetAlpha(0.25f);
    CSequenceInstance* inst = nullptr;
    auto verticesDrawn = [&](float head) {
        VertexBuilder::Flush();
        RecordingLog* log = RecordingDevice_Log(GR_D3D_Device);
        log->enabled = true;  // the recording device keeps its call log only when asked
        log->calls.clear();
        inst->head = head;
        SequenceManager_UpdateInstance(nullptr, &element, false, 30);
        Sequence_DrawElement(nullptr, nullptr, &element, 30);
        VertexBuilder::Flush();
        int vertices = 0;
        for (const std::string& call : log->calls)
            if (call.rfind("Draw(", 0) == 0) vertices += std::stoi(call.substr(5));
        return vertices;
    };
    SequenceEntry s;
    s.length = 100;
    s.tracks = {TextTrack("ab", 0)};
    s.tracks[0].keyframes[0].length = 10;
    file = Write({s});
    ASSERT_TRUE(LoadSequences(file));
    element.sequenceIndex = 0;
    inst = SequenceInstance_OfElement(&element, true);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(verticesDrawn(3), 12) << "two glyph quads";
    EXPECT_EQ(verticesDrawn(40), 0) << "no keyframe at the head";
    EXPECT_EQ(Text_GetFont(), -1);
    EXPECT_EQ(Draw_GetColour() & 0xFFFFFF, 0x00FF00u);
    EXPECT_NEAR(Draw_GetAlpha(), 0.25f, 1 / 255.0f);
    Font_FreeAll();
}

TEST_F(SequenceDraw_, AParticleTrackOwnsASystemPerAssetThatFollowsTheTrack) {
    datafile::DataFileWriter w;
    datafile::ParticleEmitterEntry em;
    em.name = "em";
    datafile::write_particle_emitters(w, {em});
    datafile::write_particle_systems(w, {{"ps_a", 0, 0, 0, false, {0}}, {"ps_b", 0, 0, 0, false, {0}}});
    std::vector<uint8_t> assets = w.finish();
    const DataFileView view{assets.data(), assets.size()};
    DataFile_WalkChunks(assets.data(), assets.size(), [&](const DataChunk& c) {
        if (c.tag == DataFile_Tag("PSEM")) {
            EXPECT_TRUE(ParticleEmitterAssets_Load(c, view));
        } else if (c.tag == DataFile_Tag("PSYS")) {
            EXPECT_TRUE(ParticleSystemAssets_Load(c, view));
        }
    });
    SequenceEntry s;
    s.length = 100;
    SequenceTrackEntry p = Track("ParticleTrack", "fx", {Key(0, {V::I(0)}, 10), Key(10, {V::I(1)}, 10)});
    p.tracks = {Real(SEQ_PARAM_POSITION, 30)};
    s.tracks = {p};
    element.id = 4;
    PlayAndDraw({s}, 3);
    CSequenceInstance* inst = SequenceInstance_OfElement(&element, false);
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(inst->particleMap.size(), 1u);
    const int32_t first = inst->particleMap.begin()->second.system;
    ASSERT_TRUE(ParticleSystem_Exists(first));
    EXPECT_EQ(ParticleSystem_Get(first)->asset, 0);
    EXPECT_FALSE(ParticleSystem_Get(first)->automaticUpdate);
    // The next evaluation moves the system with its node.
    SequenceManager_UpdateInstance(nullptr, &element, false, 30);
    EXPECT_FLOAT_EQ(ParticleSystem_Get(first)->matrix[12], 30);
    // The key of another asset replaces the system.
    inst->head = 11;
    SequenceManager_UpdateInstance(nullptr, &element, false, 30);
    Sequence_DrawElement(nullptr, nullptr, &element, 30);
    const int32_t second = inst->particleMap.begin()->second.system;
    ASSERT_TRUE(ParticleSystem_Exists(second));
    EXPECT_EQ(ParticleSystem_Get(second)->asset, 1);
    EXPECT_TRUE(first == second || !ParticleSystem_Exists(first));
    // The systems go with the sequence instance.
    SequenceInstance_Destroy(inst->index);
    EXPECT_FALSE(ParticleSystem_Exists(second));
    ParticleAssets_FreeAll();
    ParticleSystem_FreeAll();
}
