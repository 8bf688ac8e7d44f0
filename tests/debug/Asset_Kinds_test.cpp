// Assets by name over a booted runner whose data file holds one asset of every kind: each name
// resolves to its own kind and index, names shared between kinds go to the kind tried first,
// and every kind lists its assets.
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackgroundChunk.h"
#include "BoxSprite.h"
#include "Code_Function.h"
#include "Code_JS.h"
#include "Code_String.h"
#include "CurveChunk.h"
#include "Debug_Assets.h"
#include "FontChunk.h"
#include "Function_Args.h"
#include "GameChunks.h"
#include "ParticleChunk.h"
#include "PathChunk.h"
#include "Script_Main.h"
#include "SequenceChunk.h"
#include "ShaderChunk.h"
#include "SoundChunk.h"
#include "TestWorld.h"
#include "TimelineChunk.h"

TXL_SCRIPT(scr_kinds) { return txl::Value(); }

namespace {

datafile::PathEntry Path(const char* name) {
    datafile::PathEntry p;
    p.name = name;
    p.points = {{0, 0}, {16, 0}};
    return p;
}
datafile::ShaderEntry Shader(const char* name) {
    datafile::ShaderEntry s;
    s.name = name;
    s.absent = true;  // no stages: the name is all a lookup needs
    return s;
}
datafile::SequenceEntry Sequence(const char* name) {
    datafile::SequenceEntry s;
    s.name = name;
    return s;
}
datafile::CurveEntry Curve(const char* name) {
    datafile::CurveEntry c;
    c.name = name;
    c.channels.push_back(datafile::CurveChannelEntry{"x", 0, 16, {{0, 0}, {1, 1}}});
    return c;
}

// Two of every kind the file can name (the tileset beside a plain background), the second of
// some kinds named like an asset of a kind tried later.
void WriteEveryKind(datafile::DataFileWriter& w) {
    WriteBoxSprites(w, {{"spr_kinds"}, {"dup_sprite_particle"}});
    datafile::write_sounds(w, {datafile::SoundEntry{"snd_kinds.wav"}});
    datafile::write_audio_data(w, {});
    datafile::Chunk& pages = datafile::write_texture_pages(w, {{0, 32, 16}, {0, 32, 16}});
    datafile::BackgroundEntry plain;
    plain.name = "bg_kinds";
    plain.texture_page = 0;
    datafile::BackgroundEntry tiles = plain;
    tiles.name = "ts_kinds";
    tiles.tile_width = tiles.tile_height = 8;
    tiles.columns = 4;
    tiles.tile_count = 8;
    datafile::write_backgrounds(w, {plain, tiles}, &pages, 2);
    datafile::write_paths(w, {Path("pth_kinds"), Path("dup_path_sequence")});
    datafile::FontEntry font;
    font.name = "fnt_kinds";
    font.texture_page = 1;
    datafile::write_fonts(w, {font}, &pages, 2);
    datafile::TimelineEntry timeline;
    timeline.name = "tl_kinds";
    datafile::write_timelines(w, {timeline});
    datafile::write_shaders(w, {Shader("sh_kinds"), Shader("dup_shader_curve")});
    datafile::write_sequences(w, {Sequence("seq_kinds"), Sequence("dup_path_sequence")});
    datafile::write_curves(w, {Curve("ac_kinds"), Curve("dup_shader_curve")});
    datafile::ParticleEmitterEntry emitter;
    emitter.name = "em_kinds";
    datafile::write_particle_emitters(w, {emitter});
    datafile::write_particle_systems(w, {{"ps_kinds", 0, 0, 0, false, {0}}, {"dup_sprite_particle", 0, 0, 0, false, {0}}});
}

class AssetKinds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world.Boot({WorldObject{"obj_kinds"}}, [](TestWorld& w) { w.AddChunks(WriteEveryKind); });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override { ASSERT_TRUE(s_world.Booted()) << s_world->Log(); }

    // A built-in called as compiled code calls it.
    static void Call(const char* name, RValue* arg, JSValue* result) {
        int index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        RValue* args[] = {arg};
        Function_CallByIndex(nullptr, nullptr, result->v, 1, index, args);
    }
    static void Named(const char* function, const char* name, JSValue* result) {
        JSValue text;
        RValue_SetString(&text.v, name);
        Call(function, &text.v, result);
    }

    static inline SuiteWorld s_world;
};

TEST_F(AssetKinds, EveryKindIsFoundByNameAsAReferenceOfItsKind) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t index;
    };
    const Case cases[] = {
        {"obj_kinds", ASSET_OBJECT, s_world->ObjectIndex("obj_kinds")},
        {"spr_kinds", ASSET_SPRITE, 0},
        {"snd_kinds", ASSET_SOUND, 0},
        {"rm_world", ASSET_ROOM, 0},
        {"bg_kinds", ASSET_BACKGROUND, 0},
        {"ts_kinds", ASSET_BACKGROUND, 1},  // a tileset is a background entry, and backgrounds come first
        {"pth_kinds", ASSET_PATH, 0},
        {"scr_kinds", ASSET_SCRIPT, Script_FindId("scr_kinds")},
        {"fnt_kinds", ASSET_FONT, 0},
        {"tl_kinds", ASSET_TIMELINE, 0},
        {"sh_kinds", ASSET_SHADER, 0},
        {"seq_kinds", ASSET_SEQUENCE, 0},
        {"ac_kinds", ASSET_ANIMCURVE, 0},
        {"ps_kinds", ASSET_PARTICLE_SYSTEM, 0},
        // Names two kinds share: the kind tried first.
        {"dup_sprite_particle", ASSET_SPRITE, 1},
        {"dup_path_sequence", ASSET_PATH, 1},
        {"dup_shader_curve", ASSET_SHADER, 1},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.index, 0) << c.name;
        JSValue ref, type;
        Named("asset_get_index", c.name, &ref);
        Named("asset_get_type", c.name, &type);
        ASSERT_EQ(RValue_Kind(&ref.v), KIND_REF) << c.name;
        EXPECT_EQ(Ref_Type(ref.v.i64), REF_OBJECT + uint32_t(c.kind)) << c.name;
        EXPECT_EQ(Ref_Index(ref.v.i64), c.index) << c.name;
        EXPECT_EQ(type.v.real, c.kind) << c.name;
        // The debugger names the asset back from its kind and index.
        EXPECT_STREQ(Asset_GetName(c.index, c.kind), c.name) << c.name;
    }
    JSValue none;
    Named("asset_get_index", "no_such_asset", &none);
    EXPECT_EQ(RValue_Kind(&none.v), KIND_NUMBER);
    EXPECT_EQ(none.v.real, -1);
}

TEST_F(AssetKinds, EveryKindListsItsAssets) {
    struct Case {
        int32_t kind;
        std::vector<int32_t> ids;
    };
    const Case cases[] = {
        {ASSET_SPRITE, {0, 1}},   {ASSET_SOUND, {0}},    {ASSET_ROOM, {0}},     {ASSET_BACKGROUND, {0, 1}},
        {ASSET_PATH, {0, 1}},     {ASSET_FONT, {0}},     {ASSET_TIMELINE, {0}}, {ASSET_TILES, {1}},
        {ASSET_SHADER, {0, 1}},   {ASSET_SEQUENCE, {0, 1}}, {ASSET_ANIMCURVE, {0, 1}}, {ASSET_PARTICLE_SYSTEM, {0, 1}},
    };
    for (const Case& c : cases) {
        JSValue kind;
        RValue_SetReal(&kind.v, c.kind);
        JSValue list;
        Call("asset_get_ids", &kind.v, &list);
        ASSERT_EQ(RValue_Kind(&list.v), KIND_ARRAY) << c.kind;
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < list.v.arr->length; ++i) {
            EXPECT_EQ(Ref_Type(list.v.arr->items[i].i64), REF_OBJECT + uint32_t(c.kind)) << c.kind;
            ids.push_back(Ref_Index(list.v.arr->items[i].i64));
        }
        EXPECT_EQ(ids, c.ids) << c.kind;
    }
    // Only the tileset is an asset of the tiles kind.
    EXPECT_STREQ(Asset_GetName(1, ASSET_TILES), "ts_kinds");
    EXPECT_EQ(Asset_GetName(0, ASSET_TILES), nullptr);
}

}  // namespace
