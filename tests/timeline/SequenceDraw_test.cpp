// Sequence elements drawn on the recording device: graphic tracks under their node's transform
// and colour, the frame a track shows, and the world matrix left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "ReplacedNeed.h"
#include "StandIns.h"
#include "AnimCurve.h"
#include "DataFile_Container.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "DirectX11/VertexBuilderM.h"
#include "FontChunk.h"
#include "Font_Class.h"
#include "Font_Main.h"
#include "Graphics_DrawState.h"
#include "Graphics_Text.h"
#include "ParticleChunk.h"
#include "Particle_Main.h"
#include "RecordingDevice.h"
#include "InstanceDraw.h"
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

struct DrawCall {
    int32_t sprite;
    float subimg, x, y, xscale, yscale;
    uint32_t colour;
    float alpha;
    Matrix world;
};
std::vector<DrawCall> s_calls;

void RecordDraw(int32_t sprite, float subimg, float x, float y, float xscale, float yscale, float, uint32_t colour,
                float alpha) {
    DrawCall c{sprite, subimg, x, y, xscale, yscale, colour, alpha, {}};
    Graphics_GetMatrix(MATRIX_WORLD, c.world);
    s_calls.push_back(c);
}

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
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
        saved = RoomDraw_SpriteServices();
        m_draw.Replace(RecordDraw);
        StandIn_ParticleServices();  // particle tracks make systems
        m_currentRoom.Replace([] { return static_cast<CRoom*>(nullptr); });  // no room is played
        s_calls.clear();
        auto* sprite = new CSprite();
        sprite->m_frameCount = 4;
        sprite->m_originX = 8;
        sprite->m_originY = 6;
        sprite->m_playbackSpeed = 15;
        spriteId = Sprite_Add(sprite, "spr_seq");
    }
    void TearDown() override {
        RoomDraw_SpriteServices() = saved;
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
    RoomDrawSpriteServices saved;
    int32_t spriteId = -1;
    std::vector<uint8_t> file;
    CLayerSequenceElement element;
    NeedFault<RoomDraw_SpriteServices, &RoomDrawSpriteServices::draw> m_draw;
    NeedFault<Layer_Services, &LayerServices::currentRoom> m_currentRoom;
};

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
    ASSERT_EQ(s_calls.size(), 1u);
    const DrawCall& c = s_calls[0];
    EXPECT_EQ(c.sprite, spriteId);
    // The sprite's top left sits at its origin's negation in node space.
    EXPECT_FLOAT_EQ(c.x, 8);
    EXPECT_FLOAT_EQ(c.y, 6);
    const float corner[3] = {8, 6, 0};
    float out[3];
    Matrix_TransformPoint(c.world, corner, out);
    EXPECT_FLOAT_EQ(out[0], 105) << "element x + track x, origin at the track position";
    EXPECT_FLOAT_EQ(out[1], 1050);
    EXPECT_EQ(c.colour, 0x0000FFu);
    EXPECT_NEAR(c.alpha, 0.5f * 128 / 255.0f, 1e-6);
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
        s_calls.clear();
        element = CLayerSequenceElement{};
        PlayAndDraw({s}, c.head);
        EXPECT_EQ(s_calls.size(), c.tagKind < 0 && c.keyStart == 0 ? 1u : 0u) << c.what;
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
    ASSERT_EQ(s_calls.size(), 1u);
    const float corner[3] = {8, 6, 0};
    float out[3];
    Matrix_TransformPoint(s_calls[0].world, corner, out);
    EXPECT_FLOAT_EQ(out[0], 45);
    // Past the end of its key the nested sequence draws nothing.
    s_calls.clear();
    SequenceInstance_FreeAll();
    element = CLayerSequenceElement{};
    PlayAndDraw({outer, inner}, 11);
    EXPECT_TRUE(s_calls.empty());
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

struct StateAtDraw {
    int32_t sprite;
    uint32_t stencilEnable, stencilRef, stencilPass, colourWrite, alphaTest;
};
std::vector<StateAtDraw> s_states;

void RecordDrawStates(int32_t sprite, float subimg, float x, float y, float xs, float ys, float a, uint32_t colour,
                      float alpha) {
    RecordDraw(sprite, subimg, x, y, xs, ys, a, colour, alpha);
    const RenderStateManager& rs = g_RenderStateManager;
    s_states.push_back({sprite, rs.GetState(RS_StencilEnable), rs.GetState(RS_StencilRef), rs.GetState(RS_StencilPass),
                        rs.GetState(RS_ColorWriteEnable), rs.GetState(RS_AlphaTestEnable)});
}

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
    const NeedFault<RoomDraw_SpriteServices, &RoomDrawSpriteServices::draw> drawFault{RecordDrawStates};
    s_states.clear();
    const int32_t mask = Sprite_Add(new CSprite(), "spr_mask");
    const int32_t inner = Sprite_Add(new CSprite(), "spr_inner");
    SequenceEntry s;
    // An inner group inside the outer group's subject, then a plain sprite after both.
    s.tracks = {ClipGroup(mask, {Track("GraphicTrack", "a", {Key(0, {V::I(spriteId)}, 60)}),
                                 ClipGroup(inner, {Track("GraphicTrack", "b", {Key(0, {V::I(spriteId)}, 60)})})}),
                Track("GraphicTrack", "after", {Key(0, {V::I(spriteId)}, 60)})};
    const uint32_t colourWrites = g_RenderStateManager.GetState(RS_ColorWriteEnable);
    const uint32_t stencil = g_RenderStateManager.GetState(RS_StencilEnable);
    const int depth = g_RenderStateManager.Depth();
    PlayAndDraw({s});
    // Tracks are stored last-first: the plain sprite comes first in drawing order.
    const std::vector<StateAtDraw> want = {
        {spriteId, stencil, g_RenderStateManager.GetState(RS_StencilRef), g_RenderStateManager.GetState(RS_StencilPass),
         colourWrites, g_RenderStateManager.GetState(RS_AlphaTestEnable)},
        {mask, 1, 0, STENCILOP_INCR, 0, 1},                // outer mask marks 0 -> 1
        {inner, 1, 1, STENCILOP_INCR, 0, 1},               // inner mask, inside the outer: 1 -> 2
        {spriteId, 1, 2, STENCILOP_KEEP, colourWrites, 0},  // inner subject where both masks are
        {inner, 1, 1, STENCILOP_DECR, 0, 1},               // inner mask taken back: 2 -> 1
        {spriteId, 1, 1, STENCILOP_KEEP, colourWrites, 0},  // outer subject, as it was before the inner group
        {mask, 1, 0, STENCILOP_DECR, 0, 1},                // outer mask taken back
    };
    ASSERT_EQ(s_states.size(), want.size());
    // Which graphic comes first depends on the stored order; compare the clip draws by their states.
    for (size_t i = 1; i < want.size(); ++i) {
        const StateAtDraw& got = s_states[i];
        EXPECT_EQ(got.sprite, want[i].sprite) << i;
        EXPECT_EQ(got.stencilEnable, want[i].stencilEnable) << i;
        EXPECT_EQ(got.stencilRef, want[i].stencilRef) << i;
        EXPECT_EQ(got.stencilPass, want[i].stencilPass) << i;
        EXPECT_EQ(got.colourWrite, want[i].colourWrite) << i;
        EXPECT_EQ(got.alphaTest, want[i].alphaTest) << i;
    }
    EXPECT_EQ(s_states[0].stencilEnable, stencil) << "a sprite outside the groups draws unclipped";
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
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_FLOAT_EQ(s_calls[0].x, 8 * 3);
    EXPECT_FLOAT_EQ(s_calls[0].y, 6 * 2);
    EXPECT_FLOAT_EQ(s_calls[0].xscale, 3);
    EXPECT_FLOAT_EQ(s_calls[0].yscale, 2);
    // The world keeps only the rotation and the place: the origin still lands on the element.
    EXPECT_FLOAT_EQ(s_calls[0].world.m[0], 1);
    EXPECT_FLOAT_EQ(s_calls[0].world.m[5], 1);
    const float corner[3] = {24, 12, 0};
    float out[3];
    Matrix_TransformPoint(s_calls[0].world, corner, out);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[1], 0);
    // Without nine-slice the scale stays in the world.
    nine->enabled = false;
    s_calls.clear();
    Sequence_DrawElement(nullptr, nullptr, &element, 30);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_FLOAT_EQ(s_calls[0].world.m[0], 3);
    EXPECT_FLOAT_EQ(s_calls[0].xscale, 1);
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
