// A test program's world cut from the table: the objects it names and its families, with their
// parents and collision partners; indices kept, placed instances of dropped objects dropped.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "GameChunks.h"
#include "GameTable.h"

// Named, not anonymous: the unity build puts the overlay tests' helpers beside these.
namespace world_test {

using Texts = std::map<std::string, std::string>;

const Texts kWorldGame = {
    {"sprites", "0 spr_a size=16x16\n"},
    {"objects",
     "0 obj_base events=Create_0\n"
     "1 obj_wall parent=obj_base\n"
     "2 obj_enemy parent=obj_base events=Collision_obj_wall\n"
     "3 obj_walker parent=obj_enemy\n"
     "4 obj_flyer parent=obj_enemy events=Collision_7\n"
     "5 obj_lone sprite=spr_a\n"
     "7 obj_cloud\n"
     "9 obj_other\n"},
    {"rooms", "0 rm_first\n"},
    {"instances", "0 inst_a room=rm_first object=obj_lone at=0,0\n1 inst_b room=rm_first object=obj_other at=0,0\n"},
};

std::vector<std::string> WorldNames(const gamedata::Table& table, const std::string& kind) {
    std::vector<std::string> names;
    for (const gamedata::Row& r : table.rows(kind)) names.push_back(std::to_string(r.index) + " " + r.name);
    return names;
}


TEST(GameTableWorld, KeepsTheNamedObjectsTheirFamiliesParentsAndCollisionPartners) {
    struct Case {
        std::vector<std::string> objects, families, kept, instances;
    };
    const Case cases[] = {
        {{"obj_lone"}, {}, {"5 obj_lone"}, {"0 inst_a"}},
        // A parent chain up to the top, and the wall the enemy's collision names.
        {{"obj_walker"}, {}, {"0 obj_base", "1 obj_wall", "2 obj_enemy", "3 obj_walker"}, {}},
        // A family: its head and all below it; a collision by index brings its object along.
        {{}, {"obj_enemy"}, {"0 obj_base", "1 obj_wall", "2 obj_enemy", "3 obj_walker", "4 obj_flyer", "7 obj_cloud"}, {}},
        {{}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        gamedata::Table table;
        std::string error;
        ASSERT_TRUE(gamedata::ParseTable(kWorldGame, &table, &error)) << error;
        ASSERT_TRUE(gamedata::KeepObjects(&table, c.objects, c.families, &error)) << error;
        EXPECT_EQ(WorldNames(table, "objects"), c.kept);
        EXPECT_EQ(WorldNames(table, "instances"), c.instances);
        EXPECT_EQ(WorldNames(table, "sprites"), (std::vector<std::string>{"0 spr_a"}));  // every other kind whole
        EXPECT_EQ(WorldNames(table, "rooms"), (std::vector<std::string>{"0 rm_first"}));
    }
}

// What it keeps writes as a game: the events bind, and every object is found at its own index.
TEST(GameTableWorld, TheWorldWritesWithItsObjectsAtTheirIndices) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(kWorldGame, &table, &error)) << error;
    ASSERT_TRUE(gamedata::KeepObjects(&table, {"obj_flyer"}, {}, &error)) << error;
    EXPECT_EQ(table.find("objects", "obj_flyer"), 4);
    EXPECT_EQ(table.find("objects", "obj_cloud"), 7);
    EXPECT_EQ(table.find("objects", "obj_lone"), -1);
    const std::vector<gamedata::EventRef> events = gamedata::ObjectEvents(table, table.rows("objects").at(3));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].function, "txl_Object_obj_flyer_Collision_7");
    datafile::DataFileWriter writer;
    std::vector<std::string> pending;
    EXPECT_TRUE(gamedata::WriteGame(table, {}, writer, &pending, &error)) << error;
}

// A world without fonts lists none, and its art is the art drawn with them: its texture page
// entries and pages, up to the font chunk, are byte for byte the file's with the fonts (the
// chunks before them name strings at the file's end, which moves).
TEST(GameTableWorld, AWorldWithoutFontsListsNoneAndKeepsItsArt) {
    Texts texts = kWorldGame;
    texts["fonts"] = "0 fnt_a file=DejaVuSans.ttf size=12 range=65,70\n2 fnt_b file=DejaVuSans.ttf size=8 range=65,66\n";
    const auto write = [&](bool fonts) {
        gamedata::Table table;
        std::string error;
        EXPECT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
        gamedata::WriteOptions options;
        options.font_dir = TOLVANE_FONT_DIR;
        options.fonts = fonts;
        datafile::DataFileWriter writer;
        std::vector<std::string> pending;
        EXPECT_TRUE(gamedata::WriteGame(table, {}, writer, &pending, &error, options)) << error;
        return writer.finish();
    };
    const std::vector<uint8_t> with = write(true), without = write(false);
    const uint32_t at = datafile::mutate::find_chunk(with, "FONT");
    ASSERT_NE(at, 0u);
    ASSERT_EQ(datafile::mutate::find_chunk(without, "FONT"), at);
    EXPECT_EQ(datafile::mutate::get_u32(with, at), 3u);  // two fonts and the gap between them
    EXPECT_EQ(datafile::mutate::get_u32(without, at), 0u);
    const uint32_t pages = datafile::mutate::find_chunk(with, "TPAG");
    ASSERT_NE(pages, 0u);
    ASSERT_EQ(datafile::mutate::find_chunk(without, "TPAG"), pages);
    EXPECT_TRUE(std::equal(with.begin() + pages - 8, with.begin() + at - 8, without.begin() + pages - 8));
}

// The worlds of one run share what their files draw: each file is the one written alone, and a
// table whose sprites or sounds differ from the last draws its own.
TEST(GameTableWorld, WorldsSharingTheirArtWriteTheFilesTheyWriteAlone) {
    const auto write = [](const Texts& texts, const std::vector<std::string>& objects,
                          const gamedata::WriteOptions& options) {
        gamedata::Table table;
        std::string error;
        EXPECT_TRUE(gamedata::ParseTable(texts, &table, &error)) << error;
        EXPECT_TRUE(gamedata::KeepObjects(&table, objects, {}, &error)) << error;
        datafile::DataFileWriter writer;
        std::vector<std::string> pending;
        EXPECT_TRUE(gamedata::WriteGame(table, {}, writer, &pending, &error, options)) << error;
        return writer.finish();
    };
    Texts sounding = kWorldGame;
    sounding["sounds"] = "0 snd_a length=0.05 pitch=440\n";
    Texts otherArt = sounding, otherSound = sounding;
    otherArt["sprites"] = "0 spr_a size=24x16\n";
    otherSound["sounds"] = "0 snd_a length=0.05 pitch=220\n";
    const struct {
        const Texts* texts;
        std::vector<std::string> objects;
    } worlds[] = {{&sounding, {"obj_lone"}}, {&sounding, {"obj_flyer"}}, {&otherArt, {"obj_lone"}},
                  {&otherSound, {"obj_lone"}}, {&sounding, {"obj_lone"}}};
    gamedata::WriteOptions shared;
    shared.sounds_as_wav = true;
    shared.cache = gamedata::MakeWriteCache();
    gamedata::WriteOptions alone = shared;
    alone.cache = nullptr;
    for (size_t i = 0; i < std::size(worlds); ++i)
        EXPECT_EQ(write(*worlds[i].texts, worlds[i].objects, shared), write(*worlds[i].texts, worlds[i].objects, alone))
            << "world " << i;
}

TEST(GameTableWorld, AnUnknownNameIsRefusedByName) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ParseTable(kWorldGame, &table, &error)) << error;
    EXPECT_FALSE(gamedata::KeepObjects(&table, {"obj_lone", "obj_nobody"}, {"obj_noone"}, &error));
    EXPECT_NE(error.find("--objects: obj_nobody is not in objects.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("--families: obj_noone is not in objects.txt"), std::string::npos) << error;
    EXPECT_EQ(WorldNames(table, "objects").size(), 8u);  // untouched
}

TEST(GameTableWorld, SplitNamesSkipsEmptyNames) {
    EXPECT_EQ(gamedata::SplitNames("a,,b,"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(gamedata::SplitNames("").empty());
}

// The list one run of the writer cuts its worlds by: each line's world as written, a world of no
// objects as well as of objects or families alone.
TEST(GameTableWorld, AWorldListGivesEachLinesWorld) {
    std::vector<gamedata::WorldOrder> worlds;
    std::string error;
    ASSERT_TRUE(gamedata::ParseWorldList("a/data.win\tobj_lone,obj_cloud\tobj_base\n"
                                         "\n"
                                         "b/data.win\t\t\r\n"
                                         "c/data.win\t\tobj_enemy\n"
                                         "d/data.win\tobj_lone\t\tfonts\n",
                                         &worlds, &error))
        << error;
    ASSERT_EQ(worlds.size(), 4u);
    EXPECT_EQ(worlds[0].out, "a/data.win");
    EXPECT_EQ(worlds[0].objects, (std::vector<std::string>{"obj_lone", "obj_cloud"}));
    EXPECT_EQ(worlds[0].families, (std::vector<std::string>{"obj_base"}));
    EXPECT_EQ(worlds[1].out, "b/data.win");
    EXPECT_TRUE(worlds[1].objects.empty() && worlds[1].families.empty());
    EXPECT_TRUE(worlds[2].objects.empty());
    EXPECT_EQ(worlds[2].families, (std::vector<std::string>{"obj_enemy"}));
    EXPECT_EQ(worlds[3].objects, (std::vector<std::string>{"obj_lone"}));
    EXPECT_TRUE(worlds[3].families.empty());
    // Only the world that says so goes without its fonts.
    EXPECT_TRUE(worlds[0].fonts && worlds[1].fonts && worlds[2].fonts);
    EXPECT_FALSE(worlds[3].fonts);
}

// A faulty line is refused by its number, and the list as a whole with it: a run writes every world
// it was given or reports which line it could not read.
TEST(GameTableWorld, AFaultyWorldListLineIsRefusedByNumber) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"a/data.win\tobj_lone\n", "line 1: not OUT<tab>OBJECTS<tab>FAMILIES"},
        {"a/data.win obj_lone obj_base\n", "line 1: not OUT<tab>OBJECTS<tab>FAMILIES"},
        {"a/data.win\t\t\n\ta\tb\tfonts\td\n", "line 2: not OUT<tab>OBJECTS<tab>FAMILIES[<tab>WITHOUT]"},
        {"a/data.win\t\t\tfonts,sprites\n", "line 1: a WITHOUT of other than fonts"},
        {"a/data.win\t\t\n\tobj_lone\t\n", "line 2: no OUT"},
        {"a/data.win\tobj_lone\t\nb/data.win\t\t\na/data.win\t\tobj_base\n", "line 3: an OUT given twice"},
    };
    for (const auto& c : cases) {
        std::vector<gamedata::WorldOrder> worlds;
        std::string error;
        EXPECT_FALSE(gamedata::ParseWorldList(c.text, &worlds, &error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace world_test
