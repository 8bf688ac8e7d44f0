// Tilemap references as query targets go to the tilemap tests of the room's tilemap source.
#include "BackgroundChunk.h"
#include "BoxSprite.h"
#include "CollisionGame.h"
#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Function_Collision.h"
#include "Object_Collision.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Run_Room.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Sprite 0: a 16 x 16 rectangle with its origin at the top left; tileset 0: 16 by 16 tiles.
void WriteAssets(datafile::DataFileWriter& w) {
    WriteBoxSprites(w, {{"spr_block"}});
    datafile::BackgroundEntry tiles;
    tiles.name = "ts_tiles";
    tiles.tile_width = tiles.tile_height = 16;
    tiles.columns = 2;
    tiles.tile_count = 4;
    datafile::write_backgrounds(w, {tiles});
}

// The room's one tilemap: 4 by 3 cells of tileset 0 from (110, 50), one tile shown, at cell (1, 1):
// (126, 66) to (142, 82).
datafile::RoomEntry TilemapRoom() {
    datafile::RoomEntry room;
    room.name = "rm_world";
    room.format_version = 2;  // a room of layers
    datafile::LayerEntry map;
    map.name = "Tiles";
    map.type = datafile::LAYER_TILEMAP;
    map.x = 110;
    map.y = 50;
    map.tileset = 0;
    map.tiles_wide = 4;
    map.tiles_high = 3;
    map.cells.assign(12, 0);
    map.cells[1 * 4 + 1] = 1;
    room.layers = {map};
    return room;
}

// The element id the room's tilemap got as the room started; -1 without one.
int32_t RoomTilemapId() {
    const CRoom* room = Run_GetCurrentRoom();
    for (const CLayer* layer = room ? room->layersFirst : nullptr; layer; layer = layer->next)
        for (const CLayerElement* e = layer->elementsFirst; e; e = e->next)
            if (e->kind == LAYER_ELEMENT_TILEMAP) return e->id;
    return -1;
}

class TilemapTargets : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_hitter"}, WorldObject{"obj_target"}, WorldObject{"obj_wall"}});
        world->AddChunks(WriteAssets);
        world->UseRoom(TilemapRoom());
        ASSERT_TRUE(world->Boot()) << world->Log();
        mapId = RoomTilemapId();
        ASSERT_GE(mapId, 0);
    }
    void TearDown() override { world.reset(); }
    RValue MapRef() const { return Ref(REF_BACKGROUND, mapId); }
    // Calls a built-in with numbers, the target going in at argument targetArg; the raw result.
    RValue Call(const char* name, std::vector<double> numbers, int targetArg, const RValue& target,
                QBObjectBase* self = nullptr) {
        int function;
        EXPECT_TRUE(Function_Find(name, &function)) << name;
        std::vector<RValue> args(numbers.size());
        std::vector<RValue*> pointers;
        for (size_t i = 0; i < numbers.size(); ++i) RValue_SetReal(&args[i], numbers[i]);
        args[size_t(targetArg)] = target;
        for (RValue& a : args) pointers.push_back(&a);
        RValue result{};
        RValue_SetReal(&result, 0);
        Function_CallByIndex(self, nullptr, result, int(args.size()), function, pointers.data());
        return result;
    }
    static RValue Ref(uint32_t type, int32_t index) {
        RValue v{};
        v.kind = KIND_REF;
        v.i64 = Ref_Make(type, index);
        return v;
    }
    static bool IsNoone(const RValue& v) { return RValue_Kind(&v) == KIND_NUMBER && RValue_AsReal(&v) == -4; }
    std::unique_ptr<TestWorld> world;
    int32_t mapId = -1;
};

TEST_F(TilemapTargets, AHitReturnsTheTilemapReferenceAndAMissNoone) {
    const RValue map = MapRef();
    struct Case {
        const char* name;
        std::vector<double> numbers;
        int targetArg;
        bool hits;
    } cases[] = {
        {"collision_rectangle", {120, 60, 130, 70, 0, 0, 0}, 4, true},
        {"collision_rectangle", {0, 0, 20, 20, 0, 0, 0}, 4, false},
        {"collision_line", {100, 74, 200, 74, 0, 0, 0}, 4, true},
        {"collision_ellipse", {128, 68, 138, 78, 0, 0, 0}, 4, true},
        {"collision_circle", {134, 74, 3, 0, 0, 0}, 3, true},
        {"collision_point", {130, 70, 0, 0, 0}, 2, true},
        {"instance_position", {130, 70, 0}, 2, true},
        {"instance_position", {112, 52, 0}, 2, false},  // no tile under the point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.numbers[0] << "," << c.numbers[1]);
        RValue result = Call(c.name, c.numbers, c.targetArg, map);
        if (c.hits) {
            EXPECT_EQ(RValue_Kind(&result), KIND_REF);
            EXPECT_EQ(result.i64, map.i64);
        } else {
            EXPECT_TRUE(IsNoone(result));
        }
    }
    // Without a room's tilemaps the same reference hits nothing.
    const NeedFault<Collision_TilemapServices, &CollisionTilemapServices::source> sourceFault{[] { return static_cast<ITilemapSource*>(nullptr); }};
    EXPECT_TRUE(IsNoone(Call("collision_rectangle", {120, 60, 130, 70, 0, 0, 0}, 4, map)));
}

TEST_F(TilemapTargets, SelfAtAPlaceAndPointsMeetTheTiles) {
    CInstance* self = world->Create(0, 0, "obj_hitter");
    self->SetSpriteIndex(0);
    const RValue map = MapRef();
    auto answer = [&](const char* name, double x, double y) {
        RValue result = Call(name, {x, y, 0}, 2, map, self);
        return RValue_AsReal(&result);
    };
    EXPECT_EQ(answer("place_meeting", 120, 60), 1);
    EXPECT_EQ(answer("place_meeting", 0, 0), 0);
    EXPECT_EQ(answer("place_empty", 120, 60), 0);
    EXPECT_EQ(answer("position_meeting", 130, 70), 1);
    EXPECT_EQ(answer("position_meeting", 112, 52), 0);
    RValue found = Call("instance_place", {120, 60, 0}, 2, map, self);
    EXPECT_EQ(found.i64, map.i64);
    EXPECT_EQ(self->m_x, 0);  // put back
}

TEST_F(TilemapTargets, ArraysTryInstancesAndTilemapsInOrder) {
    RValue array{};
    RValue_SetReal(&array, 0);
    *Array_GetForWrite(&array, 0) = Ref(REF_OBJECT, kWall);  // no wall here: the next element decides
    *Array_GetForWrite(&array, 1) = MapRef();
    const RValue map = MapRef();
    RValue result = Call("collision_rectangle", {120, 60, 130, 70, 0, 0, 0}, 4, array);
    EXPECT_EQ(RValue_Kind(&result), KIND_REF);
    EXPECT_EQ(result.i64, map.i64);
    RValue_Free(&array);
}

// An object with no instance meets nothing, and in an array the walk goes on past it; one that
// has an instance under self meets it.
TEST_F(TilemapTargets, PlaceMeetingPassesOverObjectsWithoutInstances) {
    CInstance* self = world->Create(120, 60, "obj_hitter");
    self->SetSpriteIndex(0);
    RValue wallThenMap{};
    RValue_SetReal(&wallThenMap, 0);
    *Array_GetForWrite(&wallThenMap, 0) = Ref(REF_OBJECT, kWall);
    *Array_GetForWrite(&wallThenMap, 1) = MapRef();
    auto meets = [&](const RValue& target) {
        RValue result = Call("place_meeting", {120, 60, 0}, 2, target, self);
        return RValue_AsReal(&result);
    };
    EXPECT_EQ(meets(Ref(REF_OBJECT, kWall)), 0);
    EXPECT_EQ(meets(wallThenMap), 1);
    CInstance* wall = world->Create(124, 64, "obj_wall");
    wall->SetSpriteIndex(0);
    EXPECT_EQ(meets(Ref(REF_OBJECT, kWall)), 1);
    RValue_Free(&wallThenMap);
}

// move_and_collide takes its target as the collision built-ins do: a tilemap reference stays a
// tilemap (and comes back as such among the hits), and an array is walked element by element.
TEST_F(TilemapTargets, MoveAndCollideMeetsTilemapsAlsoThroughArrays) {
    const RValue map = MapRef();
    RValue array{};
    RValue_SetReal(&array, 0);
    *Array_GetForWrite(&array, 0) = Ref(REF_OBJECT, kWall);
    *Array_GetForWrite(&array, 1) = map;
    struct Case {
        const char* name;
        RValue target;
    } cases[] = {{"tilemap reference", map}, {"array", array}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* self = world->Create(90, 66, "obj_hitter");
        self->SetSpriteIndex(0);
        RValue hits = Call("move_and_collide", {40, 0, 0}, 2, c.target, self);
        ASSERT_EQ(RValue_Kind(&hits), KIND_ARRAY);
        ASSERT_EQ(RValueArray_Length(hits.arr), 1);
        EXPECT_EQ(RValue_Kind(RValueArray_Item(hits.arr, 0)), KIND_REF);
        EXPECT_EQ(RValueArray_Item(hits.arr, 0)->i64, map.i64);
        EXPECT_LT(self->m_x, 111.0f);  // stopped short of the tile at 126
        EXPECT_GT(self->m_x, 90.0f);
        RValue_Free(&hits);
    }
    RValue_Free(&array);
}

}  // namespace
