// Live instances are roots of the collector; a released one is swept like any other object.
#include "GCFixture.h"
#include "Object_Class.h"

namespace {

class InstanceCollection : public GCTest {
protected:
    void SetUp() override {
        Instance_ForgetPrototype();  // one an earlier test made, before this collector set-up
        GCTest::SetUp();
        Instance_Services() = InstanceServices{};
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

}  // namespace
