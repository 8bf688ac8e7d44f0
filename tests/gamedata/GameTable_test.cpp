#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Code_Record.h"
#include "DataFile_Container.h"
#include "DataFileWriter.h"
#include "GameChunks.h"
#include "GameClips.h"
#include "GameTable.h"
#include "Graphics_Texture.h"
#include "HostVideo.h"
#include "Image_Decode.h"
#include "Object_Main.h"
#include "Path_Class.h"
#include "Path_Main.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "Game_Load.h"
#include "Sequence.h"
#include "Shader_Assets.h"
#include "Sprite_Class.h"
#include "Sprite_Main.h"
#include "TimeLine_Table.h"

namespace {

using Texts = std::map<std::string, std::string>;

const Texts kGood = {
    {"sprites", "0 spr_a size=16x16 origin=8,8 colour=#102030\n"},
    {"objects", "0 obj_base events=Create_0\n1 obj_child parent=obj_base sprite=spr_a events=Step_0,Collision_obj_base\n"},
    {"rooms", "0 rm_one size=320x240\n"},
    {"instances", "0 inst_a room=rm_one object=obj_child at=16,16   # a comment\n"},
};

// A good table with one file replaced.
Texts With(const std::string& kind, const std::string& text) {
    Texts t = kGood;
    t[kind] = text;
    return t;
}

// Damaged tables (the game's own, with bytes changed, lines cut and words swapped) are read or
// refused, never crash; whatever reads is written whole.
TEST(GameTable, DamagedTablesNeverCrash) {
    Texts game;
    for (const char* kind : gamedata::kKinds) {
        std::ifstream f(std::string(TOLVANE_ASSET_DIR) + "/" + kind + ".txt", std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        game[kind] = s.str();
    }
    std::ifstream order(std::string(TOLVANE_ASSET_DIR) + "/object_order.txt", std::ios::binary);
    game["object_order"] = std::string(std::istreambuf_iterator<char>(order), {});
    std::mt19937 rng(54);
    static const char* kWords[] = {"=", "#", "-", "x", ",", "99999999999", "-1", "size=0x0", "parent=", "events=,",
                                   "Collision_", "\n", "range=65535,32", "at=,", "\t"};
    int read = 0;
    for (int round = 0; round < 200; ++round) {
        Texts texts = game;
        std::string& text = texts[gamedata::kKinds[rng() % std::size(gamedata::kKinds)]];
        for (int k = 1 + int(rng() % 6); k > 0 && !text.empty(); --k) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = char(rng()); break;
                case 1: text.insert(at, kWords[rng() % std::size(kWords)]); break;
                default: text.erase(at, rng() % 40); break;
            }
        }
        gamedata::Table table;
        std::string error;
        if (!gamedata::ParseTable(texts, &table, &error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        if (++read > 8) continue;  // writing is slow-ish: a few are enough
        datafile::DataFileWriter writer;
        std::vector<std::string> pending;
        if (gamedata::WriteGame(table, {}, writer, &pending, &error)) {
            EXPECT_GT(writer.finish().size(), 8u);
        }
    }
    EXPECT_GT(read, 0);  // some damage leaves a table that still reads
}

TEST(GameTable, GoodTableReads) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(kGood, &table, &error)) << error;
    EXPECT_EQ(table.find("objects", "obj_child"), 1);
    EXPECT_EQ(table.rows("sprites").at(0).get("colour"), "#102030");  // a colour is no comment
    EXPECT_EQ(table.rows("instances").at(0).props.size(), 3u);
    const std::vector<gamedata::EventRef> events = gamedata::ObjectEvents(table, table.rows("objects").at(1));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, 4);
    EXPECT_EQ(events[1].subevent, 0);
    EXPECT_EQ(events[1].function, "txl_Object_obj_child_Collision_0");
}

// Each fault is refused with its file, line and reason, never passed on into the data file.
TEST(GameTable, FaultsAreRefusedWithTheirLine) {
    struct Case {
        const char* kind;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"objects", "0 obj_a\n0 obj_b\n", "objects.txt:2: objects index 0 is also obj_a"},
        {"objects", "0 obj_a\n1 obj_a\n", "objects.txt:2: name obj_a is used twice"},
        {"objects", "0 obj_a parent=obj_none\n", "objects.txt:1: parent obj_none is not in objects.txt"},
        {"objects", "0 obj_a parent=obj_b\n1 obj_b parent=obj_a\n", "the parent chain loops"},
        {"objects", "0 obj_a events=Step_x\n", "'Step_x' is not an event"},
        {"objects", "0 obj_a events=Step_0,Step_0\n", "event 'Step_0' listed twice"},
        {"objects", "0 obj_a depht=3\n", "unknown key 'depht'"},
        {"objects", "0 obj_a solid=yes\n", "solid is not 0 or 1"},
        {"objects", "x obj_a\n", "'x' is not an index"},
        {"objects", "0 7up\n", "the row has no name"},
        {"objects", "0 obj_a depth\n", "'depth' is not key=value"},
        {"sprites", "0 spr_a size=0x16\n", "size is not WIDTHxHEIGHT"},
        {"sprites", "0 spr_a bbox=4,4,1,1\n", "bbox is not LEFT,TOP,RIGHT,BOTTOM"},
        {"sprites", "0 spr_a colour=#12345\n", "colour is not #RRGGBB"},
        {"sprites", "0 spr_a mask=circle\n", "mask is not a mask shape"},
        {"sprites", "0 spr_a frames=2 glyphs=abc\n", "has more glyphs or labels than frames"},
        {"sprites", "0 spr_a labels=A|B\n", "has more glyphs or labels than frames"},
        {"sprites", "0 spr_a glyphs=a labels=A\n", "glyphs and labels are one or the other"},
        {"sequences", "0 seq_a moments=10:fn,5:fn\n", "moments is not STEP:FUNCTION"},
        {"sequences", "0 seq_a moments=10:no_such_function\n", "moment function no_such_function is not declared"},
        {"sounds", "0 snd_a kind=chord\n", "kind is not tone or noise"},
        {"sounds", "0 snd_a length=1e9\n", "length is not a length"},
        {"sounds", "0 snd_a length=80\n", "length is not a length in seconds (up to 60)"},
        {"sounds", "0 mus_a music=a.ogg length=700\n", "length is not a length in seconds (up to 600)"},
        {"sounds", "0 mus_a music=../a.ogg\n", "music is not a plain .ogg file name"},
        {"sounds", "0 mus_a music=a.s3m\n", "music is not a plain .ogg file name, nor a tracker module's"},
        {"sounds", "0 mus_a music=a.xm\n", "a tracker module's song= is not one of the songs"},
        {"sounds", "0 mus_a music=a.it song=overture\n", "a tracker module's song= is not one of the songs"},
        {"sounds", "0 mus_a music=a.ogg song=map\n", "song= is a tracker module's"},
        {"sounds", "0 mus_a music=a.mod song=map tune=map\n", "a tracker module has a song=, not a tune="},
        {"sounds", "0 mus_a music=a.wav rate=4000\n", "rate is not a sample rate"},
        {"sounds", "0 mus_a music=a.ogg folder=../x\n", "folder is not Music or Ambience"},
        {"sounds", "0 snd_a folder=Ambience\n", "folder is not Music or Ambience"},
        {"instances", "0 inst_a room=rm_one\n", "an instance needs room= and object="},
        {"instances", "0 inst_a room=rm_one object=obj_child layer=Front\n", "layer Front is not an instances layer of room rm_one"},
        {"paths", "0 path_a points=0,0;1\n", "points is not X,Y[,SPEED]"},
        {"paths", "0 path_a closed=2\n", "closed is not 0 or 1"},
        {"timelines", "0 tl_a moments=30,10\n", "moments is not STEP,STEP"},
        {"rooms", "0 rm_one layers=Sky:cloud\n", "layers is not NAME:KIND"},
        {"rooms", "0 rm_one layers=Sky:assets,Sky:effect\n", "layers is not NAME:KIND"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sea:_effect_a\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sky\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sky:_effect_a:p=\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sky:_effect_a:p=1x\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sky:_effect_a:p=#FF00\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one layers=Sky:effect fx=Sky:_effect_a,Sky:_effect_b\n", "fx is not LAYER:EFFECT"},
        {"rooms", "0 rm_one view=0,0,0,10\n", "view is not X,Y,W,H"},
    };
    for (const Case& c : cases) {
        gamedata::Table table;
        std::string error;
        EXPECT_FALSE(gamedata::ParseTable(With(c.kind, c.text), &table, &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
}

// Object names are ordered without letter case, "_" below every other character and below the end
// of a name: an extension by "_" comes before its prefix (obj_solid_moving before obj_solid), one
// by a letter or digit after it (obj_player before obj_playerblock); the order list names the
// pairs that wait for their indices, and only pairs of the table that are out of order.
TEST(GameTable, ObjectIndicesFollowTheNameOrder) {
    struct Case {
        const char* objects;
        const char* waiting;
        const char* message;  // nullptr: the table reads
    };
    const Case cases[] = {
        {"5 obj_pulley\n7 obj_pulley_right parent=obj_pulley\n", "",
         "objects.txt:2: object obj_pulley_right (7) comes after obj_pulley (5)"},
        {"3 obj_pulley_right\n4 obj_pulley_rope\n5 obj_pulley\n", "", nullptr},
        {"1 obj_solid_moving\n2 obj_solid\n3 obj_solidenemy\n", "", nullptr},
        {"1 obj_player_warp\n2 obj_player\n3 obj_playerblock\n", "", nullptr},
        {"1 obj_playerblock\n2 obj_player\n", "", "object obj_playerblock (1) comes before obj_player (2)"},
        {"1 obj_solidenemy\n2 obj_solid\n", "", "object obj_solidenemy (1) comes before obj_solid (2)"},
        {"2 obj_Boltlift\n1 obj_boltlift_Top\n3 obj_BoltLiftFall\n", "", nullptr},  // letter case aside
        {"1 obj_boltlift\n2 obj_BoltLift_top\n", "", "object obj_BoltLift_top (2) comes after obj_boltlift (1)"},
        {"1 obj_a_b\n2 obj_a\n3 obj_ab\n4 obj_ab_c\n", "", "object obj_ab_c (4) comes after obj_ab (3)"},
        {"3 obj_a\n2 obj_a_b\n1 obj_a_b_c\n4 obj_ab\n", "", nullptr},
        {"1 obj_a\n2 obj_a_b\n", "obj_a obj_a_b\n", nullptr},
        {"1 obj_a\n2 obj_a_b\n3 obj_a_b_c\n", "obj_a obj_a_b obj_a_b_c\n", "object obj_a_b_c (3) comes after obj_a_b (2)"},
        {"1 obj_a\n2 obj_a_b\n3 obj_a_b_c\n", "obj_a obj_a_b obj_a_b_c  # waiting\nobj_a_b obj_a_b_c\n", nullptr},
        {"2 obj_a\n1 obj_a_b\n", "obj_a obj_a_b\n", "objects obj_a and obj_a_b are in order"},
        {"1 obj_a\n2 obj_ab\n", "obj_a obj_ab\n", "objects obj_a and obj_ab are in order"},
        {"1 obj_a\n2 obj_b\n", "obj_a obj_b\n", "names obj_a and obj_b, not a prefix pair"},
        {"1 obj_1\n4 obj_1up\n", "", nullptr},  // a number's placeholder is no name yet
    };
    for (const Case& c : cases) {
        Texts texts = With("objects", c.objects);
        texts.erase("instances");
        texts["object_order"] = c.waiting;
        gamedata::Table table;
        std::string error;
        EXPECT_EQ(gamedata::ParseTable(texts, &table, &error), c.message == nullptr) << c.objects << error;
        if (c.message) EXPECT_NE(error.find(c.message), std::string::npos) << c.objects << " gave: " << error;
    }
}

class GameFile : public ::testing::Test {
protected:
    void TearDown() override {
        Object_FreeAll();
        g_CodeChunkRead = false;
    }
    // Writes the table and loads its objects as the runner does.
    void WriteAndLoad(const gamedata::Table& table, const std::vector<std::string>& compiled,
                      gamedata::WriteOptions options = {}) {
        datafile::DataFileWriter writer;
        std::string error;
        // The game's shader rows name their stage files beside the table.
        options.shader_dir = TOLVANE_ASSET_DIR "/shaders";
        ASSERT_TRUE(gamedata::WriteGame(table, compiled, writer, &pending, &error, options)) << error;
        file = writer.finish();
        g_CodeChunkRead = true;
        bool loaded = false;
        ASSERT_EQ(DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& chunk) {
                      if (chunk.tag == DataFile_Tag("OBJT"))
                          loaded = Object_LoadChunk(chunk.payload, chunk.size, file.data(), file.size(), 15);
                  }),
                  DataFileStatus::Ok);
        ASSERT_TRUE(loaded) << Object_LastLoadError();
    }
    // The written file's chunk of that tag (empty when none).
    DataChunk Chunk(const char* tag) const {
        DataChunk found{};
        DataFile_WalkChunks(file.data(), file.size(), [&](const DataChunk& c) {
            if (c.TagText() == tag) found = c;
        });
        return found;
    }
    std::vector<uint8_t> file;
    std::vector<std::string> pending;
};

// The whole game's table, the file written from it and the loader agree on every object: its
// name, its parent chain, and each event it lists with the code it is bound to (or none).
TEST_F(GameFile, TheGameRoundTrips) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    ASSERT_FALSE(table.rows("objects").empty());
    // Every other listed event compiled, in a registry order of its own.
    std::vector<std::string> compiled = {"txl_Script_unrelated"};
    size_t listed = 0;
    for (const gamedata::Row& o : table.rows("objects"))
        for (const gamedata::EventRef& e : gamedata::ObjectEvents(table, o))
            if (listed++ % 2 == 0) compiled.push_back(e.function);
    WriteAndLoad(table, compiled);
    // Pending too: every start-up body, each script asset's body and the function it declares,
    // the room code and the timelines' moments.
    size_t others = table.rows("globals").size();
    for (const gamedata::Row& r : table.rows("scripts")) others += 1 + gamedata::DeclaresFunction(r);
    for (const char* kind : {"rooms", "instances"})
        for (const gamedata::Row& r : table.rows(kind)) others += r.has("creation") + r.has("precreation");
    for (const gamedata::Row& r : table.rows("timelines")) {
        std::vector<int32_t> moments;
        if (gamedata::ParseMoments(r.get("moments"), &moments)) others += moments.size();
    }
    EXPECT_EQ(pending.size(), listed - (compiled.size() - 1) + others);

    for (const gamedata::Row& o : table.rows("objects")) {
        SCOPED_TRACE(o.name);
        const CObject* loaded = Object_Find(o.index);
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(Object_GetName(o.index), o.name.c_str());
        // The parent chain, name by name.
        const gamedata::Row* row = &o;
        for (const CObject* at = loaded->m_parent;; at = at->m_parent) {
            const std::string parent = row->get("parent", "-");
            if (parent == "-") {
                EXPECT_EQ(at, nullptr);
                break;
            }
            ASSERT_NE(at, nullptr);
            EXPECT_STREQ(at->m_name, parent.c_str());
            row = &table.rows("objects")[0];
            for (const gamedata::Row& r : table.rows("objects"))
                if (r.name == parent) row = &r;
        }
        // Each compiled event is the object's own, bound to its code; a pending one is left out,
        // so what runs in its place is inherited (or nothing).
        const std::vector<gamedata::EventRef> events = gamedata::ObjectEvents(table, o);
        size_t own = 0;
        for (const gamedata::EventRef& e : events) {
            const CEvent* event = loaded->FindEvent(e.type, e.subevent);
            auto bound = std::find(compiled.begin(), compiled.end(), e.function);
            const bool isPending = std::find(pending.begin(), pending.end(), e.function) != pending.end();
            if (bound == compiled.end()) {
                EXPECT_TRUE(isPending) << e.function;
                if (event && event->objectIndex == o.index) {
                    // Only a collision may still be the object's own: its collision with an
                    // ancestor of the other object, which the loader gives the child's slot.
                    ASSERT_EQ(e.type, EVENT_COLLISION) << e.function;
                    ASSERT_NE(event->code, nullptr) << e.function;
                    const std::string& with = compiled[size_t(event->code->m_index)];
                    const std::string own = "txl_Object_" + o.name + "_Collision_";
                    ASSERT_EQ(with.rfind(own, 0), 0u) << e.function << " runs " << with;
                    const int32_t ancestor = std::stoi(with.substr(own.size()));
                    bool found = false;
                    for (const CObject* a = Object_Find(e.subevent); a && !found; a = a->m_parent)
                        found = a != Object_Find(e.subevent) && Object_Find(ancestor) == a;
                    EXPECT_TRUE(found) << e.function << " runs " << with;
                }
            } else {
                ++own;
                ASSERT_NE(event, nullptr) << e.function;
                EXPECT_EQ(event->objectIndex, o.index);
                ASSERT_NE(event->code, nullptr) << e.function;
                EXPECT_EQ(event->code->m_index, int32_t(bound - compiled.begin()));
                EXPECT_FALSE(isPending) << e.function;
            }
        }
        EXPECT_EQ(loaded->m_ownEvents.size(), own);
    }
}

// A font row is rendered from the Debian font package's file: one glyph per character of its
// range, each as wide as its ink and as high as the line, advancing the pen.
TEST_F(GameFile, FontsAreRenderedFromTheFontFile) {
    gamedata::Table table;
    std::string error;
    Texts texts = kGood;
    texts["fonts"] = "0 fnt_a file=DejaVuSans.ttf size=20 range=65,70\n";
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {});
    const uint32_t chunk = datafile::mutate::find_chunk(file, "FONT");
    ASSERT_NE(chunk, 0u);
    ASSERT_EQ(datafile::mutate::get_u32(file, chunk), 1u);
    const uint32_t record = datafile::mutate::get_u32(file, chunk + 4);
    EXPECT_EQ(datafile::mutate::get_u32(file, record + 24), 70u);  // the last character
    // The record in the header's layout, which the loader reads it by: before 17 it carries no
    // line height and its glyph list follows the scale.
    ASSERT_EQ(datafile::mutate::get_u32(file, record + 40), 6u);  // glyphs A to F
    const uint32_t glyph = datafile::mutate::get_u32(file, record + 44);
    auto field = [&](uint32_t at) { return int16_t(datafile::mutate::get_u32(file, at) & 0xFFFF); };
    const int16_t lineHeight = field(glyph + 8);
    EXPECT_GE(lineHeight, 20);
    for (uint32_t g = 1; g < 6; ++g)  // height: the line, for every glyph
        EXPECT_EQ(field(datafile::mutate::get_u32(file, record + 44 + 4 * g) + 8), lineHeight) << g;
    EXPECT_EQ(field(glyph), 'A');
    EXPECT_GT(field(glyph + 6), 8);  // width of the ink
    EXPECT_GT(field(glyph + 10), 8);                  // advance

    texts["fonts"] = "0 fnt_a file=NoSuchFont.ttf size=20\n";
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    datafile::DataFileWriter writer;
    EXPECT_FALSE(gamedata::WriteGame(table, {}, writer, &pending, &error));
    EXPECT_NE(error.find("fonts.txt:1: cannot read the font"), std::string::npos) << error;
}

// A child's event that is still pending is left out of it: once the events are inherited, the
// parent's runs in its place; a compiled one is the child's own.
TEST_F(GameFile, APendingEventLeavesTheParentsInPlace) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("objects", "0 obj_base events=Create_0,Step_0\n"
                                                     "1 obj_child parent=obj_base events=Create_0,Step_0\n"),
                                     &table, &error))
        << error;
    WriteAndLoad(table, {"txl_Object_obj_base_Create_0", "txl_Object_obj_base_Step_0", "txl_Object_obj_child_Step_0"});
    EXPECT_EQ(pending, std::vector<std::string>{"txl_Object_obj_child_Create_0"});
    CObject* child = Object_Find(1);
    ASSERT_NE(child, nullptr);
    child->InheritEvents();
    const CEvent* create = child->FindEvent(0, 0);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->objectIndex, 0);
    const CEvent* step = child->FindEvent(3, 0);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->objectIndex, 1);
}

// Objects of every kind of family for the pending counts: the game's, one of its own, none.
Texts PendingTexts() {
    Texts texts = kGood;
    texts["objects"] = "0 obj_base events=Create_0 family=walkers\n1 obj_child parent=obj_base events=Step_0 family=terrain\n"
                       "2 obj_new events=Draw_0\n3 obj_odd events=Step_2 family=zoo\n4 obj_more events=Alarm_0 family=walkers\n";
    texts["scripts"] = "0 helper\n";
    return texts;
}

// The pending functions are counted by family: the game's families in their order, then any
// other by name, those of no family last; the start-up list holds the names family by family,
// then each family with its count.
TEST_F(GameFile, PendingEventsAreCountedByFamily) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(PendingTexts(), &table, &error)) << error;
    WriteAndLoad(table, {});
    const std::vector<gamedata::PendingGroup> groups = gamedata::GroupPending(table, pending);
    std::vector<std::string> seen;
    for (const gamedata::PendingGroup& g : groups)
        for (const std::string& f : g.functions) seen.push_back(g.family + ":" + f);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "terrain:txl_Object_obj_child_Step_0", "walkers:txl_Object_obj_base_Create_0",
                        "walkers:txl_Object_obj_more_Alarm_0", "scripts:txl_Script_helper", "scripts:txl_GlobalScript_helper",
                        "zoo:txl_Object_obj_odd_Step_2", "unlisted:txl_Object_obj_new_Draw_0"}));
    // The chunk: the count, the names in that order, then the families and their counts.
    const uint32_t chunk = datafile::mutate::find_chunk(file, "PEND");
    ASSERT_NE(chunk, 0u);
    ASSERT_EQ(datafile::mutate::get_u32(file, chunk), 7u);
    const uint32_t families = chunk + 4 + 7 * 4;
    ASSERT_EQ(datafile::mutate::get_u32(file, families), 5u);
    for (uint32_t f = 0; f < 5; ++f)
        EXPECT_EQ(datafile::mutate::get_u32(file, families + 4 + 8 * f + 4), groups[f].functions.size()) << f;
    EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + datafile::mutate::get_u32(file, families + 4 + 8 * 4)),
                 "unlisted");
}

// The table of work left: an object's pending events under the heading of the part that holds
// it, in the parts' order (a part with nothing pending counts 0), an object no part holds under
// its family, the other code as the families count it; a malformed line of the parts' list is
// refused with its number.
TEST_F(GameFile, PendingEventsAreCountedByPartOfTheGame) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(PendingTexts(), &table, &error)) << error;
    WriteAndLoad(table, {"txl_Object_obj_odd_Step_2"});
    std::vector<gamedata::ObjectGroup> parts;
    ASSERT_TRUE(gamedata::ParseObjectGroups("# heading: objects\nWalking enemies II: obj_child obj_base\n"
                                            "Finished part: obj_odd\n",
                                            &parts, &error)) << error;
    std::vector<std::string> seen;
    for (const gamedata::PendingGroup& g : gamedata::GroupPendingByPart(table, pending, parts))
        seen.push_back(g.family + " " + std::to_string(g.functions.size()));
    EXPECT_EQ(seen, (std::vector<std::string>{"Walking enemies II 2", "Finished part 0", "walkers 1", "scripts 2",
                                              "unlisted 1"}));
    EXPECT_FALSE(gamedata::ParseObjectGroups("Part: obj_a\nobj_b obj_c\n", &parts, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// Identical placeholder frames share one region of the page (a sprite's frames repeat their
// shades after the eighth; two sprites of one colour, size and origin look the same); distinct
// frames never overlap, and each region shows its frame's shade.
TEST_F(GameFile, IdenticalFramesShareOneRegionOfThePage) {
    gamedata::Table table;
    std::string error;
    Texts texts = kGood;
    texts["sprites"] =
        "0 spr_a size=16x16 origin=8,8 frames=10 colour=#102030\n"
        "1 spr_same size=16x16 origin=8,8 colour=#102030\n"
        "2 spr_moved size=16x16 origin=4,4 colour=#102030\n"
        "3 spr_tall size=8x64 colour=#405060\n"
        "4 spr_wide size=40x8 frames=2 colour=#708090\n";
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {});
    const DataChunk sprt = Chunk("SPRT");
    ASSERT_NE(sprt.payload, nullptr);
    ASSERT_TRUE(Sprite_LoadChunk(sprt, {file.data(), file.size()}, true)) << Sprite_LastLoadError();
    ASSERT_EQ(Sprite_Count(), 5);
    // The one page's image: its record's size and offset of the PNG.
    const uint32_t txtr = datafile::mutate::find_chunk(file, "TXTR");
    ASSERT_NE(txtr, 0u);
    const uint32_t record = datafile::mutate::get_u32(file, txtr + 4);
    const uint32_t size = datafile::mutate::get_u32(file, record + 8), png = datafile::mutate::get_u32(file, record + 24);
    ASSERT_LE(size_t(png) + size, file.size());
    int w = 0, h = 0;
    const uint8_t* pixels = ReadPNG(file.data() + png, int(size), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    auto at = [&](int32_t sprite, int32_t frame) { return *Sprite_Get(sprite)->GetFrameEntry(frame); };
    auto same = [](const TexturePageEntry& a, const TexturePageEntry& b) { return a.x == b.x && a.y == b.y; };
    struct Case {
        int32_t sprite, frame, like_sprite, like_frame;
        bool shared;
    };
    for (const Case& c : std::vector<Case>{{0, 8, 0, 0, true},
                                           {0, 9, 0, 1, true},
                                           {1, 0, 0, 0, true},
                                           {0, 7, 0, 0, false},
                                           {2, 0, 0, 0, false},
                                           {4, 1, 4, 0, false}})
        EXPECT_EQ(same(at(c.sprite, c.frame), at(c.like_sprite, c.like_frame)), c.shared)
            << c.sprite << "/" << c.frame << " against " << c.like_sprite << "/" << c.like_frame;
    // The distinct regions, pairwise apart and inside the page.
    std::vector<TexturePageEntry> regions;
    for (int32_t s = 0; s < Sprite_Count(); ++s)
        for (int32_t f = 0; f < Sprite_Get(s)->m_frameCount; ++f)
            if (std::none_of(regions.begin(), regions.end(), [&](const TexturePageEntry& r) { return same(r, at(s, f)); }))
                regions.push_back(at(s, f));
    EXPECT_EQ(regions.size(), 8u + 1u + 1u + 2u);
    for (size_t i = 0; i < regions.size(); ++i) {
        const TexturePageEntry& a = regions[i];
        EXPECT_LE(a.x + a.width, w);
        EXPECT_LE(a.y + a.height, h);
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const TexturePageEntry& b = regions[j];
            EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y)
                << i << " overlaps " << j;
        }
    }
    // Inside its outline each of spr_a's frames is its shade: 8 a channel lighter per frame.
    for (int32_t f = 0; f < 10; ++f) {
        const TexturePageEntry e = at(0, f);
        const uint8_t* p = pixels + (size_t(e.y + 2) * size_t(w) + size_t(e.x + 2)) * 4;
        const uint8_t shade = uint8_t(8 * (f % 8));
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0x10 + shade, 0x20 + shade, 0x30 + shade, 255})) << f;
    }
    ReadPNG_Release();
    Sprite_FreeAll();
}

// Sparse indices stay where the table puts them; the slots between hold no object.
TEST_F(GameFile, IndicesAreKeptWithGaps) {
    gamedata::Table table;
    std::string error;
    Texts texts = With("objects", "657 obj_far\n3 obj_near parent=obj_far\n");
    texts.erase("instances");
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {});
    EXPECT_STREQ(Object_GetName(657), "obj_far");
    EXPECT_STREQ(Object_GetName(3), "obj_near");
    EXPECT_FALSE(Object_Exists(4));
    EXPECT_EQ(Object_Find(3)->m_parentIndex, 657);
}

// Paths, shaders, timelines and fonts go into the file at their rows' indices, gaps kept, and
// the engine's readers find each by index and name; a moment binds like an event or is pending.
// A room's view and its layers beyond the instance layer reach the room reader, an instance on the layer its row names.
TEST_F(GameFile, PathsShadersTimelinesFontsAndRoomLayersAreWritten) {
    gamedata::Table table;
    std::string error;
    Texts texts = kGood;
    texts["rooms"] = "0 rm_one size=320x240 view=16,8,160,120 layers=Title:assets,Ef_Blow:effect:-50,Clouds:background,"
                     "Front:instances:-6 fx=Ef_Blow:_effect_a:p_pos=0.33;p_col=#FF0000FF;p_spr=@spr_x\n";
    texts["instances"] = "0 inst_a room=rm_one object=obj_child at=16,16\n1 inst_b room=rm_one object=obj_child layer=Front\n";
    texts["fonts"] = "2 fnt_a size=12 range=65,66\n";
    texts["paths"] = "2 path_a points=0,0;100,0,50;100,80 closed=1 smooth=1 precision=6\n0 path_b\n";
    texts["shaders"] = "3 sh_a\n1 sh_b\n";
    texts["timelines"] = "4 tl_a moments=0,30,90\n";
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {"txl_Timeline_tl_a_1"});  // the second moment, at step 30
    EXPECT_EQ(pending, (std::vector<std::string>{"txl_Object_obj_base_Create_0", "txl_Object_obj_child_Step_0",
                                                 "txl_Object_obj_child_Collision_0", "txl_Timeline_tl_a_0",
                                                 "txl_Timeline_tl_a_2"}));
    const uint32_t fonts = datafile::mutate::find_chunk(file, "FONT");
    ASSERT_NE(fonts, 0u);
    ASSERT_EQ(datafile::mutate::get_u32(file, fonts), 3u);
    EXPECT_EQ(datafile::mutate::get_u32(file, fonts + 4), 0u);  // holes
    EXPECT_EQ(datafile::mutate::get_u32(file, fonts + 8), 0u);
    EXPECT_NE(datafile::mutate::get_u32(file, fonts + 12), 0u);

    DataFileView view{file.data(), file.size()};
    ASSERT_TRUE(Path_LoadChunk(Chunk("PATH"), view));
    EXPECT_EQ(Path_Count(), 3);
    EXPECT_FALSE(Path_Exists(1));
    EXPECT_EQ(Path_Find("path_a"), 2);
    const CPath* path = Path_Get(2);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetNumber(), 3);
    EXPECT_TRUE(path->IsClosed());
    EXPECT_EQ(path->GetKind(), 1);
    EXPECT_EQ(path->GetPrecision(), 6);
    EXPECT_FLOAT_EQ(path->GetPoint(1).speed, 50.0f);
    EXPECT_EQ(Path_Get(0)->GetNumber(), 2);  // no points given: a placeholder line

    ASSERT_TRUE(ShaderChunk_Load(Chunk("SHDR"), view));
    EXPECT_EQ(Shader_FindByName("sh_a"), 3);
    EXPECT_EQ(Shader_FindByName("sh_b"), 1);

    ASSERT_TRUE(Room_LoadChunk(Chunk("ROOM"), view));
    const RoomData* room = Room_Get(0);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->enableViews);
    EXPECT_TRUE(room->views[0].visible);
    EXPECT_EQ(room->views[0].viewX, 16);
    EXPECT_EQ(room->views[0].viewW, 160);
    EXPECT_EQ(room->views[0].portH, 120);
    CRoom* pattern = Room_Pattern(0);
    ASSERT_NE(pattern, nullptr);
    struct Want {
        const char* name;
        int32_t depth;
    };
    for (const Want& w : {Want{"Instances", 0}, Want{"Title", 100}, Want{"Ef_Blow", -50}, Want{"Clouds", 300}, Want{"Front", -6}}) {
        const CLayer* layer = Layer_FindByName(pattern, w.name);
        ASSERT_NE(layer, nullptr) << w.name;
        EXPECT_EQ(layer->depth, w.depth) << w.name;
    }
    // An instance row naming a layer is placed on it, the others on "Instances".
    EXPECT_EQ(Layer_FindByName(pattern, "Instances")->instanceElementCount, 1);
    EXPECT_EQ(Layer_FindByName(pattern, "Front")->instanceElementCount, 1);
    // The layer's effect and its stored values: a number, a colour as four, a sprite by its name.
    const LayerEffectInfo* fx = Layer_FindByName(pattern, "Ef_Blow")->effectInfo;
    ASSERT_NE(fx, nullptr);
    EXPECT_STREQ(fx->typeName, "_effect_a");
    ASSERT_EQ(fx->paramCount, 3);
    struct Param {
        const char* name;
        int32_t type, count;
    };
    const Param params[] = {{"p_pos", 1, 1}, {"p_col", 1, 4}, {"p_spr", 4, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(fx->params[i].name, params[i].name);
        EXPECT_EQ(fx->params[i].valueType, params[i].type) << params[i].name;
        EXPECT_EQ(fx->params[i].valueCount, params[i].count) << params[i].name;
    }
    EXPECT_EQ(static_cast<const float*>(fx->params[0].values)[0], 0.33f);
    EXPECT_EQ(static_cast<const float*>(fx->params[1].values)[0], 1.0f);
    EXPECT_EQ(static_cast<const float*>(fx->params[1].values)[1], 0.0f);
    EXPECT_STREQ(static_cast<char* const*>(fx->params[2].values)[0], "spr_x");
    EXPECT_EQ(Layer_FindByName(pattern, "Title")->effectInfo, nullptr);
    Room_ClearPatterns();

    ASSERT_TRUE(TimeLine_LoadChunk(Chunk("TMLN"), view));
    EXPECT_EQ(TimeLine_FindByName("tl_a"), 4);
    const CTimeLine* tl = TimeLine_Get(4);
    ASSERT_NE(tl, nullptr);
    ASSERT_EQ(tl->GetMomentCount(), 3);
    EXPECT_EQ(tl->GetMomentTime(2), 90);
    Path_FreeAll();
    Shader_FreeAll();
    TimeLine_Free();
}

// A layout's looks are tiles of one asset layer behind the instances, at their cells and of their
// sprite's size; a cell that only draws places no instance.
TEST_F(GameFile, LayoutLooksAreTilesOfTheirOwnLayer) {
    Texts texts = kGood;
    texts["sprites"] += "1 spr_ground size=16x8\n";
    texts["layouts"] = "room rm_one first=10\nkey # obj_child look=spr_ground\nkey ~ - look=spr_ground\ngrid\n..\n~#\nend\n";
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {});
    DataFileView view{file.data(), file.size()};
    ASSERT_TRUE(Room_LoadChunk(Chunk("ROOM"), view));
    const RoomData* room = Room_Get(0);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->instances.size(), 2u);  // inst_a and the floor cell
    CRoom* pattern = Room_Pattern(0);
    ASSERT_NE(pattern, nullptr);
    const CLayer* looks = Layer_FindByName(pattern, "Layout_Looks");
    ASSERT_NE(looks, nullptr);
    EXPECT_EQ(looks->depth, 50);
    std::vector<std::vector<float>> tiles;
    for (const CLayerElement* e = looks->elementsFirst; e; e = e->next) {
        ASSERT_EQ(e->kind, LAYER_ELEMENT_TILE);
        const auto* tile = static_cast<const CLayerTileElement*>(e);
        EXPECT_EQ(tile->sprite, 1);
        tiles.push_back({tile->x, tile->y, float(tile->width), float(tile->height)});
    }
    std::sort(tiles.begin(), tiles.end());
    EXPECT_EQ(tiles, (std::vector<std::vector<float>>{{0, 16, 16, 8}, {16, 16, 16, 8}}));
    Room_ClearPatterns();
}

// A room's creation code and its placed instances' creation and pre-creation code bind by name
// like events, or are pending in room_code; an instance whose object is not known yet holds its
// code entries and places nothing.
TEST_F(GameFile, RoomAndInstanceCodeBindOrArePending) {
    Texts texts = kGood;
    texts["rooms"] = "0 rm_one creation=txl_Room_rm_one_Create\n1 rm_two creation=txl_Room_rm_two_Create\n";
    texts["instances"] = "0 inst_a room=rm_one object=obj_child precreation=txl_RoomCC_rm_one_0_PreCreate "
                         "creation=txl_RoomCC_rm_one_1_Create\n"
                         "1 inst_b room=rm_two object=- creation=txl_RoomCC_rm_two_0_Create\n";
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    const std::vector<std::string> compiled = {"txl_Room_rm_one_Create", "txl_RoomCC_rm_one_0_PreCreate"};
    WriteAndLoad(table, compiled);
    std::vector<std::string> roomCode;
    for (const gamedata::PendingGroup& g : gamedata::GroupPending(table, pending))
        if (g.family == "room_code") roomCode = g.functions;
    EXPECT_EQ(roomCode, (std::vector<std::string>{"txl_RoomCC_rm_one_1_Create", "txl_Room_rm_two_Create",
                                                  "txl_RoomCC_rm_two_0_Create"}));

    DataFileView view{file.data(), file.size()};
    ASSERT_TRUE(Room_LoadChunk(Chunk("ROOM"), view));
    const RoomData* one = Room_Get(0);
    const RoomData* two = Room_Get(1);
    ASSERT_TRUE(one && two);
    ASSERT_NE(Code_Get(one->creationCodeSlot), nullptr);
    EXPECT_EQ(Code_Get(one->creationCodeSlot)->m_index, 0);
    EXPECT_FALSE(two->creationCode);
    ASSERT_EQ(one->instances.size(), 1u);
    ASSERT_NE(Code_Get(one->instances[0].preCreationCode), nullptr);
    EXPECT_EQ(Code_Get(one->instances[0].preCreationCode)->m_index, 1);
    EXPECT_EQ(one->instances[0].creationCode, -1);
    EXPECT_TRUE(two->instances.empty());
    CRoom* pattern = Room_Pattern(1);
    ASSERT_NE(pattern, nullptr);
    const CLayer* layer = Layer_FindByName(pattern, "Instances");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->elementCount, 0);
    Room_ClearPatterns();
    Room_FreeAll();
    Code_FreeTable();

    texts["instances"] = "0 inst_a room=rm_one object=obj_child precreation=7up\n";
    ASSERT_FALSE(gamedata::ParseTable(texts, &table, &error));
    EXPECT_NE(error.find("instances.txt:1: precreation is not a function name"), std::string::npos) << error;
}

// A sequence row reaches the sequence reader at its index, with its length, its speed and a
// moment keyframe at each step naming the script function it calls.
TEST_F(GameFile, SequencesAreWrittenWithTheirMoments) {
    Texts texts = With("scripts", "0 splash_end function=seq_splash_end\n1 helper\n");
    texts["sequences"] = "2 seq_a length=180 speed=30 moments=0:helper,179:seq_splash_end\n";
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    WriteAndLoad(table, {});
    ASSERT_TRUE(Sequence_LoadChunk(Chunk("SEQN"), DataFileView{file.data(), file.size()})) << Game_LastLoadError();
    EXPECT_EQ(Sequence_FindByName("seq_a"), 2);
    const CSequence* s = Sequence_Get(2);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->length, 180.0f);
    EXPECT_FLOAT_EQ(s->playbackSpeed, 30.0f);
    ASSERT_EQ(s->moments.store.Count(), 2);
    EXPECT_FLOAT_EQ(s->moments.store.At(1).time, 179.0f);
    std::vector<std::string> functions;
    s->moments.ForEachKey([&](const CMomentEventKey* key) { functions.push_back(key->functionName.value_or("")); });
    EXPECT_EQ(functions, (std::vector<std::string>{"helper", "seq_splash_end"}));
    Sequence_FreeAll();
}

// A script asset that declares no function (function=-) is its body alone: the body runs among
// the global scripts and no function is bound or named as pending for it.
TEST_F(GameFile, AScriptAssetWithoutAFunctionIsItsBodyAlone) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("scripts", "0 helper\n1 settings function=-\n"), &table, &error)) << error;
    WriteAndLoad(table, {"txl_Script_helper", "txl_GlobalScript_helper", "txl_GlobalScript_settings"});
    for (const std::string& name : pending) EXPECT_NE(name.rfind("txl_Script_", 0), 0u) << name;
    const DataChunk glob = Chunk("GLOB");
    ASSERT_EQ(glob.size, 12u);
    uint32_t bodies[3];
    std::memcpy(bodies, glob.payload, sizeof bodies);
    EXPECT_EQ(std::vector<uint32_t>(bodies, bodies + 3), (std::vector<uint32_t>{2, 1, 2}));
}

// The runner gives each sound entry present the next index: the indices without a row get a
// stand-in entry, so every row keeps its own index.
TEST_F(GameFile, SoundIndicesAreKeptWithGaps) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("sounds", "3 snd_far kind=tone length=0.1 pitch=440\n"), &table, &error)) << error;
    WriteAndLoad(table, {});
    const uint32_t chunk = datafile::mutate::find_chunk(file, "SOND");
    ASSERT_NE(chunk, 0u);
    ASSERT_EQ(datafile::mutate::get_u32(file, chunk), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_NE(datafile::mutate::get_u32(file, chunk + 4 + 4 * i), 0u) << i;
}

// Sounds are Ogg data decoded at load (flags 103) when an encoder is given; the tests' file asks
// for WAV data (flags 0), which a boot plays as it lies.
TEST_F(GameFile, SoundsAreOggUnlessWavIsAskedFor) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("sounds", "0 snd_a kind=tone length=0.1 pitch=440\n"), &table, &error)) << error;
    for (const bool wav : {false, true}) {
        gamedata::WriteOptions options;
        options.encode_ogg = [](const std::vector<int16_t>&, uint32_t) { return std::vector<uint8_t>{'O', 'g', 'g', 'S'}; };
        options.sounds_as_wav = wav;
        WriteAndLoad(table, {}, options);
        const uint32_t chunk = datafile::mutate::find_chunk(file, "SOND");
        ASSERT_NE(chunk, 0u);
        const uint32_t entry = datafile::mutate::get_u32(file, chunk + 4);
        EXPECT_EQ(datafile::mutate::get_u32(file, entry + 4), wav ? 0u : 103u) << wav;
        Object_FreeAll();
    }
}

// The native libraries' functions: one package per library file, each function with its
// argument kinds; a key the kind does not know is refused.
TEST_F(GameFile, ExtensionRowsMakeOnePackagePerLibrary) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("extensions", "0 snd_load file=snd.dll args=s result=n\n"
                                                        "1 snd_play file=snd.dll args=nn\n"
                                                        "5 win_check file=win.dll args=sn result=n\n"),
                                     &table, &error))
        << error;
    WriteAndLoad(table, {});
    const uint32_t chunk = datafile::mutate::find_chunk(file, "EXTN");
    ASSERT_NE(chunk, 0u);
    EXPECT_EQ(datafile::mutate::get_u32(file, chunk), 2u);
    EXPECT_FALSE(gamedata::ParseTable(With("extensions", "0 f file=a.dll argz=n\n"), &table, &error));
}

// An effect row is written as the description the runner parses its type from; a row out of
// order, of another type or with a malformed parameter stops the write with its line.
TEST_F(GameFile, EffectRowsBecomeTheTypesDescriptions) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("effects", "0 _filter_a params=g_Col:float:4:0.5,1,1,1;g_On:bool:1:1\n"
                                                     "1 _effect_b type=effect\n"),
                                     &table, &error))
        << error;
    WriteAndLoad(table, {});
    const DataChunk feds = Chunk("FEDS");
    ASSERT_NE(feds.size, 0u);
    const std::string text(file.begin(), file.end());  // the chunk points into the file's strings
    EXPECT_NE(text.find(R"({"name": "_filter_a", "type": "filter", "parameters": [{"name": "g_Col", "type": "float", )"
                        R"("elements": 4, "defaults": [0.5,1,1,1]}, {"name": "g_On", "type": "bool", "elements": 1, )"
                        R"("defaults": [1]}]})"),
              std::string::npos);
    EXPECT_NE(text.find(R"({"name": "_effect_b", "type": "effect", "parameters": []})"), std::string::npos);
    for (const auto& [rows, message] : {std::pair{"1 _filter_a\n", "is not numbered next"},
                                        {"0 _filter_a type=shader\n", "neither filter nor effect"},
                                        {"0 _filter_a params=g_Col:vec4:4:1\n", "is not NAME:"},
                                        {"0 _filter_a params=g_Col:float:four:1\n", "is not NAME:"},
                                        {"0 _filter_a params=g_Col:float:4:1\"]}\n", "is not NAME:"}}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(gamedata::ParseTable(With("effects", rows), &table, &error)) << error;
        datafile::DataFileWriter writer;
        std::vector<std::string> none;
        EXPECT_FALSE(gamedata::WriteGame(table, {}, writer, &none, &error, {}));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A list check's faults: each list is refused with its message; the good list passes.
struct Fault {
    const char* list;
    const char* message;
};
using ListCheck = bool (*)(const gamedata::Table&, const std::string&, std::string*);
void ExpectFaults(ListCheck check, const gamedata::Table& table, std::initializer_list<Fault> faults, const char* good) {
    std::string error;
    for (const Fault& f : faults) {
        EXPECT_FALSE(check(table, f.list, &error)) << f.list;
        EXPECT_NE(error.find(f.message), std::string::npos) << f.list << " gave: " << error;
    }
    EXPECT_TRUE(check(table, good, &error)) << error;
}

// Every asset number the game's texts cite is in the table, under the name they give it.
TEST(Citations, TheTableHoldsEveryCitation) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    const std::string citations = ReadText(std::string(TOLVANE_ASSET_DIR) + "/citations.txt");
    ASSERT_GT(std::count(citations.begin(), citations.end(), '\n'), 100);
    EXPECT_TRUE(gamedata::CheckCitations(table, citations, &error)) << error;
}

TEST(Citations, MismatchesAndClashesFail) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable({{"objects", "5 obj_five\n6 obj_6\n"}, {"sprites", "9 spr_9\n"}}, &table, &error));
    ExpectFaults(gamedata::CheckCitations, table,
                 {
                     {"object 7 - obj_x\n", "object 7 (cited by obj_x) is not in objects.txt"},
                     {"sound 1 - -\n", "sound 1 (cited by -) is not in sounds.txt"},
                     {"object 5 obj_fünf -\n", "object 5 is obj_fünf but the table names it obj_five"},
                     {"object 6 obj_six -\nobject 6 obj_sechs -\n", "object 6 is cited as both obj_six and obj_sechs"},
                     {"object 5 obj_five -\nobject 6 obj_five -\n", "obj_five is cited as both object 5 and 6"},
                     {"banner 1 - -\n", "citations.txt:1: not a citation"},
                     {"sprite - - -\n", "citations.txt:1: not a citation"},
                     {"object - obj_none obj_x\n", "object obj_none (cited by obj_x) is not in objects.txt"},
                     {"sprite - spr_9x -\n", "sprite spr_9x (cited by -) is not in sprites.txt"},
                 },
                 "# a comment\nobject 5 obj_five obj_x\nsprite 9 - -\nobject - obj_6 -\n");
}

// Every object of the game's object list has its row, and lists each event it has a compiled name for.
TEST(ObjectList, TheTableHoldsEveryObjectAndItsEvents) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    const std::string list = ReadText(TOLVANE_OBJECT_LIST);
    ASSERT_GT(std::count(list.begin(), list.end(), '\n'), 800);
    EXPECT_TRUE(gamedata::CheckObjectList(table, list, &error)) << error;
}

TEST(ObjectList, MissingRowsAndEventsFail) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable({{"objects", "5 obj_five events=Create_0,Step_0\n6 obj_six parent=obj_five visible=0\n"}},
                                     &table, &error));
    ExpectFaults(gamedata::CheckObjectList, table,
                 {
                     {"obj_seven blocks - -\n", "game_objects.txt:1: obj_seven is not in objects.txt"},
                     {"obj_five blocks - Create_0,Draw_0\n", "obj_five does not list its event Draw_0"},
                     {"obj_six blocks obj_five Create_0\n", "obj_six does not list its event Create_0"},
                     {"# a comment\nobj_five blocks -\n", "game_objects.txt:2: not an object line"},
                     {"obj_five blocks - - extra\n", "not an object line"},
                     {"obj_five blocks - - visible=0 more\n", "not an object line"},
                     {"obj_five blocks - - visible=0,=1\n", "not an object line"},
                     {"obj_six blocks obj_five - visible=1\n", "obj_six gives visible=0, the texts 1"},
                     {"obj_six blocks obj_seven -\n", "obj_six has parent obj_five, the texts obj_seven"},
                     {"obj_five blocks obj_six -\n", "obj_five has parent -, the texts obj_six"},
                 },
                 "# a comment\nobj_five blocks - Step_0 visible=0,sprite=3\nobj_six blocks obj_five - visible=0\n");
}

// Every room code function of the game's room code list is on its room's row or on an instance
// placed in its room.
TEST(RoomCode, TheTableHoldsEveryRoomsCode) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    const std::string list = ReadText(TOLVANE_ROOM_CODE_LIST);
    ASSERT_GT(std::count(list.begin(), list.end(), '\n'), 200);
    EXPECT_TRUE(gamedata::CheckRoomCode(table, list, &error)) << error;
}

TEST(RoomCode, MissingRoomsAndCodeFail) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable({{"objects", "0 obj_a\n"},
                                      {"rooms", "0 rm_a creation=txl_Room_rm_a_Create layers=Back_1:background\n1 rm_b\n"},
                                      {"instances", "0 i room=rm_a object=- creation=txl_RoomCC_rm_a_0_Create "
                                                    "precreation=txl_RoomCC_rm_a_1_PreCreate\n"}},
                                     &table, &error))
        << error;
    ExpectFaults(gamedata::CheckRoomCode, table,
                 {
                     {"rm_c - room txl_Room_rm_c_Create -\n", "room_code.txt:1: rm_c is not in rooms.txt"},
                     {"rm_b - room txl_Room_rm_b_Create -\n", "rm_b does not give its creation code txl_Room_rm_b_Create"},
                     {"rm_b 0 creation txl_RoomCC_rm_a_0_Create -\n",
                      "no instance of rm_b holds its creation code txl_RoomCC_rm_a_0_Create"},
                     {"rm_a 2 creation txl_RoomCC_rm_a_2_Create obj_a\n", "no instance of rm_a holds its creation code"},
                     {"# a comment\nrm_a 0 room txl_Room_rm_a_Create -\n", "room_code.txt:2: not a room code line"},
                     {"rm_a - creation txl_RoomCC_rm_a_0_Create -\n", "not a room code line"},
                     {"rm_a 0 creation txl_RoomCC_rm_a_0_Create - extra\n", "not a room code line"},
                     {"rm_a 0 layers Back_1 -\n", "not a room code line"},
                     {"rm_a - layers Back_1,Back_2 -\n", "rm_a has no layer Back_2"},
                     {"rm_b - layers Back_1 -\n", "rm_b has no layer Back_1"},
                 },
                 "rm_a - room txl_Room_rm_a_Create -\nrm_a 0 creation txl_RoomCC_rm_a_0_Create -\n"
                 "rm_a 1 precreation txl_RoomCC_rm_a_1_PreCreate obj_a\nrm_a - layers Back_1,Instances -\n");
}

// A test world's music is copied from the folder the same tables' music was written to, not
// encoded again; a track that folder lacks is encoded, and its own folder is left as it is.
TEST(GameMusic, TracksWrittenAlreadyAreCopiedAndTheRestEncoded) {
    namespace fs = std::filesystem;
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("sounds", "0 mus_a music=a.ogg length=0.1\n"
                                                    "1 amb_b music=b.ogg folder=Ambience length=0.1\n"),
                                     &table, &error))
        << error;
    const fs::path root = fs::path(testing::TempDir()) / "game_music_copy";
    fs::remove_all(root);
    fs::create_directories(root / "written" / "Music");
    std::ofstream(root / "written" / "Music" / "a.ogg", std::ios::binary) << "written before";
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct {
        const char* name;
        std::string out;
        std::string written;
        int encodes;
        const char* a;
    } cases[] = {
        {"nothing written before", (root / "alone").string(), "", 2, "OggS"},
        {"one track written before", (root / "world").string(), (root / "written").string(), 1, "written before"},
        {"its own folder", (root / "written").string(), (root / "written").string(), 1, "written before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int encodes = 0;
        const gamedata::OggEncoder encode = [&](const std::vector<int16_t>&, uint32_t) {
            ++encodes;
            return std::vector<uint8_t>{'O', 'g', 'g', 'S'};
        };
        ASSERT_TRUE(gamedata::WriteMusic(table, c.out, encode, &error, c.written)) << error;
        EXPECT_EQ(encodes, c.encodes);
        EXPECT_EQ(read(fs::path(c.out) / "Music" / "a.ogg"), c.a);
        EXPECT_EQ(read(fs::path(c.out) / "Ambience" / "b.ogg"), "OggS");
    }
    fs::remove_all(root);
}

// The clips rows are written to Clips/ as MP4 files the runner's player opens: of the row's size
// and length, a field of its colour with a lighter bar crossing it once (to within what the lossy
// encoding keeps), with sound. A size the colour planes cannot halve or too big, or a name that
// would leave the folder, is refused.
TEST(GameClips, ClipsAreWrittenAsTheRunnerPlaysThem) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(testing::TempDir()) / "game_clips";
    fs::remove_all(root);
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(With("clips", "0 clip_a file=a.mp4 size=16x8 frames=3 fps=6 colour=#C00000\n"), &table, &error))
        << error;
    ASSERT_TRUE(gamedata::WriteClips(table, root.string(), &error)) << error;
    std::ifstream written(root / "Clips" / "a.mp4", std::ios::binary);
    char head[8] = {};
    written.read(head, 8);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");  // an ISO media file
    const std::unique_ptr<IHostVideoSource> clip = HostVideo_Open((root / "Clips" / "a.mp4").string());
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->StartSound(48000));
    EXPECT_EQ(clip->Width(), 16);
    EXPECT_EQ(clip->Height(), 8);
    EXPECT_NEAR(double(clip->Duration()), 3 * 10000000 / 6, 3);  // 100 ns units
    // Y of pixel x on the top row: the bar is off the left side first, over the middle halfway.
    HostVideoPicture picture;
    const auto luma = [&](int frame, int x) {
        EXPECT_NE(clip->FrameAt(int64_t(frame) * 10000000 / 6, &picture), HostVideoFrame::End);
        return int(picture.yuy2[size_t(x) * 2]);
    };
    EXPECT_NEAR(luma(0, 4), luma(0, 12), 3);
    EXPECT_GT(luma(1, 4), luma(1, 0) + 50);
    EXPECT_NEAR(luma(1, 0), luma(0, 4), 3);
    gamedata::Table outside;
    EXPECT_FALSE(gamedata::ParseTable(With("clips", "0 clip_b file=../b.mp4\n"), &outside, &error));
    for (const char* bad : {"0 clip_b file=b.mp4 size=15x8\n", "0 clip_b file=b.mp4 size=2000x8\n"}) {
        SCOPED_TRACE(bad);
        gamedata::Table faulty;
        ASSERT_TRUE(gamedata::ParseTable(With("clips", bad), &faulty, &error)) << error;
        EXPECT_FALSE(gamedata::WriteClips(faulty, root.string(), &error));
        EXPECT_NE(error.find("clip_b"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(root / "b.mp4"));
    fs::remove_all(root);
}

}  // namespace

// A shader row's stages are GLSL: the tables the runtime reads come from the declarations, with
// std140 offsets (a vec3 then a float share a register, array elements take one each).
TEST(ShaderText, TheReflectionTablesFollowTheDeclarations) {
    const std::string vertex =
        "layout(std140, row_major, binding = 0) uniform A { mat4 m[2]; };\n"
        "layout(std140, binding = 1) uniform B { float t; vec4 c; vec2 s; int n; float arr[3]; vec3 d; float e; };\n"
        "in vec3 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_COLOR1;\nvoid main() {}\n";
    const std::string pixel =
        "layout(binding = 0) uniform sampler2D tex;\n"
        "layout(std140, binding = 14) uniform P { vec2 size; float k; };\nvoid main() {}\n";
    datafile::ShaderEntry e;
    std::string error;
    ASSERT_TRUE(gamedata::ShaderFromText("sh_t", vertex, pixel, &e, &error)) << error;
    ASSERT_EQ(e.vertex.buffers.size(), 2u);
    EXPECT_EQ(e.vertex.buffers[1].slot, 1);
    const struct {
        const char* name;
        int32_t buffer, offset, size, type, columns, elements;
    } expected[] = {{"m", 0, 0, 128, 3, 4, 2},  {"t", 1, 0, 4, 3, 1, 0},    {"c", 1, 16, 16, 3, 4, 0},
                    {"s", 1, 32, 8, 3, 2, 0},   {"n", 1, 40, 4, 2, 1, 0},   {"arr", 1, 48, 36, 3, 1, 3},
                    {"d", 1, 96, 12, 3, 3, 0},  {"e", 1, 108, 4, 3, 1, 0}};
    ASSERT_EQ(e.vertex.variables.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const datafile::ShaderVariable& v = e.vertex.variables[i];
        EXPECT_EQ(v.name, expected[i].name);
        EXPECT_EQ(v.buffer, expected[i].buffer) << v.name;
        EXPECT_EQ(v.offset, expected[i].offset) << v.name;
        EXPECT_EQ(v.size, expected[i].size) << v.name;
        EXPECT_EQ(v.type, expected[i].type) << v.name;
        EXPECT_EQ(v.columns, expected[i].columns) << v.name;
        EXPECT_EQ(v.elements, expected[i].elements) << v.name;
    }
    EXPECT_EQ(e.vertex.buffers[1].size, 112);
    ASSERT_EQ(e.vertex.inputs.size(), 3u);
    EXPECT_EQ(e.vertex.inputs[2].semantic, "COLOR");
    EXPECT_EQ(e.vertex.inputs[2].index, 1);
    ASSERT_EQ(e.pixel.buffers.size(), 1u);
    EXPECT_EQ(e.pixel.buffers[0].slot, 0) << "pixel blocks count from binding 14";
    EXPECT_EQ(e.pixel.variables[1].offset, 8);
    ASSERT_EQ(e.pixel.samplers.size(), 1u);
    EXPECT_EQ(e.pixel.samplers[0].name, "tex");

    EXPECT_FALSE(gamedata::ShaderFromText("sh_t", "layout(std140, binding = 0) uniform A { dmat3 q; };", pixel, &e, &error));
    EXPECT_NE(error.find("dmat3"), std::string::npos) << error;
    EXPECT_FALSE(gamedata::ShaderFromText("sh_t", vertex, "layout(std140, binding = 2) uniform P { float k; };", &e, &error));
    // Damaged texts are refused or read, never thrown over.
    for (const char* damaged : {"layout(std140, binding = 99999999999999) uniform A { float a; };",
                                "layout(std140, binding = 0) uniform A { float a[99999999999999]; };",
                                "layout(std140, binding = 0) uniform A { float a[0]; };",
                                "layout(std140, binding = 0) uniform A { float a",
                                "in vec4 in_COLOR99999999999;", "layout(binding = 77777777777) uniform sampler2D t;"})
        EXPECT_NO_THROW(gamedata::ShaderFromText("sh_t", damaged, damaged, &e, &error)) << damaged;
}

// The declaration forms at their edges: what is read and what is passed over as not one of them.
TEST(ShaderText, OnlyWholeDeclarationsAreRead) {
    const auto stage = [](const datafile::ShaderStage& s) {
        std::string out;
        for (const datafile::ShaderBuffer& b : s.buffers) out += "B" + b.name + "@" + std::to_string(b.slot) + " ";
        for (const datafile::ShaderVariable& v : s.variables)
            out += v.name + ":" + std::to_string(v.offset) + "x" + std::to_string(v.elements) + " ";
        for (const datafile::ShaderSampler& t : s.samplers) out += "S" + t.name + "@" + std::to_string(t.slot) + " ";
        for (const datafile::ShaderInput& i : s.inputs) out += "I" + i.semantic + std::to_string(i.index) + " ";
        return out;
    };
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"layout ( std140 , row_major , binding=3 ) uniform\tA\n{ vec2 s ; float a [ 2 ] ; }", "BA@3 s:0x0 a:16x2 "},
        {"layout(std140, binding = 0, binding = 1) uniform A { float a; };", "BA@1 a:0x0 "},
        {"layout(std140) uniform A { float a; };", ""},
        {"layout(std140, binding = 12345) uniform A { float a; };", ""},
        {"layout(std140, binding = 0)uniform A{float a;}", "BA@0 a:0x0 "},
        {"layout(std140, binding = 0) uniformA { float a; };", ""},
        {"layout(std140, binding = 0) uniform A { highp float a; vec4; float b[]; int c; };", "BA@0 a:0x0 c:4x0 "},
        {"layout(std140, binding = 0) uniform A { float a; ", ""},
        {"layout(binding = 2) uniform sampler2D t;\nlayout(binding=3)uniform sampler2D  u ;", "St@2 Su@3 "},
        {"layout(binding = 2) uniform sampler2DArray t;\nlayout(binding = 12345) uniform sampler2D u;", ""},
        {"in vec2 in_POSITION0;\n  in vec4 in_COLOR12 ;\nin vec2 in_TEXCOORD123;", "IPOSITION0 ICOLOR12 "},
        {"void f(); in vec2 in_POSITION0;\nin vec2 in_color0;\nin vec2 in_COLOR;\nint x;", ""},
    };
    for (const auto& c : cases) {
        datafile::ShaderEntry e;
        std::string error;
        ASSERT_TRUE(gamedata::ShaderFromText("sh_t", c.text, "", &e, &error)) << c.text << ": " << error;
        EXPECT_EQ(stage(e.vertex), c.read) << c.text;
    }
}

TEST(ShaderText, ARowWhoseStageIsMissingIsRefused) {
    gamedata::Table table;
    std::string error;
    Texts texts = kGood;
    texts["shaders"] = "0 sh_a vertex=no_such.vsh pixel=no_such.fsh\n";
    ASSERT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    gamedata::WriteOptions options;
    options.shader_dir = "/nonexistent";
    EXPECT_FALSE(gamedata::WriteGame(table, {}, writer, &pending, &error, options));
    EXPECT_NE(error.find("no_such.vsh cannot be read"), std::string::npos) << error;
}
