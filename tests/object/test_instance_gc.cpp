// Live instances are roots of the collector; a released one is swept like any other object.
#include "GCFixture.h"
#include "Object_Class.h"
#include "InstanceStandIns.h"

namespace {

class InstanceCollection : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        StandIn_InstanceServices();
    }
    void TearDown() override {
        Instance_ClearIdTable();
        Instance_ForgetPrototype();
        GCTest::TearDown();
    }
};

TEST_F(InstanceCollection, LiveInstancesSurviveCollectionsAndAReleasedOneIsFreed) {
    CInstance* live = Instance_Create(0, 0, 0);
    CInstance* released = Instance_Create(0, 0, 0);
    QBObjectBase* held = NewStruct();
    live->AddObject("held", held);
    CWeakRef* watchLive = Watch(live);
    CWeakRef* watchHeld = Watch(held);
    CWeakRef* watchReleased = Watch(released);
    int32_t releasedId = released->m_id;

    Instance_Release(released);
    for (int i = 0; i < 4; ++i) GC_Frame(4);
    GC_CollectNow();

    EXPECT_FALSE(Freed(watchLive));
    EXPECT_FALSE(Freed(watchHeld));
    EXPECT_TRUE(Freed(watchReleased));
    EXPECT_EQ(Instance_Find(live->m_id), live);
    EXPECT_EQ(Instance_Find(releasedId), nullptr);

    Instance_Release(live);
    GC_CollectNow();
    EXPECT_TRUE(Freed(watchLive));
    EXPECT_TRUE(Freed(watchHeld));
}

// A case that leaves the prototype behind: the collector's new start drops it as a root (the
// next collection of its slots frees it), so the next instance makes a prototype of the new life
// rather than taking the old one.
TEST_F(InstanceCollection, AfterTheCollectorStartsAgainInstancesGetANewPrototype) {
    CInstance* first = Instance_Create(0, 0, 0);
    const QBObjectBase* old = first->m_prototype;
    Instance_Release(first);
    GCTest::TearDown();  // without forgetting the prototype, as a fixture of instances may end
    GCTest::SetUp();
    CInstance* next = Instance_Create(0, 0, 0);
    ASSERT_NE(next->m_prototype, nullptr);
    EXPECT_NE(next->m_prototype, old);
    EXPECT_STREQ(next->m_prototype->m_className, "[[Instance]]");
    CWeakRef* watchNew = Watch(next->m_prototype);
    Instance_Release(next);
    GC_CollectNow();
    EXPECT_FALSE(Freed(watchNew));  // a root of this life until forgotten
}

}  // namespace
