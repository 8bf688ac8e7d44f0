// Depth changes of layers and instances, the removal of destroyed instances and the element
// timing behind deactivated instances.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Elements.h"
#include "Room_Layers.h"
#include "Room_Main.h"
#include "RoomStandIns.h"

namespace {

// Builds small rooms by hand, makes one depth, merge, removal or update call, then reads the
// room's linked lists, counts and id lookups back. Two helpers flatten those lists into vectors,
// layers by pointer and elements by id, so a whole order is compared at once. Tests on the fixture
// share its room and keep ownership of their instances, so the layers pointing at those instances
// are freed first. The parameterised suite at the end works without the fixture and puts its
// instances into the room's own active and inactive lists.
std::vector<CLayer*> LayerOrder(const CRoom& room) {
    std::vector<CLayer*> out;
    for (CLayer* l = room.layersFirst; l; l = l->next) out.push_back(l);
    return out;
}
std::vector<int32_t> ElementOrder(const CLayer* layer) {
    std::vector<int32_t> out;
    for (CLayerElement* e = layer->elementsFirst; e; e = e->next) out.push_back(e->id);
    return out;
}

// The layers hold elements that point at the instances owned here. TearDown runs before the
// members are destroyed, so those elements are gone by the time the vector deletes the instances.
class LayerDepth : public ::testing::Test {
protected:
    void TearDown() override {
        Room_FreeLayers(&room, false);
        Layer_Services() = LayerServices{};
        StandIn_FillRoom();
        Room_ResetTable();
    }
    // The flags must be set before the instance is added, because INSTANCE_IN_INACTIVE_LIST
    // decides which end of the layer its element goes to. The depth is matched to the layer so
    // that a later Room_ReplaceForDepth reacts only to the change a test makes. Holding unique_ptr
    // keeps the returned pointer valid when the vector grows.
    CInstance* Put(CLayer* layer, int32_t id, uint32_t flags = 0) {
        instances.push_back(std::make_unique<CInstance>(0.0f, 0.0f, id, -1, false));
        CInstance* instance = instances.back().get();
        instance->m_instFlags |= flags;
        instance->m_depth = float(layer->depth);
        Room_AddInstanceToLayer(&room, instance, layer);
        return instance;
    }
    // The lookup result is dereferenced unchecked, so the instance must be on a layer. A move to
    // another layer gives a new id, so ask again afterwards instead of keeping the old value.
    int32_t ElementOf(const CInstance* instance) { return (*room.instanceElementMap.Find(instance->m_id))->id; }
    // The sprite lands behind the active instances already at the layer's front, which the
    // expected orders below rely on.
    int32_t AddSprite(CLayer* layer) { return Layer_AddElement(&room, layer, LayerElement_New(LAYER_ELEMENT_SPRITE), false); }

    CRoom room;
    std::vector<std::unique_ptr<CInstance>> instances;
};

TEST_F(LayerDepth, ASmallStepCarriesTheLoneDynamicLayerOrMergesIntoOneOfTheNewDepth) {
    CLayer* named = Layer_Create(&room, 105, "named");
    CLayer* own = Layer_CreateDynamic(&room, 100);
    CInstance* a = Put(own, 9001);
    // The fraction is dropped: 104.6 becomes 104, a step of 4 from 100. As the only instance, it
    // takes its layer along, and the layer keeps its id.
    a->m_depth = 104.6f;
    Room_ReplaceForDepth(&room, a);
    EXPECT_EQ(own->depth, 104);
    EXPECT_EQ(a->m_layer, own->id);
    EXPECT_EQ(LayerOrder(room), (std::vector<CLayer*>{own, named}));

    // Another dynamic layer at the new depth takes the instance; the old layer goes.
    CLayer* other = Layer_CreateDynamic(&room, 110);
    CInstance* b = Put(other, 9002);
    // The merge frees this layer, so its id has to be read beforehand; the pointer can't be used
    // for the check.
    int32_t ownId = own->id;
    a->m_depth = 110.0f;
    Room_ReplaceForDepth(&room, a);
    EXPECT_EQ(Layer_FindById(&room, ownId), nullptr);
    EXPECT_EQ(a->m_layer, other->id);
    // The arriving active instance goes in front of the one already there.
    EXPECT_EQ(ElementOrder(other), (std::vector<int32_t>{ElementOf(a), ElementOf(b)}));
    EXPECT_EQ(other->elementCount, 2);
    EXPECT_EQ(LayerOrder(room), (std::vector<CLayer*>{named, other}));

    // With two instances the layer no longer follows: a small step moves only the instance.
    b->m_depth = 115.0f;
    Room_ReplaceForDepth(&room, b);
    EXPECT_EQ(other->depth, 110);
    // m_layer holds an id, not a pointer, so the newly made layer is found through the room.
    CLayer* moved = Layer_FindById(&room, b->m_layer);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, other);
    EXPECT_TRUE(moved->dynamic);
    EXPECT_EQ(moved->depth, 115);
}

TEST_F(LayerDepth, ALargeStepMovesTheInstanceAndDropsItsEmptiedDynamicLayer) {
    CLayer* own = Layer_CreateDynamic(&room, 100);
    int32_t ownId = own->id;
    CInstance* a = Put(own, 9011);
    // 130.5 becomes 130, a step of 30 from 100. That is too far to carry the layer along, even
    // though the instance is alone on it.
    a->m_depth = 130.5f;
    Room_ReplaceForDepth(&room, a);
    EXPECT_EQ(Layer_FindById(&room, ownId), nullptr);
    CLayer* now = Layer_FindById(&room, a->m_layer);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->dynamic);
    EXPECT_EQ(now->depth, 130);
    // The move also writes the whole depth back to the instance, so the half is lost.
    EXPECT_EQ(a->m_depth, 130.0f);
    // One layer was dropped and one made, so the count is back at 1.
    EXPECT_EQ(room.layerCount, 1);

    // A named layer is never carried along and stays when emptied.
    CLayer* named = Layer_Create(&room, 0, "named");
    CInstance* b = Put(named, 9012);
    b->m_depth = 5.0f;
    Room_ReplaceForDepth(&room, b);
    EXPECT_EQ(named->depth, 0);
    EXPECT_EQ(Layer_FindById(&room, named->id), named);
    EXPECT_EQ(named->elementCount, 0);
    EXPECT_EQ(Layer_FindById(&room, b->m_layer)->depth, 5);

    // Same whole depth: nothing moves.
    b->m_depth = 5.9f;
    // 5.9 drops to 5, which is the depth of the layer the instance is already on.
    int32_t before = b->m_layer;
    Room_ReplaceForDepth(&room, b);
    EXPECT_EQ(b->m_layer, before);
}

// A moved instance's element is a new one of its new layer, as if taken out and put there: a
// new id (the old one names nothing), at the layer's front, or its end for an instance of the
// inactive list, found under the instance's id.
TEST_F(LayerDepth, AMovedInstanceHasANewElementWhereItWentAndNoneWhereItWas) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool atEnd;
    };
    const Case cases[] = {{"active", 0, false}, {"of the inactive list", INSTANCE_IN_INACTIVE_LIST, true}};
    int32_t id = 9030;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLayer* from = Layer_Create(&room, 0, "from");
        CLayer* to = Layer_CreateDynamic(&room, 200);
        // The id rises before each use and runs on through both cases, giving 9031 to 9033 and
        // then 9034 to 9036, because the earlier instances stay alive in the fixture.
        CInstance* stays = Put(from, ++id);
        CInstance* moving = Put(from, ++id, c.flags);
        CInstance* there = Put(to, ++id);
        // Added before the move so that its id is the newest so far; the moved instance's element
        // must then get a higher one.
        const int32_t sprite = AddSprite(to);
        const int32_t old = ElementOf(moving);
        // A move gives one element up and takes one, so the count must be the same afterwards. A
        // leaked element would raise it.
        const int32_t pool = LayerPool_AllocatedCount();
        moving->m_depth = 200.0f;
        Room_ReplaceForDepth(&room, moving);
        const int32_t now = ElementOf(moving);
        EXPECT_GT(now, sprite);
        EXPECT_EQ(LayerElement_FindById(&room, old, nullptr), nullptr);
        CLayer* found = nullptr;
        CLayerElement* element = LayerElement_FindById(&room, now, &found);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(found, to);
        EXPECT_EQ(static_cast<CLayerInstanceElement*>(element)->instance, moving);
        EXPECT_EQ(ElementOrder(from), std::vector<int32_t>{ElementOf(stays)});
        EXPECT_EQ(ElementOrder(to), c.atEnd ? (std::vector<int32_t>{ElementOf(there), sprite, now})
                                            : (std::vector<int32_t>{now, ElementOf(there), sprite}));
        EXPECT_EQ(from->elementCount, 1);
        EXPECT_EQ(to->elementCount, 3);
        EXPECT_EQ(to->instanceElementCount, 2);
        EXPECT_EQ(moving->m_layer, to->id);
        EXPECT_TRUE(moving->m_instFlags & INSTANCE_ON_LAYER);
        EXPECT_EQ(LayerPool_AllocatedCount(), pool);
        // The second case needs an empty room, since it makes its own layers at the same depths.
        Room_FreeLayers(&room, false);
    }
}

TEST_F(LayerDepth, SetDepthPlacesRaisedLayersAfterAndLoweredBeforeTheirNewDepth) {
    CLayer* a = Layer_Create(&room, 10, "a");
    CLayer* b = Layer_Create(&room, 20, "b");
    CLayer* c = Layer_Create(&room, 30, "c");
    CLayer* d = Layer_CreateDynamic(&room, 20);
    struct Case {
        CLayer* layer;
        int32_t depth;
        std::vector<CLayer*> order;
    };
    // The list starts as a 10, b 20, d 20, c 30, with d behind b because it was made later. Each
    // row continues from the order the row before left, so rows can't be swapped or removed alone.
    const Case cases[] = {
        {a, 20, {b, d, a, c}},   // raised: after both layers of 20
        {c, 20, {c, b, d, a}},   // lowered: before all of them
        {a, 40, {c, b, d, a}},   // raised to the end, already there
        {c, -5, {c, b, d, a}},   // lowered, already at the front
        {b, 50, {c, d, a, b}},
    };
    for (const Case& k : cases) {
        Layer_SetDepth(&room, k.layer, k.depth, false);
        EXPECT_EQ(k.layer->depth, k.depth);
        EXPECT_EQ(LayerOrder(room), k.order) << k.layer->name << " to " << k.depth;
        // Relinking at either end must also keep the room's first and last pointers right, which a
        // forward walk alone would not show.
        EXPECT_EQ(room.layersFirst->prev, nullptr);
        EXPECT_EQ(room.layersLast, k.order.back());
    }
    // A dynamic layer only merges when asked to, a named one never.
    Layer_SetDepth(&room, d, 40, false);
    // Layer a already stands at 40, yet d stays a layer of its own.
    EXPECT_EQ(room.layerCount, 4);
    CLayer* e = Layer_CreateDynamic(&room, 60);
    // Here merging is asked for and a dynamic layer waits at 60, but b is named. It is raised from
    // 50 and goes behind e instead.
    Layer_SetDepth(&room, b, 60, true);
    EXPECT_EQ(Layer_FindById(&room, e->id), e);
    EXPECT_EQ(room.layerCount, 5);
    EXPECT_EQ(LayerOrder(room).back(), b);
}

TEST_F(LayerDepth, MergingKeepsActiveInstancesFirstAndTheInactiveListLast) {
    CLayer* target = Layer_CreateDynamic(&room, 50);
    CInstance* c = Put(target, 9021);
    int32_t s2 = AddSprite(target);
    CInstance* d = Put(target, 9022, INSTANCE_DEACTIVATED | INSTANCE_IN_INACTIVE_LIST);
    CLayer* moving = Layer_CreateDynamic(&room, 60);
    CInstance* a = Put(moving, 9023);
    int32_t s1 = AddSprite(moving);
    CInstance* b = Put(moving, 9024, INSTANCE_DEACTIVATED | INSTANCE_IN_INACTIVE_LIST);
    ASSERT_EQ(ElementOrder(moving), (std::vector<int32_t>{ElementOf(a), s1, ElementOf(b)}));

    int32_t movingId = moving->id;
    Layer_SetDepth(&room, moving, 50, true);
    EXPECT_EQ(Layer_FindById(&room, movingId), nullptr);
    EXPECT_EQ(room.layerCount, 1);
    // Within each group the moved elements come before the target's own: active a then c, sprites
    // s1 then s2, inactive b then d.
    EXPECT_EQ(ElementOrder(target), (std::vector<int32_t>{ElementOf(a), ElementOf(c), s1, s2, ElementOf(b), ElementOf(d)}));
    EXPECT_EQ(target->elementCount, 6);
    EXPECT_EQ(target->instanceElementCount, 4);
    EXPECT_EQ(target->elementsLast->id, ElementOf(d));
    // The link back is kept twice, as a layer id in the instance and as a pointer in each element,
    // and a merge has to update both.
    for (CInstance* i : {a, b}) EXPECT_EQ(i->m_layer, target->id);
    for (CLayerElement* e = target->elementsFirst; e; e = e->next) EXPECT_EQ(e->layer, target);
    CLayer* found = nullptr;
    EXPECT_NE(LayerElement_FindById(&room, s1, &found), nullptr);
    EXPECT_EQ(found, target);
}

TEST_F(LayerDepth, DeactivatedInstancesEndTheElementTimingOfTheirLayer) {
    CLayer* layer = Layer_Create(&room, 0, "l");
    // Captures the layer variable by reference, so assigning another layer to it further down
    // redirects later calls. The element gets its id by hand and is linked at the end, which lets
    // one background stand behind the sleeping instance. With speedType 1 and imageSpeed 1 each
    // update that reaches it adds one whole frame.
    auto background = [&] {
        auto* bg = static_cast<CLayerBackgroundElement*>(LayerElement_New(LAYER_ELEMENT_BACKGROUND));
        bg->data = new BackgroundElementData();
        bg->data->speedType = 1;
        bg->data->imageSpeed = 1;
        bg->id = Layer_TakeElementId();
        Layer_LinkElement(&room, layer, bg, true);
        return bg;
    };
    CInstance* active = Put(layer, 9031);
    CLayerBackgroundElement* before = background();
    CInstance* asleep = Put(layer, 9032, INSTANCE_DEACTIVATED | INSTANCE_IN_INACTIVE_LIST);
    CLayerBackgroundElement* after = background();
    ASSERT_EQ(ElementOrder(layer), (std::vector<int32_t>{ElementOf(active), before->id, ElementOf(asleep), after->id}));
    CRoom_UpdateLayerElements(&room, 60);
    EXPECT_EQ(before->data->imageIndex, 1.0f);
    EXPECT_EQ(after->data->imageIndex, 0.0f);  // behind the sleeper: not advanced

    // A deactivated instance at the front stops the whole layer; the next layer still runs.
    CLayer* next = Layer_Create(&room, 5, "next");
    layer = next;
    CLayerBackgroundElement* elsewhere = background();
    // Only the flag changes; the element stays at the front of its layer.
    active->m_instFlags |= INSTANCE_DEACTIVATED;
    CRoom_UpdateLayerElements(&room, 60);
    EXPECT_EQ(before->data->imageIndex, 1.0f);
    EXPECT_EQ(elsewhere->data->imageIndex, 1.0f);
    // INSTANCE_IN_INACTIVE_LIST stays set on this one, so the two steps below also show that only
    // INSTANCE_DEACTIVATED ends the walk.
    asleep->m_instFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    active->m_instFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
    CRoom_UpdateLayerElements(&room, 60);
    EXPECT_EQ(before->data->imageIndex, 2.0f);
    EXPECT_EQ(after->data->imageIndex, 1.0f);
}

class RemoveDestroyed : public ::testing::TestWithParam<int> {};

TEST_P(RemoveDestroyed, PastTheLimitTheCollisionTreeIsRebuiltOnce) {
    const int destroyedCount = GetParam();
    CRoom room;
    CLayer* layer = Layer_CreateDynamic(&room, 0);
    CLayer* named = Layer_Create(&room, 10, "named");
    std::vector<CInstance*> survivors;
    // The last four are the survivors. Odd numbers go to the inactive list, so both lists lose and
    // keep instances: with one destroyed, 0 dies and 1 to 4 stay, two in each list.
    for (int i = 0; i < destroyedCount + 4; ++i) {
        auto* instance = new CInstance(0.0f, 0.0f, 20000 + i, -1, false);
        bool dies = i < destroyedCount;
        bool inactive = i % 2 == 1;
        if (dies) instance->m_instFlags |= INSTANCE_DESTROYED;
        if (inactive) instance->m_instFlags |= INSTANCE_DEACTIVATED | INSTANCE_IN_INACTIVE_LIST;
        (inactive ? room.inactive : room.active).push_back(instance);
        // All dying instances share the dynamic layer, so their removal empties it, while the
        // named layer keeps just the four survivors.
        Room_AddInstanceToLayer(&room, instance, dies ? layer : named);
        if (!dies) survivors.push_back(instance);
    }
    int32_t layerId = layer->id;
    // The counter runs on across tests, so only its difference says anything.
    int32_t rebuilds = CRoom_CollisionTreeRebuilds();
    CRoom_RemoveMarkedInstances(&room);
    EXPECT_EQ(CRoom_CollisionTreeRebuilds() - rebuilds, destroyedCount > 250 ? 1 : 0);
    EXPECT_EQ(room.active.size() + room.inactive.size(), 4u);
    EXPECT_EQ(named->elementCount, 4);
    EXPECT_EQ(Layer_FindById(&room, layerId), nullptr);  // the emptied dynamic layer went with them
    for (CInstance* s : survivors) EXPECT_NE(room.instanceElementMap.Find(s->m_id), nullptr);
    CRoom_Free(&room);
}

// 250 is the last count without a rebuild and 251 the first with one.
INSTANTIATE_TEST_SUITE_P(Counts, RemoveDestroyed, ::testing::Values(1, 250, 251));

}  // namespace
