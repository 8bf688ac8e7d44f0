// Every object of the platform, hazard, enemy and effect parts of the game, and every ceiling
// slope, is met in play: placed in some room, or made by the code of an object that is (a
// projectile through its thrower, a part through its whole; not what a respawn timer makes
// again), or the parent of one that is when it is no kind of its own. The objects still pending
// are left to the layout tests, which refuse them in a room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameTable.h"

namespace {

// The parts of the game whose objects a player must be able to meet (the windblown-particles
// effect and the effect scripts have no objects of their own).
const char* const kCoveredParts[] = {
    "Moving platforms I", "Moving platforms II", "Hazards", "Walking enemies II", "Walking enemies III",
    "Flying enemies I", "Flying enemies II", "Plant enemies", "Throwing enemies", "Launchers and projectiles",
    "Water enemies", "Line-guided and chained enemies", "Ghosts and crushers", "Footballer enemies and bosses",
    "Visual effects II",
};

// Objects no room can hold, each with why.
const std::map<std::string, std::string> kNotPlaceable = {
    {"obj_bubble_normal", "the enemy bubble's screen distortion, which no code of the game makes"},
    {"obj_spinstar", "a spin's star effect, which no code of the game makes"},
    {"obj_model", "the title's furniture model, moved by the arrow keys: a front-end piece, not a level's"},
    {"obj_dither", "a full-screen dither filter that writes its step count on the screen: a display test"},
    {"obj_shard_switch", "a palace switch's piece, made by the map's switch palaces"},
    {"obj_particleparent", "the parent of particle owners, none of which is an object of its own"},
    {"obj_pool", "the water of a scene's pool, drawn round that scene's own swimmer; a level's water is open water or a tide"},
    {"obj_bginteract", "turns the layer its creator names into a parallax layer; the levels' parallax controller does that"},
};

std::set<std::string> PendingObjects(const gamedata::Table& table) {
    std::set<std::string> pending;
    std::ifstream in(TOLVANE_GAME_PENDING_LIST);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') pending.insert(line);
    std::set<std::string> objects;
    for (const gamedata::Row& row : table.rows("objects"))
        for (const gamedata::EventRef& e : gamedata::ObjectEvents(table, row))
            if (pending.count(e.function)) objects.insert(row.name);
    return objects;
}

// Makers whose creations do not make a kind met: the respawn timer makes again only the kind its
// tag names, one a player met and cleared before, so a kind it alone makes is met nowhere.
const std::map<std::string, std::string> kRemakers = {
    {"obj_enemy_tick", "the respawn timer of a cleared enemy"},
};

// Families a part of its own does not list whose every member a player must meet: the ceiling
// slopes are terrain of the levels, their parent belongs to the player's movement.
const char* const kCoveredParents[] = {"obj_slopeparent_ceiling"};

// Each covered part's objects, as the table of parts lists them.
std::map<std::string, std::vector<std::string>> PartObjects() {
    std::map<std::string, std::vector<std::string>> parts;
    std::ifstream in(TOLVANE_OBJECT_GROUPS);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        std::istringstream names(line.substr(colon + 1));
        std::vector<std::string>& objects = parts[line.substr(0, colon)];
        for (std::string name; names >> name;) objects.push_back(name);
    }
    return parts;
}

// The shared helpers that create an object their caller names: an inline function taking an
// object index whose body creates (a lotus's spit, a footballer's lob).
std::set<std::string> CreatingHelpers(const std::map<std::string, std::string>& sources) {
    const std::regex definition(R"(inline\s+[\w:<>]+\s+(\w+)\(([^)]*)\))");
    std::set<std::string> helpers;
    for (const auto& [file, source] : sources) {
        if (file.rfind("obj_", 0) == 0) continue;
        std::vector<std::smatch> found;
        for (std::sregex_iterator m(source.begin(), source.end(), definition), end; m != end; ++m) found.push_back(*m);
        for (size_t i = 0; i < found.size(); ++i) {
            const size_t from = found[i].position(0);
            const size_t to = i + 1 < found.size() ? found[i + 1].position(0) : source.size();
            const std::string body = source.substr(from, to - from);
            if (found[i][2].str().find("int32_t") != std::string::npos && body.find("create") != std::string::npos)
                helpers.insert(found[i][1]);
        }
    }
    return helpers;
}

// What each object's code makes: the objects named in a statement that creates or spawns, in the
// object's own file and in the shared headers that file includes (a create, a spawning or making
// helper, a shared helper that creates the object it is given).
std::map<std::string, std::set<std::string>> MadeBy() {
    namespace fs = std::filesystem;
    const std::regex heading(R"(TXL_EVENT\([^)]*\))"), named(R"(obj::(\w+))"), include(R"(#include "([^"]+)\")");
    std::map<std::string, std::string> sources;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(TOLVANE_GAME_SOURCE_DIR)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        sources[e.path().filename().string()] = std::regex_replace(text.str(), heading, "");
    }
    const std::set<std::string> helpers = CreatingHelpers(sources);
    const auto makes = [&helpers](const std::string& s) {
        if (s.find("create") != std::string::npos || s.find("Spawn") != std::string::npos || s.find("Make") != std::string::npos) return true;
        for (const std::string& h : helpers)
            if (s.find(h + "(") != std::string::npos) return true;
        return false;
    };
    // A kind only looked for beside a creation is not made: a test for an instance, a loop over
    // the instances of a kind.
    const std::regex lookedFor(R"((?:instance_exists|instance_number|TXL_WITH)\(\s*(?:Value\()?obj::\w+\)?\))");
    std::map<std::string, std::set<std::string>> byFile, includes;
    for (const auto& [file, source] : sources) {
        std::set<std::string>& made = byFile[file];
        std::istringstream statements(source);
        for (std::string s; std::getline(statements, s, ';');) {
            if (!makes(s)) continue;
            const std::string making = std::regex_replace(s, lookedFor, "");
            for (std::sregex_iterator m(making.begin(), making.end(), named), end; m != end; ++m) made.insert((*m)[1]);
        }
        for (std::sregex_iterator m(source.begin(), source.end(), include), end; m != end; ++m)
            includes[file].insert(fs::path((*m)[1].str()).filename().string());
    }
    std::map<std::string, std::set<std::string>> madeBy;
    for (const auto& [file, made] : byFile) {
        if (file.rfind("obj_", 0) != 0 || file.size() < 4 || file.substr(file.size() - 4) != ".cpp") continue;
        std::set<std::string>& all = madeBy[file.substr(0, file.size() - 4)];
        all.insert(made.begin(), made.end());
        for (const std::string& header : includes[file])
            if (header.rfind("obj_", 0) != 0 && byFile.count(header)) all.insert(byFile[header].begin(), byFile[header].end());
    }
    return madeBy;
}

}  // namespace

class GameCoverage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        table = new gamedata::Table;
        std::string error;
        ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, table, &error)) << error;
        madeBy = new std::map<std::string, std::set<std::string>>(MadeBy());
    }
    static void TearDownTestSuite() {
        delete table;
        delete madeBy;
        table = nullptr;
        madeBy = nullptr;
    }

    // The objects a player meets, each with a room it is met in: those placed in any room, what
    // their code makes (a re-maker's making aside), and their parents.
    std::map<std::string, std::string> MetIn() const {
        // A parent is met through its child only when it is no kind of its own (it has no sprite):
        // a kind a player can meet has to be placed or made.
        std::map<std::string, std::string> parent;
        std::set<std::string> kinds;
        for (const gamedata::Row& row : table->rows("objects")) {
            parent[row.name] = row.get("parent", "-");
            if (row.get("sprite", "-") != "-") kinds.insert(row.name);
        }
        // A placed object is met in the first room placing it; what it leads to, in its room.
        std::map<std::string, std::string> met;
        std::vector<std::pair<std::string, std::string>> todo;  // object, room
        for (const gamedata::Row& r : table->rows("instances"))
            if (r.get("object") != "-" && met.emplace(r.get("object"), r.get("room")).second)
                todo.emplace_back(r.get("object"), r.get("room"));
        std::set<std::string> done;
        while (!todo.empty()) {
            const auto [object, room] = todo.back();
            todo.pop_back();
            if (object == "-" || !done.insert(object).second) continue;
            met.emplace(object, room);
            if (!kinds.count(parent[object])) todo.emplace_back(parent[object], room);
            if (kRemakers.count(object)) continue;
            if (const auto made = madeBy->find(object); made != madeBy->end())
                for (const std::string& m : made->second) todo.emplace_back(m, room);
        }
        return met;
    }
    std::set<std::string> Met() const {
        std::set<std::string> met;
        for (const auto& [object, room] : MetIn()) met.insert(object);
        return met;
    }
    std::vector<std::string> ChildrenOf(const std::string& parent) const {
        std::vector<std::string> children;
        for (const gamedata::Row& row : table->rows("objects"))
            if (row.get("parent", "-") == parent) children.push_back(row.name);
        return children;
    }

    static gamedata::Table* table;
    static std::map<std::string, std::set<std::string>>* madeBy;
};

gamedata::Table* GameCoverage::table = nullptr;
std::map<std::string, std::set<std::string>>* GameCoverage::madeBy = nullptr;

// The scan reads creation however the code spells it: a plain create, a create at a depth, a
// spawning helper, a helper of a shared header, a shared helper handed the object to create.
TEST_F(GameCoverage, TheScanFindsWhatObjectsMake) {
    const struct {
        const char* maker;
        const char* made;
    } cases[] = {
        {"obj_firebar", "obj_firebar_ball"},
        {"obj_scenemanager", "obj_tvborder"},
        {"obj_snowmaker", "obj_snow"},
        {"obj_powblock_killer", "obj_ring_pow"},
        {"obj_rainmaker", "obj_rain"},
        {"obj_rotodisc_move", "obj_rotodisc_move_disc"},
        {"obj_craterlotus", "obj_lotusball_homing"},
        {"obj_digginchuck", "obj_mudball"},
    };
    for (const auto& c : cases) EXPECT_EQ((*madeBy)[c.maker].count(c.made), 1u) << c.maker << " makes " << c.made;
    // An object the code only looks for is not one it makes, nor one it tests for or goes over
    // beside a creation (the boss's orb, made while its line grinders go).
    EXPECT_EQ((*madeBy)["obj_firebar"].count("obj_playerparent"), 0u);
    EXPECT_EQ((*madeBy)["obj_bossparent"].count("obj_orb"), 1u);
    EXPECT_EQ((*madeBy)["obj_bossparent"].count("obj_grinder_line"), 0u);
}

// Each object met is named with the room it is met in (a property of the test's record).
TEST_F(GameCoverage, EveryBuiltObjectOfThePlatformsHazardsEnemiesAndEffectsIsMetInSomeLevel) {
    std::map<std::string, std::vector<std::string>> parts = PartObjects();
    for (const char* parent : kCoveredParents) parts[parent] = ChildrenOf(parent);
    const std::set<std::string> pending = PendingObjects(*table);
    const std::map<std::string, std::string> met = MetIn();
    std::vector<const char*> covered(std::begin(kCoveredParts), std::end(kCoveredParts));
    covered.insert(covered.end(), std::begin(kCoveredParents), std::end(kCoveredParents));
    for (const char* part : covered) {
        SCOPED_TRACE(part);
        const auto objects = parts.find(part);
        ASSERT_NE(objects, parts.end()) << "no such part in the table of parts";
        ASSERT_FALSE(objects->second.empty());
        std::vector<std::string> unmet;
        for (const std::string& object : objects->second) {
            if (const auto in = met.find(object); in != met.end()) RecordProperty(object, in->second);
            else if (!pending.count(object) && !kNotPlaceable.count(object)) unmet.push_back(object);
        }
        EXPECT_EQ(unmet, std::vector<std::string>{}) << "in no room, and made by nothing that is";
    }
}

// The kinds once met only through a re-maker, a parent or nothing at all (the caster and its bolt,
// the line grinder, the wave ghost, the long pipe plant, the ceiling slopes, the fish that comes
// back), each in the level it is placed in or made by what is placed there.
TEST_F(GameCoverage, TheKindsOnceMetNowhereAreMetInTheirLevels) {
    const struct {
        const char* object;
        const char* room;
    } cases[] = {
        {"obj_magiturtek", "rm_level_1s1_c"},       {"obj_magic", "rm_level_1s1_c"},
        {"obj_grinder_line", "rm_level_14_b"},       {"obj_eerie_wave", "rm_level_1s1_c"},
        {"obj_piranhaplant_long", "rm_level_1s1_a"}, {"obj_ceiling_slope_l", "rm_level_1s1_b"},
        {"obj_ceiling_slope_r", "rm_level_1s1_b"},   {"obj_ceiling_slope_steep_l", "rm_level_1s1_b"},
        {"obj_ceiling_slope_steep_r", "rm_level_1s1_b"}, {"obj_finnip_klv3", "rm_level_1s1_b"},
    };
    const std::map<std::string, std::string> met = MetIn();
    for (const auto& c : cases) {
        const auto in = met.find(c.object);
        ASSERT_NE(in, met.end()) << c.object << " is met nowhere";
        EXPECT_EQ(in->second, c.room) << c.object;
    }
    // What only the respawn timer makes again is not met through it.
    EXPECT_EQ((*madeBy)["obj_enemy_tick"].count("obj_magiturtek"), 1u);
}

// The list of exceptions holds only objects of these parts that are still met nowhere.
TEST_F(GameCoverage, EachObjectNoRoomCanHoldIsOfTheseParts) {
    const std::map<std::string, std::vector<std::string>> parts = PartObjects();
    std::set<std::string> covered;
    for (const char* part : kCoveredParts)
        if (const auto objects = parts.find(part); objects != parts.end()) covered.insert(objects->second.begin(), objects->second.end());
    const std::set<std::string> met = Met();
    for (const auto& [object, why] : kNotPlaceable) {
        EXPECT_EQ(covered.count(object), 1u) << object;
        EXPECT_EQ(met.count(object), 0u) << object << " is met now: " << why;
    }
}
