// The first world map's nodes as their code leaves them, met by the map player coming back from a
// level: each clear opens the path its node's code names, and only that one.
#include "world_map/MapWorld.h"

#include <string>

namespace {
namespace wm = world_map_test;
using MapRoomCode = wm::MapWorld;
constexpr int kFirstNodeEntry = 8656;  // the row of the map's entry 0
inline txl::Instance Node(int n) { return txl::Of(Value(100001.0 + kFirstNodeEntry + n)); }
}  // namespace

// Each row: a node, how its level was left (1 normal, 2 secret, 3 second secret) and the way the
// opener goes off (-1: none; 0 right, 90 up, 180 left, 270 down).
TEST_F(MapRoomCode, AClearOpensThePathItsNodesCodeNames) {
    const struct {
        int entry;
        double clear;
        int openers;
        double direct;
    } cases[] = {
        {1, 1, 1, 180},   // "Emerald Evergreens 1": normal exit left
        {4, 1, 1, 180},   // "Emerald Evergreens 4": normal exit left
        {4, 2, 1, 90},    // its secret exit up
        {15, 3, 1, 270},  // "Ruby Recesses Demo": the only second secret exit, down
        {12, 1, 0, -1},   // the shop opens nothing
        {1, 2, 0, -1},    // no secret exit: the node's default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + ", clear " + std::to_string(int(c.clear)));
        G[v::clear] = c.clear;
        G[v::level] = -1;
        bi::room_goto(wm::Named("rm_worldmap_2"));
        world.Step(1);
        Quiet();
        const txl::Instance node = Node(c.entry);
        wm::Keep("playerx", node.x);
        wm::Keep("playery", node.y);
        Player().x = node.x;
        Player().y = node.y;
        Player().alarm[0] = -1;
        Alarm(Player(), 0);
        ASSERT_EQ(wm::Count(obj::obj_mapopener), c.openers);
        if (c.openers > 0) EXPECT_EQ(wm::First(obj::obj_mapopener)[v::direct].Get().Real(), c.direct);
        Go("rm_0");
        bi::ds_map_clear(G[v::worldmap]);
        bi::ds_map_clear(G[v::worldmap_beaten]);
    }
}
