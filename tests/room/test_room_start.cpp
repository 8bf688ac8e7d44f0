// Room start through a booted runner on a writer-made room: placed instances, their events and
// creation code in order, and the layers of the room's records.
#include <gtest/gtest.h>

#include <memory>

#include "Facade_Registry.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Tilemap.h"
#include "RoomStartGame.h"
#include "Run_Room.h"
#include "TestWorld.h"

namespace {

datafile::PlacedInstance Placed(uint32_t id, int32_t x) {
    datafile::PlacedInstance p;
    p.id = id;
    p.x = x;
    p.y = 8;
    return p;
}

class RoomStart : public ::testing::Test {
protected:
    void SetUp() override { StartLog().clear(); }
    bool Boot(datafile::RoomEntry room) {
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_placed"}});
        world->UseRoom(std::move(room));
        return world->Boot();
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(RoomStart, EveryPlacedInstanceExistsFirstThenEachRunsItsEventsAndCodeInTurn) {
    datafile::RoomEntry room;
    room.name = "rm_start";
    room.creation_code = txl::CodeIndexOf("txl_Object_code_Room_0");
    room.instances = {Placed(100001, 0), Placed(100002, 32)};
    room.instances[0].pre_creation_code = txl::CodeIndexOf("txl_Object_code_PreInstance_0");
    room.instances[0].creation_code = txl::CodeIndexOf("txl_Object_code_Instance_0");
    ASSERT_TRUE(Boot(room)) << world->Log();
    const std::vector<std::string> expected = {
        "pre 100001",        "pre-creation code 100001", "create 100001",     "count 2",
        "creation code 100001", "pre 100002",            "create 100002",     "count 2",
        "game start 100001", "game start 100002",        "room code 2",       "room start 100001",
        "room start 100002"};
    EXPECT_EQ(StartLog(), expected);
}

TEST_F(RoomStart, PlacedInstanceTakesItsRecordsLookAndItsLayer) {
    datafile::RoomEntry room;
    room.name = "rm_look";
    room.format_version = 2;
    datafile::PlacedInstance p = Placed(100005, 4);
    p.colour = 0x80FF0000u;  // alpha byte 128, blend 0xFF0000
    p.xscale = 2.0f;
    p.image_speed = 0.5f;
    p.image_index = 3;
    p.rotation = 90.0f;
    room.instances = {p};
    datafile::LayerEntry instances;
    instances.name = "Instances";
    instances.id = 40;
    instances.depth = 100;
    instances.instance_ids = {100005};
    datafile::LayerEntry assets;
    assets.name = "Assets";
    assets.id = 7;
    assets.type = datafile::LAYER_ASSETS;
    assets.depth = -10;
    assets.tiles = {datafile::LayerAssetEntry{}, datafile::LayerAssetEntry{}};
    assets.tiles[1].x = 16;
    assets.sprites = {datafile::LayerAssetEntry{}};
    assets.sprites[0].name = "spr_el";
    room.layers = {instances, assets};
    ASSERT_TRUE(Boot(room)) << world->Log();

    CInstance* instance = Instance_Find(100005);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_imageBlend, 0xFF0000u);
    EXPECT_FLOAT_EQ(instance->m_imageAlpha, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(instance->m_imageXScale, 2.0f);
    EXPECT_FLOAT_EQ(instance->m_imageSpeed, 0.5f);
    EXPECT_FLOAT_EQ(instance->m_imageIndex, 3.0f);
    EXPECT_FLOAT_EQ(instance->m_imageAngle, 90.0f);
    EXPECT_EQ(instance->m_layer, 40);

    CRoom* live = Run_GetCurrentRoom();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->layersFirst, Layer_FindById(live, 7));  // shallowest first
    // The running room's elements follow the file: tile, tile, sprite.
    const CLayer* layer = Layer_FindById(live, 7);
    ASSERT_EQ(layer->elementCount, 3);
    const CLayerElement* e = layer->elementsFirst;
    EXPECT_EQ(e->kind, uint32_t(LAYER_ELEMENT_TILE));
    EXPECT_FLOAT_EQ(static_cast<const CLayerTileElement*>(e)->x, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<const CLayerTileElement*>(e->next)->x, 16.0f);
    EXPECT_EQ(e->next->next->kind, uint32_t(LAYER_ELEMENT_SPRITE));
    EXPECT_STREQ(e->next->next->name, "spr_el");
    EXPECT_GT(Layer_NextLayerId(), 40);  // run-time layers never take a record's id

    // A second add of an instance its layer holds is refused and changes nothing.
    Room_AddInstanceToLayer(live, instance, Layer_FindById(live, 7));
    EXPECT_EQ(instance->m_layer, 40);
    EXPECT_NE(world->Log().find("Attempting to add instance 100005 multiple times to a layer\n"), std::string::npos);
}

}  // namespace
