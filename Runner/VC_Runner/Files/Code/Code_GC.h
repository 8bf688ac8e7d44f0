// The garbage collector: the object registry, generations with remembered sets, the write
// barrier and owner stack, incremental marking and sweeping within a frame budget, and the
// collector thread that releases swept objects with the deferred decref list.
#pragma once

#include "Needs.h"

#include "Code_Object.h"
#include "Hash.h"

#include <cstdint>

struct GCArrayThing;
struct GCObjectContainer;
struct RValue;

constexpr int32_t GC_GENERATION_COUNT = 5;

// Records that holder now refers to target; nothing when either is null.
void GC_WriteBarrierSlow(QBObjectBase* holder, QBObjectBase* target);
// Nonzero while marking runs (GC_MARKING) or a promotion is under way (GC_PROMOTING).
constexpr int32_t GC_MARKING = 1;
constexpr int32_t GC_PROMOTING = 2;
extern int32_t g_GCInProgress;
inline void GC_WriteBarrier(QBObjectBase* holder, QBObjectBase* target) {
    if (!holder || !target) return;
    // Stores into objects no older than their target need nothing unless marking runs or a
    // promotion has moved only part of the objects up.
    if (!g_GCInProgress && holder->m_generation <= target->m_generation) return;
    GC_WriteBarrierSlow(holder, target);
}

// After marking, a sweep may go on over later steps. Until it reaches them, the unmarked objects
// of the collected range are garbage that nothing may reach again: weak references read them as
// gone.
extern int32_t g_GCSweepPending;
bool GC_IsCondemnedSlow(const QBObjectBase* object);
inline bool GC_IsCondemned(const QBObjectBase* object) { return g_GCSweepPending && GC_IsCondemnedSlow(object); }

// The object compiled code is storing into, or null.
QBObjectBase* GC_GetOwnerStackTop();
void GC_PushOwnerStack(QBObjectBase* object);
// Pop n entries (one), never below empty; the entries left.
int32_t GC_PopOwnerStack(int32_t n);
int32_t GC_PopOwnerStackOne();

// The registry slot given to the object.
int32_t GCRegistry_Add(QBObjectBase* object);
// Gives the object's registry slot back; nothing when it has none.
void GCRegistry_Release(QBObjectBase* object);
// Widens the slot range of a generation to include a registry slot.
void GCGeneration_Include(int32_t generation, int32_t slot);
// Sets flag 0x20 and enters the object in the generation's remembered set.
void GCGeneration_Remember(int32_t generation, QBObjectBase* object);
int32_t GC_GetNewObjectGeneration();
void GC_SetNewObjectGeneration(int32_t generation);
// The number of the current (or last) collection: the mark stamp and creation stamp of objects.
uint32_t GC_GetCollectionNumber();
// The object's generation; while a promotion is under way, the one it has once it is moved up.
int32_t GC_GenerationOf(const QBObjectBase* object);
// Removes the object from the remembered sets of generations 0 to its own.
void GC_ForgetRemembered(QBObjectBase* object);

// Makes a long-lived root: what make returns is made in the oldest generation and remembered
// there, so every collection marks from it, with or without the roots container, until it is
// forgotten; what it refers to is kept through the write barrier.
template <typename Make>
auto GC_MakeOldestRoot(Make make) {
    const int32_t oldest = GC_GENERATION_COUNT - 1;
    int32_t saved = GC_GetNewObjectGeneration();
    GC_SetNewObjectGeneration(oldest);
    auto* object = make();
    GC_SetNewObjectGeneration(saved);
    GCGeneration_Remember(oldest, object);
    return object;
}

// Marking. GC_MarkBegin is the collector's side of an object's Mark: false when the object
// lies outside this collection (not a root and older than the collected generations) or this
// collection marked it already; otherwise it takes the root flag, stamps the object with the
// collection number and counts it marked.
bool GC_MarkBegin(QBObjectBase* object);
void GC_QueueMark(QBObjectBase* object, bool root);
// Queues the holder of an array value, or the object of an object or accessor value. Most
// values marked are numbers and strings: the kind is tested here, without a call.
void RValue_GCMarkReference(const RValue* value);
inline void RValue_GCMark(const RValue* value) {
    const uint32_t kind = value->kind & KIND_MASK;
    if (kind == KIND_ARRAY || kind == KIND_OBJECT || kind == KIND_ACCESSOR) RValue_GCMarkReference(value);
}
// Asks for the lines of an object's header that marking reads, so that the misses of the
// objects about to be marked overlap instead of each waiting for the last.
inline void GC_PrefetchHeader(const QBObjectBase* object) {
    const char* bytes = reinterpret_cast<const char*>(object);
    for (size_t at = 0; at < sizeof(QBObjectBase); at += 64) __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + sizeof(QBObjectBase) - 1);
}

// The root container; null until the collector is set up.
extern GCObjectContainer* g_GCRoots;
void GCRoots_Add(QBObjectBase* object);
void GCRoots_Remove(QBObjectBase* object);

// ---- The collector's steps and settings -------------------------------------------------------

// Numbers the generation records; objects made from now on start in generation 4.
void GC_InitGenerations();
// Makes g_GCRoots, stores it in the global object as "@@ObjectContainer@@" and remembers the
// global object in generation 4.
void GC_SetupRoots(QBObjectBase* globalObject);
// One collector step: n = -1 lets the collector choose, n >= 0 collects generations 0 to n at once.
void GC_Frame(int32_t n);
void GC_CollectNow();
// Starts the collector afresh: no object made before is remembered or a root any more, so the
// next collection frees whatever was kept only that way.
void GC_Reset();
// The collector's life: each GC_Reset starts a new one. A long-lived root an area keeps is that
// life's only; a later life finds it freed or about to be.
uint32_t GC_GetLife();
void GC_Shutdown();

void GC_SetEnabled(bool enabled);
bool GC_IsEnabled();
// gc_collect: the next step collects generations 0 to 3 without a budget.
void GC_RequestCollection();
void GC_SetBudget(int64_t microseconds);  // negative becomes 0
int64_t GC_GetBudget();
// The debug_event switches "MultithreadGCOn" and "MultithreadGCOff"; applies from the next sweep.
void GC_SetThreadedSweepWanted(bool wanted);

struct GCStats {
    bool stepDone;  // the last step completed a collection
    int32_t marked;  // of the last collected generation's record
    int32_t freed;
    int64_t time;
    int32_t threadWorkTime;  // the collector thread's latest pass
    int32_t frame;
    int32_t generationCollected;
    int32_t objectsInGeneration[GC_GENERATION_COUNT];
};
GCStats GC_GetStats();

// What the collector reads of a generation record and the registry (for tools and tests).
struct GCGenerationInfo {
    int32_t slotMin, slotMax;
    int32_t lastFrame;
    int32_t marked, freed;
    uint32_t rememberedCount;
};
GCGenerationInfo GC_GetGenerationInfo(int32_t generation);
bool GC_IsRemembered(int32_t generation, QBObjectBase* object);
// A collection is marking or its sweep is pending.
bool GC_IsInProgress();
int32_t GC_GetPlannedGeneration();
// The next collection started collects generations 0 to generation (0..4); nothing while one
// is in progress.
void GC_PlanGeneration(int32_t generation);
int32_t GC_GetRegistryCapacity();
int32_t GC_GetLiveCount();
QBObjectBase* GC_GetRegistryEntry(int32_t slot);

// ---- Services of later subsystems ---------------------------------------------------------------

// The clocks the collector paces itself by, filled by the wiring.
#define GC_HOOKS(NEED, OBSERVER)                                                                 \
    NEED(int64_t, clock, ())                  /* the engine clock in microseconds */             \
    NEED(double, gameSpeedFps, ())            /* frames per second of the game-speed clock */    \
    NEED(void, sleep, (int64_t microseconds)) /* the collector thread's wait between passes */
struct GCHooks {
    GC_HOOKS(TOLVANE_NEED_MEMBER, TOLVANE_NEED_MEMBER)
};
GCHooks& GC_Hooks();

// ---- Collector thread and deferred release -------------------------------------------------------

// What a released object hands to the collector thread instead of releasing it at once.
// A null list releases at once.
struct GCDeferredList;
// The value's reference moves to the list and is dropped by the main thread later.
void GCDeferred_AddValue(GCDeferredList* list, const RValue* value);
// The cell goes back to the member-cell pool; with releaseValue its value is dropped later.
void GCDeferred_AddCell(GCDeferredList* list, RValue* cell, bool releaseValue);
// The holder is deleted by the collector thread one batch later.
void GCDeferred_AddArrayHolder(GCDeferredList* list, GCArrayThing* holder);

// Starts "GC Thread" once.
void GC_StartThread();
// Waits for any posted batch, then ends the thread (process exit and tests).
void GC_StopThread();
bool GC_ThreadRunning();
// Main thread, no batch pending: merges the recycled structs and drops the deferred references.
void GC_ProcessDecRefList();
// After a sweep done on the main thread: drops the deferred references, then deletes the holders.
void GC_FinishSweepInPlace();

// The hand-off between the sweep and the thread.
bool GCThread_BatchPending();
void GCThread_WaitForBatches();
// The sweep appends what it unlinked; posting hands the list over (false when it is empty).
void GCThread_AppendSwept(QBObjectBase* object);
// deleteHolders: the thread first deletes the array holders of the batches before (true for a
// sweep's first batch; later ones of the same sweep keep them, their records still referred to).
bool GCThread_PostBatch(bool deleteHolders);
void GCThread_SetWorkTime(int32_t microseconds);
int32_t GCThread_GetWorkTime();
// The list the thread fills (main thread, no batch pending).
GCDeferredList* GC_DeferredList();
// Deletes the holders left from the last batch (no batch pending, decrefs processed).
void GCThread_DeleteLeftoverHolders();
