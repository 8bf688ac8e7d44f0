// The asynchronous request list: posted maps keep their order behind every earlier record,
// each becomes one event with async_load naming its map, and the maps and buffers an event
// carried are gone afterwards.
#include "Code_String.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "Networking_Async.h"
#include "Networking_Main.h"
#include "ReplacedNeed.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// One event as the observer saw it. The tag is read out during the event because the map is freed
// right after it.
struct Seen {
    int32_t number;
    int32_t map;
    double tag;
};
std::vector<Seen> s_seen;
std::vector<int32_t> s_freedBuffers;

// Gives -1 for a missing map and for a map without a "tag" entry. The lock is held to the end
// because the node points into the map and is read last.
double TagOf(int32_t map) {
    DsLockScope lock;
    CDS_Map* m = DS_Map_GetByIndex(map);
    if (!m) return -1;
    RValue key{};  // the setter frees what it held first
    RValue_SetString(&key, "tag");
    MapNode* node = m->Find(&key);
    RValue_Free(&key);
    return node ? node->value.real : -1;
}

class AsyncTest : public testing::Test {
protected:
    // Both lists are globals that outlive a test, so they are emptied before the observers can add
    // to them.
    void SetUp() override {
        s_seen.clear();
        s_freedBuffers.clear();
        m_runEvent.Replace([](int32_t number) {
            s_seen.push_back({number, Async_CurrentMap(), TagOf(Async_CurrentMap())});
        });
        m_freeBuffer.Replace([](int32_t buffer) { s_freedBuffers.push_back(buffer); });
    }
    // Requests go before the maps, since a record left in the list can still name one.
    void TearDown() override {
        Async_FreeAll();
        DS_FreeAll();
    }
    // Posting hands the map over: dispatch frees it after the event, so a test need not.
    static int32_t Tagged(double tag) { return DS_Map_CreateFromPairs(1, "tag", tag, static_cast<const char*>(nullptr)); }
    NeedObserver<Async_Services, &AsyncServices::runEvent> m_runEvent;
    NeedObserver<Async_Services, &AsyncServices::freeBuffer> m_freeBuffer;
};

// Builds the event of a hand-made record: number 62 with no map, so the observer records map -1
// and tag -1.
int32_t BuildNothing(HTTP_REQ_CONTEXT*, void*, int32_t* map) {
    *map = -1;
    return 62;
}

}  // namespace

TEST_F(AsyncTest, PostedMapsArriveInPostingOrderEvenBehindRecordsPushedAtTheHead) {
    int32_t a = Tagged(1), b = Tagged(2);
    HTTP_REQ_CONTEXT* first = Async_PostMapEvent(a, 72);
    // A pending request pushed in front of the list meanwhile, as an HTTP start does.
    auto* pending = new HTTP_REQ_CONTEXT("http://x", 8, BuildNothing, nullptr, nullptr, false);
    HTTP_REQ_CONTEXT* second = Async_PostMapEvent(b, 70);
    // Creating the pending record used up the id between the two posts. The constructor also links
    // it into the list, which is why one record is still counted after the dispatch.
    EXPECT_EQ(second->id, first->id + 2);
    EXPECT_EQ(pending->status, ASYNC_PENDING);
    // The result buffer was asked for with 8 bytes, so index 7 is its last; it starts out filled
    // with 0xFF.
    EXPECT_EQ(pending->result[7], 0xFF);
    EXPECT_EQ(pending->contentLength, -1);
    EXPECT_GE(pending->map, 0);

    Async_DispatchRequests();
    ASSERT_EQ(s_seen.size(), 2u);
    EXPECT_EQ(s_seen[0].number, 72);
    EXPECT_EQ(s_seen[0].tag, 1);
    EXPECT_EQ(s_seen[1].number, 70);
    EXPECT_EQ(s_seen[1].tag, 2);
    EXPECT_EQ(Async_CurrentMap(), -1);
    // The maps are freed after their events; the pending record stays.
    EXPECT_EQ(DS_Map_GetByIndex(a), nullptr);
    EXPECT_EQ(DS_Map_GetByIndex(b), nullptr);
    EXPECT_EQ(Async_CountRequests(), 1);
    EXPECT_TRUE(s_freedBuffers.empty());

    // Completing the record lets the next pass call BuildNothing, deliver its 62 and drop the
    // record.
    Async_SetStatus(pending, ASYNC_COMPLETE);
    Async_DispatchRequests();
    ASSERT_EQ(s_seen.size(), 3u);
    EXPECT_EQ(s_seen[2].number, 62);
    EXPECT_EQ(Async_CountRequests(), 0);
}

TEST_F(AsyncTest, NumbersScriptsNeverSeeOnlyFreeTheirMaps) {
    const int32_t hidden[] = {65, 90, 59, 76, 79, 81};
    std::vector<int32_t> maps;
    for (int32_t n : hidden) {
        maps.push_back(Tagged(n));
        Async_PostMapEvent(maps.back(), n);
    }
    Async_DispatchRequests();
    EXPECT_TRUE(s_seen.empty());
    for (int32_t m : maps) EXPECT_EQ(DS_Map_GetByIndex(m), nullptr) << m;
    EXPECT_EQ(Async_CountRequests(), 0);
}

TEST_F(AsyncTest, APostedBufferIsDeletedAfterItsEventAndMinusOneTouchesNone) {
    // The 4 need not be a real buffer, as the replaced freeBuffer only notes the number.
    Async_PostMapEventWithBuffer(Tagged(1), 4, 72);
    Async_PostMapEventWithBuffer(Tagged(2), -1, 72);
    Async_DispatchRequests();
    EXPECT_EQ(s_seen.size(), 2u);
    EXPECT_EQ(s_freedBuffers, std::vector<int32_t>{4});
}

TEST_F(AsyncTest, AnEventMayPostTheNextOneWhichArrivesInTheSamePass) {
    const NeedObserver<Async_Services, &AsyncServices::runEvent> runEventObserver{[](int32_t number) {
        s_seen.push_back({number, Async_CurrentMap(), TagOf(Async_CurrentMap())});
        // Only the first event posts. Without the size check each event would post another, and a
        // pass that also delivers new records would not end.
        if (s_seen.size() == 1) Async_PostMapEvent(DS_Map_CreateFromPairs(1, "tag", 9.0, static_cast<const char*>(nullptr)), 63);
    }};
    Async_PostMapEvent(Tagged(1), 62);
    Async_DispatchRequests();
    ASSERT_EQ(s_seen.size(), 2u);
    EXPECT_EQ(s_seen[1].tag, 9);
}

TEST_F(AsyncTest, ThreadsPostWhileTheMainThreadDispatches) {
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The tag holds thread and position: thread 2 at i = 4 posts 2004, and 2004 / 1000
            // gives back 2. This works while kEach stays at or below 1000.
            for (int i = 0; i < kEach; ++i) Async_PostMapEvent(Tagged(t * 1000 + i), 62);
        });
    size_t delivered = 0;
    // Events run inside the dispatch on this thread, so s_seen needs no lock. The loop ends once
    // all 800 have arrived.
    while (delivered < size_t(kThreads * kEach)) {
        Async_DispatchRequests();
        delivered = s_seen.size();
        if (delivered < size_t(kThreads * kEach)) std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // Each thread's maps arrive in its own posting order.
    std::vector<double> last(kThreads, -1);
    // Starting from -1 lets thread 0's first tag, 0, pass; the strict comparison also catches a
    // map delivered twice.
    for (const Seen& s : s_seen) {
        int t = int(s.tag) / 1000;
        EXPECT_GT(s.tag, last[t]);
        last[t] = s.tag;
    }
}

TEST_F(AsyncTest, PollCallbacksRunOncePerPassUntilTheRecordCompletes) {
    // Static so that the lambda can reach it without a capture, and reset because it would keep
    // its count if the test ran again in the same process.
    static int polls;
    polls = 0;
    auto* r = new HTTP_REQ_CONTEXT(nullptr, 0, BuildNothing, nullptr, nullptr, false);
    r->pollCallback = [](HTTP_REQ_CONTEXT* self) {
        if (++polls == 3) self->status = ASYNC_COMPLETE;
    };
    Async_DispatchRequests();
    Async_DispatchRequests();
    EXPECT_TRUE(s_seen.empty());
    // The third poll completes the record, and its event arrives in this same pass.
    Async_DispatchRequests();
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(s_seen.size(), 1u);
}
