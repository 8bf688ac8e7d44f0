// "GC Thread": releases the members of swept objects in batches handed over by the sweep.
// String and array counts change only on the main thread, through the deferred decref list.
#include "Bucket.h"
#include "Code_Array.h"
#include "Code_GC.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Console.h"
#include "MemoryManager.h"
#include "Mutex.h"

#include <atomic>
#include <thread>

// Values whose references the main thread drops, cells for the member-cell pool, and the array
// holders of the previous batch. Touched by the thread only while a batch is pending, by the
// main thread only while none is.
struct GCDeferredList {
    RValue* values;  // copies: the element or cell they came from may be gone by then
    int32_t valueCount;
    int32_t valueCapacity;
    void* cellHead;  // cells link through their first word
    void* cellTail;
    uint32_t cellCount;
    GCArrayThing** holders;
    int32_t holderCount;
    int32_t holderCapacity;
};

namespace {

GCDeferredList s_deferred = {};
CThread* s_thread = nullptr;
// Filled by the main thread through GCThread_AppendSwept and read by the thread in ReleaseBatch.
// GC_ProcessDecRefList resets the count but keeps the capacity, so later sweeps reuse the memory.
QBObjectBase** s_sweepList = nullptr;
int32_t s_sweepCount = 0;
int32_t s_sweepCapacity = 0;
int32_t s_batchSize = 0;
bool s_batchDeletesHolders = true;
// A batch is pending while done is below posted: posted 3 and done 2 means the third batch still
// belongs to the thread.
std::atomic<int32_t> s_batchesPosted{0};
std::atomic<int32_t> s_batchesDone{0};
std::atomic<int32_t> s_workTime{0};

// Called when the count has reached the capacity, which then runs 0, 1, 2, 4, 8. The block may
// move, so no pointer into it may be kept across a call.
template <typename T>
void GrowDoubling(T** items, int32_t* capacity) {
    *capacity = *capacity ? *capacity * 2 : 1;
    MemoryManager_ReallocPtr(reinterpret_cast<void**>(items), sizeof(T) * static_cast<size_t>(*capacity), __FILE__,
                             __LINE__);
}

int64_t ThreadClock() { return GC_Hooks().clock(); }

void ThreadSleep(int64_t microseconds) { GC_Hooks().sleep(microseconds); }

// The acquire loads pair with the release increments: the thread that sees a counter move also
// sees the plain fields and lists written before it.
bool Pending() { return s_batchesDone.load(std::memory_order_acquire) < s_batchesPosted.load(std::memory_order_acquire); }

// The holders of the previous batch: the deferred values pointed into their records.
void DeleteHolders() {
    for (int32_t i = s_deferred.holderCount - 1; i >= 0; --i) {
        GCArrayThing* holder = s_deferred.holders[i];
        if (!holder) {
            g_DebugConsole->Output("NULL array found in free list\n");
            continue;
        }
        if (!holder->m_array) g_DebugConsole->Output("Array in free list is malformed\n");
        delete holder;
    }
    s_deferred.holderCount = 0;
}

// The old holders go first, because releasing this batch's objects can append new ones to the same
// list. The done counter rises last, since from then on the main thread may touch the lists.
void ReleaseBatch() {
    if (s_batchDeletesHolders) DeleteHolders();
    for (int32_t i = 0; i < s_batchSize; ++i) QBObjectBase_ReleaseOnThread(s_sweepList[i], &s_deferred);
    s_batchesDone.fetch_add(1, std::memory_order_release);
}

// Each pass releases at most one batch, then sleeps for part of what is left of a frame. The first
// pass does not sleep, as it has no earlier pass to measure from.
int GC_ThreadMain(CThread* thread) {
    int64_t previous = 0;
    int64_t sleep = 0;
    for (int32_t pass = 0; !thread->QuitRequested(); ++pass) {
        int64_t now = ThreadClock();
        bool pending = Pending();
        int64_t target = 0;
        if (pass > 0) {
            double fps = GC_Hooks().gameSpeedFps();
            if (fps <= 1.0) fps = 1.0;
            // At 60 fps the period is 16666 microseconds. At 1 fps or less it is a full second,
            // but the wait below is capped at 40000.
            auto period = static_cast<int64_t>(1000000.0 / fps);
            int64_t elapsed = pending ? now - previous : period;
            int64_t wait = elapsed < period ? elapsed : period;
            target = now + (wait < 40000 ? wait : 40000);
        }
        if (pending) ReleaseBatch();
        if (pass > 0) {
            int64_t after = ThreadClock();
            // Idle passes keep the last batch's time, which a sweep without a batch sets to 0.
            if (pending) s_workTime.store(static_cast<int32_t>(after - now), std::memory_order_relaxed);
            int64_t remaining = target - after;
            // The sleep drops at once to 70% of the remaining time but grows by only 2% of the gap
            // per pass. With 10000 left, a sleep of 8000 becomes 7000, while one of 5000 becomes
            // 5100.
            if (pass == 1)
                sleep = 0;
            else if (static_cast<double>(sleep) > static_cast<double>(remaining) * 0.7)
                sleep = static_cast<int64_t>(static_cast<double>(remaining) * 0.7);
            else
                sleep += static_cast<int64_t>(static_cast<double>(remaining - sleep) * 0.02);
            // A batch that ran past its target leaves a negative remainder, which must not reach
            // the sleep call.
            if (sleep < 0) sleep = 0;
            ThreadSleep(sleep);
        }
        previous = now;
    }
    return 0;
}

}  // namespace

// ---- What released objects hand over ------------------------------------------------------------

void GCDeferred_AddValue(GCDeferredList* list, const RValue* value) {
    // Without a list the reference is dropped at once, through a copy that leaves the caller's
    // value as it was. With a list the bits are stored and no count changes: the reference passes
    // to the list until GC_ProcessDecRefList drops it.
    if (!list) {
        RValue copy = *value;
        RValue_Free(&copy);
        return;
    }
    if (list->valueCount == list->valueCapacity) GrowDoubling(&list->values, &list->valueCapacity);
    list->values[list->valueCount++] = *value;
}

void GCDeferred_AddCell(GCDeferredList* list, RValue* cell, bool releaseValue) {
    if (!list) {
        if (releaseValue) RValue_Free(cell);
        MemberCell_Recycle(cell);
        return;
    }
    // The value must be saved before the cell is linked, because the link overwrites the cell's
    // first word.
    if (releaseValue) GCDeferred_AddValue(list, cell);
    *reinterpret_cast<void**>(cell) = list->cellHead;
    // Cells are pushed at the head, so the first one added stays the tail. Keeping it lets the
    // whole chain join the pool without a walk.
    if (!list->cellHead) list->cellTail = cell;
    list->cellHead = cell;
    ++list->cellCount;
}

void GCDeferred_AddArrayHolder(GCDeferredList* list, GCArrayThing* holder) {
    if (!list) {
        delete holder;
        return;
    }
    if (list->holderCount == list->holderCapacity) GrowDoubling(&list->holders, &list->holderCapacity);
    list->holders[list->holderCount++] = holder;
}

// ---- The hand-off ---------------------------------------------------------------------------------

bool GCThread_BatchPending() { return Pending(); }

void GCThread_WaitForBatches() {
    while (Pending()) std::this_thread::yield();
}

// Not to be called while a batch is pending: growing may move the array that the thread is
// reading.
void GCThread_AppendSwept(QBObjectBase* object) {
    if (s_sweepCount == s_sweepCapacity) GrowDoubling(&s_sweepList, &s_sweepCapacity);
    s_sweepList[s_sweepCount++] = object;
}

// An empty sweep posts nothing and returns false. Otherwise the size and the flag must be written
// before the counter rises, as the thread may start on the batch at that moment.
bool GCThread_PostBatch(bool deleteHolders) {
    if (s_sweepCount == 0) return false;
    s_batchSize = s_sweepCount;
    s_batchDeletesHolders = deleteHolders;
    s_batchesPosted.fetch_add(1, std::memory_order_release);
    return true;
}

void GCThread_SetWorkTime(int32_t microseconds) { s_workTime.store(microseconds, std::memory_order_relaxed); }
int32_t GCThread_GetWorkTime() { return s_workTime.load(std::memory_order_relaxed); }

void GCThread_DeleteLeftoverHolders() {
    if (!Pending()) DeleteHolders();
}

void GC_StartThread() {
    if (s_thread) return;
    auto* thread = static_cast<CThread*>(MemoryManager_Alloc(sizeof(CThread), __FILE__, __LINE__, true));
    Mutex_Init(&thread->m_quitLock, "TermMutex");
    s_thread = thread;
    // s_thread is already set here, so a failed start has to undo it, or GC_ThreadRunning would
    // report a thread that does not exist.
    if (!Thread_Start(thread, GC_ThreadMain, nullptr, "GC Thread", 1)) {
        Mutex_Delete(&thread->m_quitLock);
        MemoryManager_Free(thread);
        s_thread = nullptr;
    }
}

void GC_StopThread() {
    if (!s_thread) return;
    // The loop tests for quit before it looks for work, so a batch still pending at that point
    // would never be counted as done and later waits would spin forever.
    GCThread_WaitForBatches();
    s_thread->RequestQuit();
    s_thread->WaitForExit();
    Mutex_Delete(&s_thread->m_quitLock);
    MemoryManager_Free(s_thread);
    s_thread = nullptr;
}

GCDeferredList* GC_DeferredList() { return &s_deferred; }

// Values before holders: a deferred value may point into a holder's record.
void GC_FinishSweepInPlace() {
    GC_ProcessDecRefList();
    DeleteHolders();
}

bool GC_ThreadRunning() { return s_thread != nullptr; }

// For the main thread, with no batch pending. It also empties the sweep list; without that the
// next GCThread_PostBatch would hand over the same objects again. The holders stay for
// DeleteHolders.
void GC_ProcessDecRefList() {
    QBObjectBase_MergeThreadPools();
    for (int32_t i = s_deferred.valueCount - 1; i >= 0; --i) {
        RValue* value = &s_deferred.values[i];
        switch (RValue_Kind(value)) {
            case KIND_ARRAY:
                if (g_ArrayCopyOnWrite && value->arr) Array_CountDown(value->arr);
                break;
            case KIND_STRING:
                RValue_ReleaseString(value);
                break;
            default:
                g_DebugConsole->Output("Invalid rval found in decref list\n");
                break;
        }
        RValue_SetUnset(value);
        value->flags = 0;
    }
    // Splices the whole chain in front of the pool: 3 cells added to a pool of 10 make 13. An
    // empty chain has no tail to link from, hence the test.
    if (s_deferred.cellHead) {
        *static_cast<void**>(s_deferred.cellTail) = g_MemberCellRecycle.head;
        g_MemberCellRecycle.head = s_deferred.cellHead;
        g_MemberCellRecycle.count += s_deferred.cellCount;
    }
    s_sweepCount = 0;
    s_deferred.cellHead = s_deferred.cellTail = nullptr;
    s_deferred.cellCount = 0;
    s_deferred.valueCount = 0;
}
