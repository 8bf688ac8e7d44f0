// The threaded sweep: batches released by "GC Thread", reference counts dropped only by the
// main thread through the deferred list, recycled structs merged, and the waits between them.
#include "GCFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// The collector thread's sleep, which a test can hold the thread in.
std::atomic<bool> s_hold{false};
std::atomic<bool> s_sleeping{false};
void HoldingSleep(int64_t) {
    s_sleeping = true;
    while (s_hold.load()) std::this_thread::yield();
    s_sleeping = false;
}

class GCThreadTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        GCClock::Step() = 1;
        s_hold = false;
        GC_SetThreadedSweepWanted(true);
        GC_StartThread();
        ASSERT_TRUE(GC_ThreadRunning());
    }
    void TearDown() override {
        s_hold = false;
        GCTest::TearDown();
    }
    // The collector thread waits in a sleep the test can hold it in.
    const ReplacedNeed<GC_Hooks, &GCHooks::sleep> m_sleep{HoldingSleep};
};

TEST_F(GCThreadTest, AStringHeldByASweptStructIsReleasedByTheMainThread) {
    Val text = Str("kept by the struct only");
    QBObjectBase* object = NewStruct();
    object->AddValue("text", &text.v);
    ASSERT_EQ(text.v.str->refCount, 2);
    GC_Frame(0);
    GCThread_WaitForBatches();
    EXPECT_EQ(text.v.str->refCount, 2);  // the thread only moved it to the list
    GC_ProcessDecRefList();
    EXPECT_EQ(text.v.str->refCount, 1);
}

TEST_F(GCThreadTest, AnArrayOfASweptStructLosesItsCountBeforeItsHolderIsDeleted) {
    Val text = Str("element");
    Val list = Raw(KIND_ARRAY, reinterpret_cast<intptr_t>(Array_New()));
    RValueArray_SetElement(&list.v, &text.v, nullptr, 0);
    QBObjectBase* object = NewStruct();
    object->AddValue("list", &list.v);
    RValueArray* record = list.v.arr;
    list.v.kind = KIND_UNDEFINED;  // our count stays on the record; values here are no roots
    ASSERT_EQ(record->refCount, 2);
    GC_Frame(0);  // the struct and the unreachable holder go in one batch
    GCThread_WaitForBatches();
    EXPECT_EQ(record->refCount, 2);
    GC_ProcessDecRefList();
    EXPECT_EQ(record->refCount, 1);  // the holder is deleted one batch later: still readable
    EXPECT_EQ(text.v.str->refCount, 1);
}

TEST_F(GCThreadTest, RecycledStructsComeBackOnlyWithTheDecrefProcessing) {
    int32_t before = QBObjectBase_PoolCount(OBJECT_KIND_STRUCT);
    for (int i = 0; i < 10; ++i) NewStruct()->AddReal("x", i);
    GC_Frame(0);
    GCThread_WaitForBatches();
    EXPECT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), before);
    GC_ProcessDecRefList();
    EXPECT_GE(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), before + 10);
}

// Every sweep's recycled structs come back with the processing that follows it, the second as
// the first; a processing with nothing swept takes nothing.
TEST_F(GCThreadTest, EachSweepsRecycledStructsComeBackWithTheNextDecrefProcessing) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int32_t before = QBObjectBase_PoolCount(OBJECT_KIND_STRUCT);
        for (int i = 0; i < 6; ++i) NewStruct()->AddReal("x", i);
        const int32_t made = QBObjectBase_PoolCount(OBJECT_KIND_STRUCT);
        GC_Frame(0);
        GCThread_WaitForBatches();
        GC_ProcessDecRefList();
        EXPECT_GE(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), std::max(before, made + 6));
        const int32_t merged = QBObjectBase_PoolCount(OBJECT_KIND_STRUCT);
        GC_ProcessDecRefList();
        EXPECT_EQ(QBObjectBase_PoolCount(OBJECT_KIND_STRUCT), merged);
    }
}

TEST_F(GCThreadTest, ASweepThatFreesNothingPostsNoBatch) {
    Keep("kept", NewStruct());
    GC_Frame(0);
    GCThread_WaitForBatches();
    GC_ProcessDecRefList();
    GC_Frame(0);
    EXPECT_FALSE(GCThread_BatchPending());
    EXPECT_EQ(GC_GetStats().threadWorkTime, 0);
}

TEST_F(GCThreadTest, MarkingWaitsForThePreviousBatch) {
    for (int i = 0; i < 50; ++i) NewStruct();
    // Hold the thread in its sleep so that the batch stays pending.
    s_hold = true;
    while (!s_sleeping.load()) std::this_thread::yield();
    GC_Frame(0);
    ASSERT_TRUE(GCThread_BatchPending());
    GC_SetBudget(1000000);
    GC_Frame(-1);
    EXPECT_TRUE(GC_IsInProgress());
    GC_Frame(-1);
    EXPECT_TRUE(GC_IsInProgress());  // as many steps as needed
    s_hold = false;
    GCThread_WaitForBatches();
    GC_Frame(-1);
    EXPECT_FALSE(GC_IsInProgress());
    EXPECT_TRUE(GC_GetStats().stepDone);
}

TEST_F(GCThreadTest, CollectNowWaitsForTheThreadAndAppliesTheDecrefs) {
    Val text = Str("held");
    for (int i = 0; i < 20; ++i) NewStruct()->AddValue("t", &text.v);
    ASSERT_EQ(text.v.str->refCount, 21);
    GC_CollectNow();
    EXPECT_FALSE(GCThread_BatchPending());
    EXPECT_EQ(text.v.str->refCount, 1);
}

// The sweep's batches of one collection keep the array holders until the last one.
TEST_F(GCThreadTest, AnArrayHolderSweptBatchesBeforeItsLastReferenceIsDroppedSafely) {
    SweepArrayAcrossSlices();
}

TEST_F(GCThreadTest, CorruptEntriesOfTheDeferredListAreReported) {
    GCDeferredList* list = GC_DeferredList();
    Val number = Num(3);
    GCDeferred_AddValue(list, &number.v);
    auto* malformed = new GCArrayThing();
    GCRegistry_Release(malformed);
    MemoryManager_Free(malformed->m_array);
    malformed->m_array = nullptr;
    GCDeferred_AddArrayHolder(list, nullptr);
    GCDeferred_AddArrayHolder(list, malformed);
    GC_ProcessDecRefList();
    GCThread_DeleteLeftoverHolders();
    std::string text = ConsoleText();
    EXPECT_NE(text.find("Invalid rval found in decref list\n"), std::string::npos);
    EXPECT_NE(text.find("NULL array found in free list\n"), std::string::npos);
    EXPECT_NE(text.find("Array in free list is malformed\n"), std::string::npos);
}

}  // namespace
