/*
 * Checks layers and their elements through direct C++ calls on a room: layer order, ids, element
 * order, lookup, pooled records, destruction and the choice of target room. A case builds its
 * layers on the fixture's room, adds elements or instances and compares the linked lists with the
 * counts and maps kept beside them. Layer ids, element ids and pooled records run on from case to
 * case, so expectations are worked out from values read at the start. TearDown releases the layers
 * first and then resets the services, live rooms and room table that cases share.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Effect_Instance.h"
#include "Object_Class.h"
#include "ReplacedNeed.h"
#include "Room_Class.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "RoomStandIns.h"
#include "Room_Elements.h"
#include "Run_State.h"
#include "Runner_Wiring.h"

namespace {

std::vector<int32_t> ElementIds(const CLayer* layer) {
    std::vector<int32_t> out;
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next) out.push_back(e->id);
    return out;
}

class Layers : public ::testing::Test {
protected:
    // Filling a room from a pattern asks the effect area whether a layer holds an effect: none
    // is made here.
    void SetUp() override { Effect_InstallLayerServices(); }
    // Runs before the fixture's members are destroyed, so the layers are freed while their
    // instances still exist. The live-room entries may point at rooms local to a finished case;
    // they are set to null before the list is shortened so that none of them is followed.
    void TearDown() override {
        Room_FreeLayers(&room, false);
        g_LayerTargetRoom = -1;
        for (int32_t i = 0; i < g_RunRoom.rooms.Length(); ++i) g_RunRoom.rooms[i] = nullptr;  // the cases' own
        g_RunRoom.rooms.SetLength(0);
        Layer_Services() = LayerServices{};
        Element_SpriteServices() = ElementSpriteServices{};
        StandIn_FillRoom();
        Layer_EffectServices() = LayerEffectServices{};
        Room_ResetTable();
    }
    // The fixture owns the instance, and the returned pointer stays valid when the vector grows
    // because the vector moves the owners and not the instances. Flags are given here since they
    // decide where the element goes once the instance joins a layer.
    CInstance* NewInstance(int32_t id, uint32_t flags = 0) {
        instances.push_back(std::make_unique<CInstance>(0.0f, 0.0f, id, -1, false));
        instances.back()->m_instFlags |= flags;
        return instances.back().get();
    }
    int32_t AddSprite(CLayer* layer) { return Layer_AddElement(&room, layer, LayerElement_New(LAYER_ELEMENT_SPRITE), false); }

    CRoom room;
    // Declared after room and therefore destroyed before it, so a room list that still names these
    // instances would be left with dead pointers.
    std::vector<std::unique_ptr<CInstance>> instances;
};

// Made in the order 150, 50, 100, 100, 100, the layers must end up sorted by depth. A new layer
// goes behind those of equal depth, so a, b and c keep their order.
TEST_F(Layers, EqualDepthsKeepCreationOrderBetweenShallowerAndDeeper) {
    CLayer* deep = Layer_Create(&room, 150, "deep");
    CLayer* shallow = Layer_Create(&room, 50, "shallow");
    CLayer* a = Layer_Create(&room, 100, "a");
    CLayer* b = Layer_Create(&room, 100, "b");
    CLayer* c = Layer_CreateDynamic(&room, 100);
    std::vector<CLayer*> order;
    for (CLayer* l = room.layersFirst; l; l = l->next) order.push_back(l);
    EXPECT_EQ(order, (std::vector<CLayer*>{shallow, a, b, c, deep}));
    EXPECT_EQ(room.layersLast, deep);
    EXPECT_EQ(Layer_FindById(&room, b->id), b);
    EXPECT_EQ(Layer_FindByName(&room, "DEEP"), deep);  // ignoring case
    // The flag picks the kind of layer: with true the search passes a and b and returns the
    // dynamic c, with false it returns the first named one.
    EXPECT_EQ(Layer_FindAtDepth(&room, 100, true), c);
    EXPECT_EQ(Layer_FindAtDepth(&room, 100, false), a);
    EXPECT_EQ(Layer_FindAtDepth(&room, 75, false), nullptr);
    EXPECT_EQ(Layer_FindById(nullptr, a->id), nullptr);
}

TEST_F(Layers, RunTimeIdsFollowTheRoomDataAndAreNeverReused) {
    // Leaves a gap above the counter. If the next id were 10, the noted id would be 67, and the
    // layers made afterwards would get 68 and 69 although they are in different rooms.
    int32_t highest = Layer_NextLayerId() + 57;
    Layer_NoteRoomLayerId(highest);
    CRoom other;
    CLayer* first = Layer_Create(&room, 0, "x");
    CLayer* second = Layer_Create(&other, 0, "y");
    EXPECT_EQ(first->id, highest + 1);
    EXPECT_EQ(second->id, highest + 2);
    int32_t gone = first->id;
    Layer_Destroy(&room, gone);
    EXPECT_EQ(Layer_FindById(&room, gone), nullptr);
    // The destroyed layer's id stays retired: the new layer takes the next number instead of
    // filling the hole. Elements follow the same rule just below.
    EXPECT_EQ(Layer_Create(&room, 0, "z")->id, highest + 3);
    int32_t e1 = AddSprite(room.layersFirst);
    LayerElement_Destroy(&room, e1, false, false);
    EXPECT_EQ(AddSprite(room.layersFirst), e1 + 1);
}

TEST_F(Layers, ElementOrderActiveInstancesThenOthersThenInactive) {
    CLayer* layer = Layer_Create(&room, 0, "Instances");
    CInstance* a = NewInstance(100001);
    CInstance* b = NewInstance(100002);
    int32_t olderSprite = AddSprite(layer);
    Room_AddInstanceToLayer(&room, a, layer);
    Room_AddInstanceToLayer(&room, b, layer);
    int32_t newerSprite = AddSprite(layer);
    CInstance* parked = NewInstance(100003, INSTANCE_IN_INACTIVE_LIST);
    Room_AddInstanceToLayer(&room, parked, layer);
    // Tests the lookup before following it, so a missing entry shows up as -1 in the comparison
    // and not as a crash.
    int32_t ia = room.instanceElementMap.Find(100001) ? (*room.instanceElementMap.Find(100001))->id : -1;
    int32_t ib = (*room.instanceElementMap.Find(100002))->id;
    int32_t ip = (*room.instanceElementMap.Find(100003))->id;
    // Each active instance goes to the very front, which gives b, a and then the older sprite. The
    // newer sprite goes right behind that leading run of active instances, and the parked instance
    // goes to the end.
    EXPECT_EQ(ElementIds(layer), (std::vector<int32_t>{ib, ia, newerSprite, olderSprite, ip}));
    EXPECT_EQ(layer->elementCount, 5);
    EXPECT_EQ(layer->instanceElementCount, 3);
    EXPECT_EQ(a->m_layer, layer->id);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_ON_LAYER);
    // A deactivated leading instance ends the run the other kinds go after.
    b->m_instFlags |= INSTANCE_DEACTIVATED;
    int32_t third = AddSprite(layer);
    // With b flagged, the leading run has length zero, so a new sprite is placed before
    // everything, even though a is still active behind b.
    EXPECT_EQ(ElementIds(layer).front(), third);
    // Off the layer again: the instance forgets it.
    Room_RemoveInstanceFromLayer(&room, a);
    EXPECT_EQ(a->m_layer, -1);
    EXPECT_FALSE(a->m_instFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(room.instanceElementMap.Find(100001), nullptr);
    // One sprite came and one instance left, so the total is 5 again while the instance count
    // falls from 3 to 2. The two counters have to be kept separately.
    EXPECT_EQ(layer->elementCount, 5);
    EXPECT_EQ(layer->instanceElementCount, 2);
    LayerElement_Destroy(&room, third, false, false);
    EXPECT_EQ(layer->elementCount, 4);
    EXPECT_EQ(layer->instanceElementCount, 2);
}

// The room's activation update moves the elements of the instances it moves between its lists:
// a deactivated one behind everything else on its layer, an activated one back to the front.
TEST_F(Layers, DeactivationMovesTheInstanceElementToTheEndAndActivationToTheFront) {
    CLayer* layer = Layer_Create(&room, 0, "Instances");
    CInstance* a = NewInstance(100001);
    CInstance* b = NewInstance(100002);
    Room_AddInstanceToLayer(&room, a, layer);
    Room_AddInstanceToLayer(&room, b, layer);
    const int32_t sprite = AddSprite(layer);
    // Adding to a layer is not relied on to fill the room's own lists, so they are set by hand;
    // the update moves instances between these lists and moves elements for the ones it moves.
    room.active = {a, b};
    auto idOf = [&](CInstance* instance) { return (*room.instanceElementMap.Find(instance->m_id))->id; };
    const int32_t ia = idOf(a), ib = idOf(b);
    ASSERT_EQ(ElementIds(layer), (std::vector<int32_t>{ib, ia, sprite}));

    b->m_instFlags |= INSTANCE_DEACTIVATED;
    CRoom_UpdateActiveLists(&room);
    EXPECT_EQ(ElementIds(layer), (std::vector<int32_t>{ia, sprite, ib}));
    EXPECT_EQ(room.inactive, (std::vector<CInstance*>{b}));
    CRoom_UpdateActiveLists(&room);  // nothing moved lists: nothing moves on the layer
    EXPECT_EQ(ElementIds(layer), (std::vector<int32_t>{ia, sprite, ib}));

    b->m_instFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    CRoom_UpdateActiveLists(&room);
    EXPECT_EQ(ElementIds(layer), (std::vector<int32_t>{ib, ia, sprite}));
    // The two orders differ: in the room's list the returning b joins behind a, while on the layer
    // its element goes to the front.
    EXPECT_EQ(room.active, (std::vector<CInstance*>{a, b}));
    EXPECT_EQ(layer->elementCount, 3);
    EXPECT_EQ(layer->instanceElementCount, 2);
    // The lists name instances that the fixture destroys before the room, so they are emptied
    // while the pointers are still good.
    room.active.clear();
    room.inactive.clear();
}

TEST_F(Layers, LookupByIdUsesAndForgetsTheOneEntryCache) {
    CLayer* layer = Layer_Create(&room, 0, "L");
    int32_t first = AddSprite(layer);
    int32_t second = AddSprite(layer);
    CLayer* found = nullptr;
    CLayerElement* e = LayerElement_FindById(&room, second, &found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, layer);
    // The last element found is remembered on the room, and the next lookup of the same id must
    // give the same record.
    EXPECT_EQ(room.lastElement, e);
    EXPECT_EQ(LayerElement_FindById(&room, second, nullptr), e);
    LayerElement_Destroy(&room, second, false, false);
    // Destroying an element has to clear this entry as well; otherwise the lookup below could
    // return a record already given back to the pool. A miss also resets the layer output to null.
    EXPECT_EQ(room.lastElement, nullptr);
    EXPECT_EQ(LayerElement_FindById(&room, second, &found), nullptr);
    EXPECT_EQ(found, nullptr);
    EXPECT_NE(LayerElement_FindById(&room, first, nullptr), nullptr);
    EXPECT_EQ(LayerElement_FindById(nullptr, first, nullptr), nullptr);
    LayerElement_Destroy(&room, 1 << 30, true, true);  // no such element: nothing happens
    EXPECT_EQ(layer->elementCount, 1);
}

// A reserve makes only the records missing, and the elements taken after it make none; records
// given back count towards the next reserve.
TEST_F(Layers, ReservedRecordsAreTheOnesMissingAndServeTheNextElements) {
    CLayer* layer = Layer_Create(&room, 0, "L");
    for (uint32_t kind : {LAYER_ELEMENT_INSTANCE, LAYER_ELEMENT_TILE, LAYER_ELEMENT_SEQUENCE}) {
        SCOPED_TRACE(kind);
        // Records other tests gave back are free already: a reserve makes only what they lack.
        const int32_t before = LayerPool_AllocatedCount(), free = LayerPool_FreeCount(kind);
        LayerElement_Reserve(kind, 5000);
        const int32_t made = LayerPool_AllocatedCount() - before;
        // With 120 records free beforehand, a reserve of 5000 makes 4880; with 6000 free it makes
        // none.
        EXPECT_EQ(made, std::max(0, 5000 - free));
        EXPECT_EQ(LayerPool_FreeCount(kind), free + made);
        std::vector<int32_t> ids;
        for (int i = 0; i < 5000; ++i) {
            CLayerElement* e = LayerElement_New(kind);
            ASSERT_EQ(e->kind, kind);
            ids.push_back(Layer_AddElement(&room, layer, e, false));
        }
        EXPECT_EQ(LayerPool_AllocatedCount(), before + made);
        // What remains free after the 5000 elements were taken. Asking for 1000 more than that
        // must make exactly 1000, which shows that records in use do not count as free.
        const int32_t left = free + made - 5000;
        LayerElement_Reserve(kind, size_t(left) + 1000);
        EXPECT_EQ(LayerPool_AllocatedCount(), before + made + 1000);
        for (int32_t id : ids) LayerElement_Destroy(&room, id, false, false);
        // The 5000 returned records join the left + 1000 free ones, which is exactly left + 6000,
        // so this reserve is met without making a single new record.
        LayerElement_Reserve(kind, size_t(left) + 6000);
        EXPECT_EQ(LayerPool_AllocatedCount(), before + made + 1000);
    }
}

TEST_F(Layers, PooledRecordsAreReusedAndComeBackReset) {
    CLayer* layer = Layer_Create(&room, 0, "L");
    std::vector<int32_t> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(Layer_AddElement(&room, layer, LayerElement_NewParticleSystem(), false));
    for (int32_t id : ids) LayerElement_Destroy(&room, id, false, false);
    // Read after all 300 went back to the pool. The next 300 must come from there, so the count
    // may not rise, and the fields must show their starting values again.
    int32_t allocated = LayerPool_AllocatedCount();
    for (int i = 0; i < 300; ++i) {
        auto* e = static_cast<CLayerParticleElement*>(LayerElement_NewParticleSystem());
        EXPECT_EQ(e->systemIndex, -1);
        EXPECT_EQ(e->xscale, 1.0f);
        EXPECT_EQ(e->layer, nullptr);
        EXPECT_EQ(e->kind, uint32_t(LAYER_ELEMENT_PARTICLE_SYSTEM));
        Layer_AddElement(&room, layer, e, false);
    }
    EXPECT_EQ(LayerPool_AllocatedCount(), allocated);
    EXPECT_EQ(LayerElement_New(LAYER_ELEMENT_TILE_BLOCK), nullptr);  // reserved kind
}

TEST_F(Layers, AnEmptiedDynamicLayerGoesNamedLayersStay) {
    CLayer* dynamic = Layer_CreateDynamic(&room, 10);
    int32_t dynamicId = dynamic->id;
    CLayer* named = Layer_Create(&room, 20, "Keep");
    // The last argument allows a layer to be made when none fits. The dynamic layer at depth 10
    // does fit, so the element goes there and the room still has two layers.
    int32_t inDynamic = Layer_AddElementAtDepth(&room, 10, LayerElement_New(LAYER_ELEMENT_SPRITE), false, true);
    int32_t inNamed = AddSprite(named);
    EXPECT_EQ(room.layerCount, 2);  // the dynamic layer at that depth was reused
    // The third argument asks for an emptied layer to be removed as well. It is passed for both
    // elements, so the difference in outcome comes from the layer being dynamic or named.
    LayerElement_Destroy(&room, inDynamic, true, false);
    LayerElement_Destroy(&room, inNamed, true, false);
    EXPECT_EQ(Layer_FindById(&room, dynamicId), nullptr);
    EXPECT_EQ(Layer_FindByName(&room, "Keep"), named);
    CLayerElement* spare = LayerElement_New(LAYER_ELEMENT_SPRITE);
    // A refused element is not consumed. The same record is offered three times: without
    // permission to make a layer, with a null layer, and finally with permission, when it is
    // taken.
    EXPECT_EQ(Layer_AddElementAtDepth(&room, 99, spare, false, false), -1);  // no layer there
    EXPECT_EQ(Layer_AddElement(&room, nullptr, spare, false), -1);
    EXPECT_NE(Layer_AddElementAtDepth(&room, 99, spare, false, true), -1);
}

// Points at the list of instance ids handed to the destroy hook, in call order. The three
// variables are at namespace scope because the hook captures nothing.
std::vector<int32_t>* s_destroyedLayers = nullptr;
CRoom* s_destroyRoom = nullptr;
int32_t s_destroyLayer = -1;

TEST_F(Layers, DestroyingALayerDestroysItsInstancesOnceAndIgnoresItselfAgain) {
    CLayer* layer = Layer_Create(&room, 0, "L");
    std::vector<int32_t> destroyed;
    s_destroyedLayers = &destroyed;
    s_destroyRoom = &room;
    s_destroyLayer = layer->id;
    const NeedObserver<Layer_Services, &LayerServices::destroyInstance> destroyInstanceObserver{[](int32_t id) {
        s_destroyedLayers->push_back(id);
        // The layer is still being destroyed when this call comes in, so it must return without
        // starting a second walk; otherwise ids would be listed twice.
        Layer_Destroy(s_destroyRoom, s_destroyLayer);  // reached again from a destroy event
    }};
    Room_AddInstanceToLayer(&room, NewInstance(100001), layer);
    Room_AddInstanceToLayer(&room, NewInstance(100002), layer);
    AddSprite(layer);
    Layer_Destroy(&room, layer->id);
    // 100002 was added last and stands at the front, so it is destroyed first. The hook does not
    // delete the instances, which is why the first one can still be asked for its layer
    // afterwards.
    EXPECT_EQ(destroyed, (std::vector<int32_t>{100002, 100001}));
    EXPECT_EQ(room.layerCount, 0);
    EXPECT_EQ(room.elementMap.Count(), 0u);
    EXPECT_EQ(instances[0]->m_layer, -1);
}

TEST_F(Layers, TargetRoomPicksPersistentLiveRoomsElseTheTableRecord) {
    Room_Table().resize(3);
    Room_Table()[1].name = "rm_target";
    CRoom live;
    live.persistent = true;
    // The program's own layer services over the runner's table of live rooms: room 2 is live.
    Runner_InstallLayerServices();
    g_RunRoom.rooms.SetLength(3);
    g_RunRoom.rooms[2] = &live;
    // No target is set yet, so the room passed in is returned. An index outside the table, such as
    // 7 further down, falls back to it in the same way.
    EXPECT_EQ(Layer_GetTargetRoom(&room), &room);
    g_LayerTargetRoom = 2;
    EXPECT_EQ(Layer_GetTargetRoom(&room), &live);
    live.persistent = false;
    // The same live room is passed over once it is no longer persistent, and the table's record
    // for index 2 is used in its place.
    EXPECT_EQ(Layer_GetTargetRoom(&room), Room_Pattern(2));
    g_LayerTargetRoom = 7;  // no such room
    EXPECT_EQ(Layer_GetTargetRoom(&room), &room);

    // A layer made in a room never visited is there when the room starts.
    g_LayerTargetRoom = 1;
    CRoom* pattern = Layer_GetTargetRoom(&room);
    ASSERT_NE(pattern, &room);
    // Made on the table's record and not on a live room. Filling a new room from record 1 must
    // copy the layer with its id and depth, so an id a script already holds remains usable after
    // the start.
    int32_t id = Layer_Create(pattern, -5, "Added")->id;
    CRoom started;
    CRoom_Fill(&started, 1);
    CLayer* copy = Layer_FindByName(&started, "added");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, id);
    EXPECT_EQ(copy->depth, -5);
    // Belongs to this case and not to the fixture, so TearDown would not release its layers.
    Room_FreeLayers(&started);
}

}  // namespace
