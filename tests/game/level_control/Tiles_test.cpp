// The tile managers, falling ones included, the tile hider and the hurt tiles, on tile layers
// made at depths 15 and -6, a named tilemap layer, steering zones, tile solids and a test player.
#include "GoalWorld.h"

using namespace goal_test;

namespace {
constexpr double kAccel = 0.00405;

class Tiles : public GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        near = bi::layer_create({15, "lt_near"});
        front = bi::layer_create({-6, "lt_front"});
        platform = bi::layer_create({15, "lt_platform"});
        map = bi::layer_tilemap_create({platform, 32, 48, 0, 4, 2});
        tile = bi::layer_tile_create({near, 40, 60, Asset("spr_solid"), 0, 0, 16, 16});
        frontTile = bi::layer_tile_create({front, 40, 60, Asset("spr_solid"), 0, 0, 16, 16});
    }
    // A zone, a solid or a manager w by h at (x, y).
    CInstance* Box(const char* object, double x, double y, double w, double h) {
        CInstance* i = Make(object, x, y);
        const double sw = bi::sprite_get_width(At(i).sprite_index).Real(), sh = bi::sprite_get_height(At(i).sprite_index).Real();
        At(i).image_xscale = w / sw;
        At(i).image_yscale = h / sh;
        return i;
    }
    static double TileX(const Value& t) { return bi::layer_tile_get_x(t).Real(); }
    static double TileY(const Value& t) { return bi::layer_tile_get_y(t).Real(); }
    static double Alpha(const Value& t) { return bi::layer_tile_get_alpha(t).Real(); }
    static double Speed(CInstance* i, bool vertical) {
        return (vertical ? Value(At(i).vspeed) : Value(At(i).hspeed)).Real();
    }

    Value near, front, platform, map, tile, frontTile;
};
}  // namespace

// One step over the zones of each case: the first of up, down, left, right found changes its
// axis by 0.00405; none leaves the speeds as they are.
TEST_F(Tiles, SteeringByTheFirstZone) {
    struct Case {
        std::vector<const char*> zones;
        double hspeed, vspeed;
    } cases[] = {
        {{"obj_up", "obj_down"}, 0, -kAccel}, {{"obj_down", "obj_right"}, 0, kAccel}, {{"obj_left", "obj_right"}, -kAccel, 0},
        {{"obj_right"}, kAccel, 0},           {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zones.size() ? c.zones[0] : "none");
        for (const char* zone : c.zones) Box(zone, 96, 96, 64, 64);
        CInstance* manager = Box("obj_tilemanager", 112, 112, 16, 16);
        world.Step(1);
        EXPECT_NEAR(Speed(manager, false), c.hspeed, 1e-7);
        EXPECT_NEAR(Speed(manager, true), c.vspeed, 1e-7);
        Clear({obj::obj_up, obj::obj_down, obj::obj_left, obj::obj_right, obj::obj_tilemanager});
    }
}

// Moving down at 0.5 into an up zone: 0.00185 after 123 steps of overlap, -0.0022 after the
// 124th; from rest on a right zone 100 steps give 0.405, which stays once off it.
TEST_F(Tiles, SteeringAccelerates) {
    Box("obj_up", 0, 0, 320, 240);
    CInstance* manager = Box("obj_tilemanager", 112, 20, 16, 16);
    At(manager).vspeed = 0.5;
    world.Step(123);
    EXPECT_NEAR(Speed(manager, true), 0.00185, 1e-5);
    world.Step(1);
    EXPECT_NEAR(Speed(manager, true), -0.0022, 1e-5);
    Clear({obj::obj_up, obj::obj_tilemanager});

    CInstance* zone = Box("obj_right", 0, 100, 320, 16);
    manager = Box("obj_tilemanager", 0, 100, 16, 16);
    world.Step(100);
    EXPECT_NEAR(Speed(manager, false), 0.405, 1e-5);
    bi::instance_destroy(Id(zone));
    world.Step(5);
    EXPECT_NEAR(Speed(manager, false), 0.405, 1e-5);
}

// The tiles of depth 15 and every tile solid, far ones too, move by the speed from before the
// steering; the tiles at -6 and the tilemap at 15 stay. With `is_tilemap` nothing moves, carries
// or steers but the manager itself.
TEST_F(Tiles, TilesAndSolidsTravelTogether) {
    Box("obj_down", 0, 0, 320, 240);
    CInstance* solid = Make("obj_tilesolid", 500, 400);
    CInstance* semi = Make("obj_tilesemisolid", 40, 60);
    CInstance* manager = Box("obj_tilemanager", 40, 60, 16, 16);
    At(manager).hspeed = 1;
    world.Step(1);
    EXPECT_EQ(TileX(tile), 41);
    EXPECT_EQ(TileY(tile), 60);  // the steering's first raise comes after the tiles moved
    EXPECT_EQ(Value(At(solid).x).Real(), 501);
    EXPECT_EQ(Value(At(semi).x).Real(), 41);
    EXPECT_NEAR(Value(At(manager).y).Real(), 60 + kAccel, 1e-5);
    world.Step(1);
    EXPECT_NEAR(TileY(tile), 60 + kAccel, 1e-4);
    EXPECT_NEAR(Value(At(solid).y).Real(), 400 + kAccel, 1e-4);
    EXPECT_EQ(TileX(frontTile), 40);
    EXPECT_EQ(bi::tilemap_get_x(map).Real(), 32);

    At(manager)[v::is_tilemap] = true;
    At(solid).hspeed = 0;
    At(solid).vspeed = 0;
    const double tileX = TileX(tile), managerX = Value(At(manager).x).Real(), vspeed = Speed(manager, true);
    const double solidX = Value(At(solid).x).Real();
    world.Step(1);
    EXPECT_EQ(TileX(tile), tileX);
    EXPECT_EQ(Value(At(solid).x).Real(), solidX);
    EXPECT_EQ(Speed(manager, true), vspeed);
    EXPECT_EQ(Value(At(manager).x).Real(), managerX + 1);
}

// The tilemap of the named layer moves with the manager; a name no layer has is reported every
// step, moves nothing, and the manager still carries and steers.
TEST_F(Tiles, TilemapManagerByLayerName) {
    CInstance* solid = Make("obj_tilesolid", 500, 400);
    CInstance* manager = Box("obj_tilemapmanager", 200, 60, 16, 16);
    At(manager)[v::target_layer] = "lt_platform";
    At(manager).hspeed = 2;
    world.Step(2);
    EXPECT_EQ(bi::tilemap_get_x(map).Real(), 36);
    EXPECT_EQ(bi::tilemap_get_y(map).Real(), 48);
    EXPECT_EQ(TileX(tile), 40);

    At(manager)[v::target_layer] = "lt_nowhere";
    Box("obj_right", 0, 0, 640, 240);
    const size_t before = world.Log().size();
    world.Step(3);
    const std::string said = world.Log().substr(before);
    const std::string line = "layer_tilemap_get_id() - specified tilemap not found\n";
    size_t count = 0;
    for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(bi::tilemap_get_x(map).Real(), 36);
    EXPECT_NEAR(Speed(manager, false), 2 + 3 * kAccel, 1e-5);
    EXPECT_NEAR(Speed(solid, false), 2 + 2 * kAccel, 1e-5);
}

// A player in cape flight does not start the fall, in any other state it does in that step; the
// first raise comes a step later, 246 raises give 0.9963 and the 247th is held at 1. The tiles
// follow; the tilemap manager's empty depth matches nothing.
TEST_F(Tiles, FallingManagersStartOnTheTouch) {
    CInstance* manager = Box("obj_tilemanager_fall", 40, 60, 16, 16);
    CInstance* mapFall = Box("obj_tilemapmanager_fall", 32, 48, 16, 16);
    CInstance* solid = Make("obj_tilesolid", 500, 400);
    CInstance* player = Make("obj_player_test", 48, 70);
    At(player)[v::state] = 2;
    world.Step(3);
    EXPECT_EQ(Num(manager, v::ready), 0);
    EXPECT_TRUE(At(manager)[v::player].Get() == Id(player));
    At(player)[v::state] = 0;
    world.Step(1);
    EXPECT_EQ(Num(manager, v::ready), 1);
    EXPECT_EQ(Speed(manager, true), 0);
    bi::instance_destroy(Id(player));
    world.Step(1);
    EXPECT_NEAR(Speed(manager, true), kAccel, 1e-7);
    EXPECT_EQ(Num(manager, v::player), kNoone);
    world.Step(245);
    EXPECT_NEAR(Speed(manager, true), 0.9963, 1e-5);
    EXPECT_NEAR(Speed(solid, true), 0.9963 - kAccel, 1e-5);
    world.Step(1);
    EXPECT_EQ(Speed(manager, true), 1);
    world.Step(3);
    EXPECT_EQ(Speed(manager, true), 1);
    EXPECT_EQ(Speed(manager, false), 0);
    EXPECT_GT(TileY(tile), 60 + 120);
    EXPECT_EQ(bi::tilemap_get_y(map).Real(), 48);
    EXPECT_EQ(Num(mapFall, v::ready), 1);  // it was touched too, and falls with no tilemap of its own
}

// The tilemap falling manager moves the tilemaps at its depth and leaves the depth's tiles.
TEST_F(Tiles, TilemapFallMovesTheDepthsTilemaps) {
    CInstance* manager = Box("obj_tilemapmanager_fall", 200, 200, 16, 16);
    At(manager)[v::target_layer] = 15;
    At(manager).vspeed = 1;
    world.Step(2);
    EXPECT_EQ(bi::tilemap_get_y(map).Real(), 50);
    EXPECT_EQ(TileY(tile), 60);
}

// The hider's fade: 1 in the step that first finds the player, 0.95 the next, 0 in the 20th; back
// to exactly 1 once the player is gone; reversed from where it had got to. Tiles with their corner
// on the box's right or bottom edge belong to it; a tile outside keeps its alpha.
TEST_F(Tiles, HiderFadesTheTilesInItsBox) {
    CInstance* hider = Box("obj_tilehider", 0, 0, 41, 61);  // right edge 40, bottom 60
    const Value outside = bi::layer_tile_create({front, 100, 100, Asset("spr_solid"), 0, 0, 16, 16});
    EXPECT_EQ(At(hider).bbox_right.Real(), 40);
    EXPECT_EQ(At(hider).bbox_bottom.Real(), 60);
    CInstance* player = Make("obj_player_test", 20, 40);
    std::vector<double> seen;
    for (int step = 0; step < 21; ++step) {
        world.Step(1);
        seen.push_back(Alpha(frontTile));
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_NEAR(seen[1], 0.95, 1e-5);
    EXPECT_NEAR(seen[20], 0, 1e-5);
    EXPECT_EQ(Alpha(outside), 1);
    EXPECT_EQ(Alpha(tile), 1);  // another depth
    At(player).x = 300;
    world.Step(21);
    EXPECT_EQ(Alpha(frontTile), 1);
    EXPECT_EQ(Num(hider, v::tile_alpha), 1);
    // Out at 0.35, back in at 0.6: each turn one step late, from the alpha reached.
    At(player).x = 20;
    world.Step(14);
    EXPECT_NEAR(Alpha(frontTile), 0.35, 1e-5);
    At(player).x = 300;
    world.Step(1);
    EXPECT_NEAR(Alpha(frontTile), 0.3, 1e-5);
    world.Step(6);
    EXPECT_NEAR(Alpha(frontTile), 0.6, 1e-5);
    At(player).x = 20;
    world.Step(1);
    EXPECT_NEAR(Alpha(frontTile), 0.65, 1e-5);
    world.Step(2);
    EXPECT_NEAR(Alpha(frontTile), 0.55, 1e-5);
}

// Hurt tiles by where the player touches and whether it rides: on top, hurt on foot only; at the
// sides and below, always; one pixel away, never. Of two touching players only the first found.
TEST_F(Tiles, HurtTilesHitThePlayerTheyTouch) {
    struct Case {
        const char* where;
        double x, y, mount, hurts;
    } cases[] = {
        {"on top", 108, 100, 0, 1}, {"on top riding", 108, 100, 1, 0}, {"left", 92, 120, 0, 1},
        {"left riding", 92, 120, 1, 1},  {"right riding", 124, 120, 1, 1}, {"below riding", 108, 132, 1, 1},
        {"a pixel off", 91, 120, 0, 0},  {"a pixel above", 108, 99, 0, 0},
    };
    CInstance* hurt = Box("obj_tilehurt", 100, 100, 16, 16);  // box 100..115, 100..115
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        G[v::mount] = c.mount;
        CInstance* player = Make("obj_player_test", c.x, c.y);  // box x - 8 .. x + 7, y - 16 .. y - 1
        world.Step(2);
        EXPECT_EQ(Num(player, v::hurts), 2 * c.hurts);
        Clear({obj::obj_player_test});
    }
    G[v::mount] = 0;
    CInstance* first = Make("obj_player_test", 108, 100);
    CInstance* second = Make("obj_player_test", 108, 100);
    world.Step(1);
    EXPECT_EQ(Num(first, v::hurts) + Num(second, v::hurts), 1);
    (void)hurt;
}
