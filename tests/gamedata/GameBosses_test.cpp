// The game's bosses, every child of the boss parent in the game's table: each one's end leaves the
// goal orb, so a boss with a Destroy of its own runs the parent's from it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameTable.h"
#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"
#include "InstanceId.h"

namespace {

// The rows whose parent chain reaches the boss parent, by name.
std::vector<std::string> BossChildren(const gamedata::Table& table) {
    std::map<std::string, std::string> parents;
    for (const gamedata::Row& r : table.rows("objects")) parents[r.name] = r.get("parent");
    std::vector<std::string> bosses;
    for (const auto& [name, first] : parents) {
        std::string parent = first;
        for (int depth = 0; depth < 64 && !parent.empty() && parent != "-"; ++depth) {
            if (parent == "obj_bossparent") {
                bosses.push_back(name);
                break;
            }
            parent = parents.count(parent) ? parents[parent] : std::string();
        }
    }
    return bosses;
}

int Orbs() {
    int n = 0;
    txl::Instance self{nullptr};
    TXL_WITH(Value(obj::obj_orb)) ++n;
    return n;
}

TEST(GameBosses, EveryBossLeavesTheOrb) {
    gamedata::Table table;
    std::string error;
    ASSERT_TRUE(gamedata::ReadTable(TOLVANE_ASSET_DIR, &table, &error)) << error;
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    const std::vector<std::string> bosses = BossChildren(table);
    EXPECT_FALSE(bosses.empty());
    for (const std::string& name : bosses) {
        SCOPED_TRACE(name);
        const int before = Orbs();
        CInstance* boss = world.Create(200, 150, name.c_str());
        ASSERT_NE(boss, nullptr);
        bi::instance_destroy(Id(boss));
        EXPECT_EQ(Orbs(), before + 1);
    }
}
}  // namespace
