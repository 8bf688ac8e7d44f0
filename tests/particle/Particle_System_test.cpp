// Tables and ids of types, systems and emitters; systems on layers and across rooms.
#include "ParticleTestSupport.h"
#include "ReplacedNeed.h"

#include <cstring>

namespace {

// Checks the bookkeeping behind plain integer ids: which slot a new type, system or emitter gets,
// when a slot becomes free, and what calls do with ids that name nothing. The later tests follow a
// system's place in a room, where its layer can change through a queued depth change, a room
// change or a clear. The fixture supplies the current room, and a test that switches rooms has to
// put it back.
TEST_F(ParticleTest, SystemIdsTakeTheFirstEmptySlotAndTheTableGrowsByOne) {
    EXPECT_EQ(ParticleSystem_CreateOnLayer(-1, false), 0);
    EXPECT_EQ(ParticleSystem_CreateOnLayer(-1, false), 1);
    EXPECT_EQ(ParticleSystem_CreateOnLayer(-1, false), 2);
    ParticleSystem_Destroy(1);
    EXPECT_FALSE(ParticleSystem_Exists(1));
    // Slot 1 is the first empty one, so it is used again instead of a new slot 3, and the count
    // stays at 3.
    EXPECT_EQ(ParticleSystem_CreateOnLayer(-1, false), 1);
    EXPECT_EQ(ParticleSystem_Count(), 3);
    // Types share the rule.
    EXPECT_EQ(ParticleType_Create(), 0);
    EXPECT_EQ(ParticleType_Create(), 1);
    ParticleType_Destroy(0);
    EXPECT_EQ(ParticleType_Create(), 0);
    EXPECT_EQ(ParticleType_Count(), 2);
}

TEST_F(ParticleTest, ADestroyedEmitterDrainsBeforeItsSlotIsReused) {
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t type = FixedType(3);
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
    EXPECT_EQ(ParticleEmitter_Create(ps), 1);
    // Two particles with a life of 3 go into emitter 0, so it needs three updates to become empty.
    Particles_Create(ps, 0, 0, 0, type, 2, false, 0);
    ParticleEmitter_Destroy(ps, 0);
    EXPECT_FALSE(ParticleEmitter_Exists(ps, 0));
    // The draining emitter no longer counts as in use, although its slot is still occupied.
    EXPECT_EQ(ParticleEmitter_InUseCount(), 1);
    EXPECT_EQ(ParticleEmitter_Create(ps), 2);  // slot 0 is still draining
    ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 0), 2) << "a draining emitter's particles keep living";
    ParticleSystem_Update(ps);
    ParticleSystem_Update(ps);
    EXPECT_EQ(Count(ps, 0), 0);
    // Slot 0 is empty now and comes before any new one, so the next id is 0 and not 3.
    EXPECT_EQ(ParticleEmitter_Create(ps), 0);
}

TEST_F(ParticleTest, ClearingATypeKeepsAdditiveBlending) {
    const int32_t t = ParticleType_Create();
    CParticleType* type = ParticleType_Get(t);
    type->additive = true;
    type->life_min = 7;
    type->shape = 5;
    ParticleType_Clear(t);
    // The type is reset in place, so the pointer taken before the clear still shows it. The life
    // and the shape return to their defaults while the additive flag stays.
    EXPECT_TRUE(type->additive);
    EXPECT_EQ(type->life_min, 100);
    EXPECT_EQ(type->shape, 0);
}

TEST_F(ParticleTest, StaleIdsAreIgnored) {
    // Nothing has been created yet, so 0 is as stale as -1, below the table, and 7, beyond it.
    for (int32_t id : {-1, 0, 7}) {
        ParticleSystem_Destroy(id);
        ParticleSystem_Update(id);
        ParticleSystem_Draw(id, 0xFFFFFF, 1);
        ParticleEmitter_Destroy(id, 0);
        EXPECT_EQ(ParticleEmitter_Create(id), -1);
        EXPECT_FALSE(ParticleEmitter_Exists(id, id));
        ParticleType_Destroy(id);
        ParticleType_Clear(id);
    }
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    // The system is real here, but emitters 4, -2 and 9 are not, and type 0 does not exist either.
    // The particle count must stay at 0.
    ParticleEmitter_SetDelay(ps, 4, 1, 2, 1);
    ParticleEmitter_Burst(ps, -2, 0, 1);
    Particles_Create(ps, 9, 0, 0, 0, 1, false, 0);
    EXPECT_EQ(ParticleSystem_ParticleCount(ps), 0);
}

TEST_F(ParticleTest, ADepthChangeMovesTheSystemOnlyWhenTheQueueRuns) {
    // The observer below captures nothing, so it can reach the queue only because it is static.
    // Static data outlives a run of the test, hence the clear.
    static std::vector<int32_t> queue;
    queue.clear();
    const NeedObserver<Particle_Services, &ParticleServices::queueDepthChange> queueDepthChangeObserver{[](int32_t id) {
        // An id that is already waiting is not added again, which is why two depth changes leave
        // one entry. That entry carries no depth: the later move uses the value set last, 20.
        if (std::find(queue.begin(), queue.end(), id) == queue.end()) queue.push_back(id);
    }};
    const int32_t ps = ParticleSystem_CreateOnLayer(-1, false);
    const int32_t before = ParticleSystem_GetLayer(ps);
    ParticleSystem_SetDepth(ps, 10);
    ParticleSystem_SetDepth(ps, 20);
    EXPECT_EQ(ParticleSystem_GetLayer(ps), before);
    ASSERT_EQ(queue.size(), 1u);
    ParticleSystem_ReplaceForDepth(queue[0]);
    const CLayer* layer = Layer_FindById(&room, ParticleSystem_GetLayer(ps));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, 20);
}

TEST_F(ParticleTest, PersistentSystemsSurviveARoomChangeAndOthersAreDestroyed) {
    CLayer* named = Layer_Create(&room, 300, "Effects");
    const int32_t keep = ParticleSystem_CreateOnLayer(named->id, true);
    const int32_t dynamicKeep = ParticleSystem_CreateOnLayer(-1, true);
    const int32_t gone = ParticleSystem_CreateOnLayer(named->id, false);
    const int32_t type = FixedType(100);
    ParticleSystem_CreateParticles(keep, 5, 5, type, 3, false, 0);
    // The system took its depth from the named layer. The same 300 must turn up on the layer it
    // gets in the next room.
    ASSERT_EQ(ParticleSystem_Get(keep)->depth, 300);

    // The order is fixed: the end step runs while the old room is current, and the new room is
    // made current before the start step places the kept systems in it.
    Particle_RoomEnd();
    EXPECT_FALSE(ParticleSystem_Exists(gone));
    CRoom next;
    g_RunRoom.current = &next;
    Particle_RoomStart();

    ASSERT_TRUE(ParticleSystem_Exists(keep));
    EXPECT_EQ(ParticleSystem_ParticleCount(keep), 3);
    // The new room starts without layers of its own, so a layer with the old name and depth must
    // have been made for the system.
    const CLayer* layer = Layer_FindById(&next, ParticleSystem_GetLayer(keep));
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->name, "Effects");
    EXPECT_EQ(layer->depth, 300);
    const CLayer* dyn = Layer_FindById(&next, ParticleSystem_GetLayer(dynamicKeep));
    ASSERT_NE(dyn, nullptr);
    // This system was created with layer -1, so it gets a dynamic layer again instead of a named
    // one.
    EXPECT_TRUE(dyn->dynamic);
    // The id of the destroyed system is free again.
    EXPECT_EQ(ParticleSystem_CreateOnLayer(-1, false), gone);
    // The next room is a local of this test. Systems and layers attached to it go before it leaves
    // scope, and the fixture's room becomes current again for TearDown.
    Particle_FreeAll();
    Room_FreeLayers(&next, false);
    g_RunRoom.current = &room;
}

TEST_F(ParticleTest, ClearingASystemMovesItToDepthZero) {
    CLayer* deep = Layer_Create(&room, 40, "Deep");
    const int32_t ps = ParticleSystem_CreateOnLayer(deep->id, false);
    ParticleEmitter_Create(ps);
    ParticleSystem_Clear(ps, true);
    EXPECT_TRUE(ParticleSystem_Get(ps)->emitters.empty());
    const CLayer* layer = Layer_FindById(&room, ParticleSystem_GetLayer(ps));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, 0);
    // The first clear moved the system from depth 40 to 0. The second finds it there already and
    // must keep the same layer element instead of making a new one.
    const int32_t element = ParticleSystem_Get(ps)->element;
    ParticleSystem_Clear(ps, true);
    EXPECT_EQ(ParticleSystem_Get(ps)->element, element) << "at depth 0 the element stays";
}

}  // namespace
