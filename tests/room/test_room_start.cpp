// Room start through a booted runner on a writer-made room: placed instances, their events and
// creation code in order, and the layers of the room's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Facade.h"
#include "Facade_Registry.h"
#include "Graphics_Support.h"
#include "Object_Class.h"
#include "Room_Main.h"
#include "Variable_BuiltIn.h"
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


double BuiltInNumber(CInstance* instance, const char* name) {
    RValue out;
    RValue_InitUndefined(&out);
    Variable_BuiltIn_GetByIndex(instance, Variable_BuiltIn_IndexOf(name), ARRAY_INDEX_NONE, &out);
    const double n = RValue_ToReal(&out);
    RValue_Free(&out);
    return n;
}
double LayerVariable(CInstance* instance) { return BuiltInNumber(instance, "layer"); }
double Depth(CInstance* instance) { return BuiltInNumber(instance, "depth"); }
void SetLayerVariable(CInstance* instance, double id) {
    RValue in;
    RValue_InitReal(&in, id);
    Variable_BuiltIn_SetByIndex(instance, Variable_BuiltIn_IndexOf("layer"), ARRAY_INDEX_NONE, &in);
}

// A placed instance is bound to the element its layer record made for it, which keeps the id the
// room data gave it; an element whose instance was never placed goes. The `layer` variable reads
// the instance's layer and moves it when written; an instance on a layer has the layer's depth.
TEST_F(RoomStart, PlacedInstancesTakeTheirRecordsElementsAndTheLayerVariableMovesThem) {
    datafile::RoomEntry room;
    room.name = "rm_bound";
    room.format_version = 2;
    room.instances = {Placed(100011, 0), Placed(100012, 16), Placed(100013, 32)};
    datafile::LayerEntry instances;
    instances.name = "Instances";
    instances.id = 5;
    instances.depth = -20;
    instances.instance_ids = {100011, 100099, 100012};  // 100099 is placed nowhere
    datafile::LayerEntry other;
    other.name = "Other";
    other.id = 6;
    other.depth = 50;
    room.layers = {instances, other};
    const int32_t firstElement = Layer_NextElementId();
    ASSERT_TRUE(Boot(room)) << world->Log();

    CRoom* live = Run_GetCurrentRoom();
    ASSERT_NE(live, nullptr);
    CLayer* layer = Layer_FindById(live, 5);
    ASSERT_NE(layer, nullptr);
    std::vector<std::pair<int32_t, int32_t>> held;  // element id, instance id
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next) {
        ASSERT_EQ(e->kind, uint32_t(LAYER_ELEMENT_INSTANCE));
        const auto* element = static_cast<CLayerInstanceElement*>(e);
        held.emplace_back(e->id, element->instance ? element->instance->m_id : -1);
    }
    // File order, with the ids the records gave; the unplaced id's element is gone.
    EXPECT_EQ(held, (std::vector<std::pair<int32_t, int32_t>>{{firstElement, 100011}, {firstElement + 2, 100012}}));
    CInstance* a = Instance_Find(100011);
    CInstance* unlisted = Instance_Find(100013);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(unlisted, nullptr);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(LayerVariable(a), 5);
    EXPECT_EQ(Depth(a), -20);
    // An instance no record lists stands on a layer made for its depth, which reads as none.
    EXPECT_TRUE(unlisted->m_instFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(LayerVariable(unlisted), -1);

    SetLayerVariable(a, 6);
    EXPECT_EQ(LayerVariable(a), 6);
    EXPECT_EQ(Depth(a), 50);
    EXPECT_EQ(Room_FindInstanceLayerId(live, 100011), 6);
    EXPECT_EQ(layer->elementCount, 1);
    SetLayerVariable(a, 77);  // no such layer: off every layer
    EXPECT_EQ(LayerVariable(a), -1);
    EXPECT_FALSE(a->m_instFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(Room_FindInstanceLayerId(live, 100011), -1);
    SetLayerVariable(a, 5);
    EXPECT_EQ(LayerVariable(a), 5);
    EXPECT_EQ(Depth(a), -20);
}

// Each view record has a camera from the room data; the started room's view gets a copy of it,
// made for the room, which follows and moves while the room data's camera stays.
TEST_F(RoomStart, AStartedRoomsViewsGetCopiesOfTheRoomDataCameras) {
    datafile::RoomEntry room;
    room.name = "rm_camera";
    room.width = 2000;
    room.height = 1000;
    room.flags = 1;  // views on
    room.instances = {Placed(100021, 900)};
    datafile::RoomViewEntry view{true, 0, 0, 320, 240, 0, 0, 640, 480, 160, 120, -1, -1, 0};
    room.views = {view};
    ASSERT_TRUE(Boot(room)) << world->Log();
    const RoomData* data = Room_Get(0);
    CRoom* live = Run_GetCurrentRoom();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(live, nullptr);
    CCameraManager& m = CameraManager();
    CCamera* asset = m.GetCamera(data->views[0].camera);
    CCamera* copy = m.GetCamera(live->views[0].camera);
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(asset, copy);
    EXPECT_FALSE(asset->madeForRoom);
    EXPECT_TRUE(copy->madeForRoom);
    EXPECT_EQ(copy->target, 0);  // the placed object
    EXPECT_FLOAT_EQ(copy->viewW, 320);
    EXPECT_EQ(live->views[1].camera, -1);  // no record: no camera
    world->Step(2);
    // The copy follows the instance at x 900 (centred: twice the border is the view's width).
    EXPECT_FLOAT_EQ(copy->viewX, 900 - 160);
    EXPECT_FLOAT_EQ(asset->viewX, 0);
}

txl::Builtin kDeactivate{"instance_deactivate_object"}, kRestart{"room_restart"};

// A room that ends takes its instances with it, and each one still in it, awake or asleep, gets
// its Clean Up event first, so that what it made for itself goes too; a persistent one goes on to
// the next room and keeps its own. Asleep is the common case: a death in a level stops them all.
TEST_F(RoomStart, AnEndingRoomCleansUpEachInstanceItHoldsAwakeOrAsleep) {
    datafile::RoomEntry room;
    room.name = "rm_end";
    room.instances = {Placed(100031, 0), Placed(100032, 32), Placed(100033, 64)};
    ASSERT_TRUE(Boot(room)) << world->Log();
    txl::Of(Value(100033)).persistent = true;
    kDeactivate(Value(100032));
    StartLog().clear();
    kRestart();
    world->Step(1);
    const auto ran = [](const char* line) { return std::count(StartLog().begin(), StartLog().end(), line); };
    EXPECT_EQ(ran("clean up 100031"), 1);
    EXPECT_EQ(ran("clean up 100032"), 1);
    EXPECT_EQ(ran("clean up 100033"), 0);
    EXPECT_EQ(ran("create 100031"), 1);  // the room made again
}

}  // namespace
