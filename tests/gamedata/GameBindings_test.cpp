// The game's asset table against the game's compiled code, with no boot: every compiled event,
// moment and room code entry has the row that binds it, every function a row names is compiled or
// in the pending list, and every room that code names is a row. A function a row does not name is
// code that never runs; a row function that is neither is work the pending count would not show.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataFileWriter.h"
#include "Facade_Registry.h"
#include "GameTable.h"

namespace {

struct Game {
    gamedata::Table table;
    std::vector<std::string> compiled;
    std::vector<std::string> pending;
};

const Game& TheGame() {
    static const Game game = [] {
        Game g;
        std::string error;
        EXPECT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &g.table, &error)) << error;
        for (const CompiledFunctionEntry& f : txl::CompiledFunctions()) g.compiled.emplace_back(f.name);
        datafile::DataFileWriter writer;
        gamedata::WriteOptions options;
        options.shader_dir = std::string(TOLVANE_ASSET_DIR) + "/shaders";
        EXPECT_TRUE(gamedata::WriteGame(g.table, g.compiled, writer, &g.pending, &error, options)) << error;
        return g;
    }();
    return game;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "\n  " + n;
    return out;
}

// The compiled functions of the kinds the table binds one by one, each of which some row must name.
TEST(GameBindings, EveryCompiledEventMomentAndRoomCodeHasItsRow) {
    const Game& game = TheGame();
    const std::map<std::string, std::string> bound = gamedata::FunctionFamilies(game.table);
    std::vector<std::string> unbound;
    for (const std::string& f : game.compiled)
        for (const char* kind : {"txl_Object_", "txl_Timeline_", "txl_Room_", "txl_RoomCC_"})
            if (StartsWith(f, kind) && !bound.count(f)) unbound.push_back(f);
    EXPECT_TRUE(unbound.empty()) << "compiled, on no row:" << Joined(unbound);
}

TEST(GameBindings, EveryRowFunctionIsCompiledOrPending) {
    const Game& game = TheGame();
    const std::set<std::string> compiled(game.compiled.begin(), game.compiled.end());
    const std::set<std::string> pending(game.pending.begin(), game.pending.end());
    const std::map<std::string, std::string> bound = gamedata::FunctionFamilies(game.table);
    std::vector<std::string> lost, both;
    for (const auto& [f, family] : bound) {
        if (!compiled.count(f) && !pending.count(f)) lost.push_back(family + ": " + f);
        if (compiled.count(f) && pending.count(f)) both.push_back(family + ": " + f);
    }
    EXPECT_TRUE(lost.empty()) << "neither compiled nor pending:" << Joined(lost);
    EXPECT_TRUE(both.empty()) << "compiled and pending:" << Joined(both);
    // Every object event and every timeline moment is among them.
    std::vector<std::string> missing;
    for (const gamedata::Row& o : game.table.rows("objects"))
        for (const gamedata::EventRef& e : gamedata::ObjectEvents(game.table, o))
            if (!bound.count(e.function)) missing.push_back(e.function);
    for (const gamedata::Row& t : game.table.rows("timelines")) {
        std::vector<int32_t> moments;
        ASSERT_TRUE(gamedata::ParseMoments(t.get("moments"), &moments)) << t.name;
        for (size_t n = 0; n < moments.size(); ++n)
            if (!bound.count(gamedata::MomentFunction(t.name, n))) missing.push_back(gamedata::MomentFunction(t.name, n));
    }
    EXPECT_TRUE(missing.empty()) << "row functions the count leaves out:" << Joined(missing);
}

// The rooms code names: those of the compiled room and instance code (txl_Room_<room>_Create,
// txl_RoomCC_<room>_<n>_Create or _PreCreate) and those of the game's list of room code.
TEST(GameBindings, EveryRoomThatCodeNamesHasARow) {
    const Game& game = TheGame();
    std::set<std::string> named;
    const std::regex room(R"(txl_Room_(\w+)_Create)"), entry(R"(txl_RoomCC_(\w+)_\d+_(?:Pre)?Create)");
    for (const std::string& f : game.compiled) {
        std::smatch m;
        if (std::regex_match(f, m, room) || std::regex_match(f, m, entry)) named.insert(m[1]);
    }
    std::ifstream list(TOLVANE_ROOM_CODE_LIST);
    ASSERT_TRUE(list) << TOLVANE_ROOM_CODE_LIST;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') named.insert(name);
    }
    ASSERT_FALSE(named.empty());
    std::vector<std::string> missing;
    for (const std::string& name : named)
        if (game.table.find("rooms", name) < 0) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << missing.size() << " rooms named by code have no row:" << Joined(missing);
}

}  // namespace
