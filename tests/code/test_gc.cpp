// The collector on the main thread: reachability, the write barrier and remembered sets,
// generations and promotion, incremental marking within the budget, the sweep over later steps,
// planning, dispose methods, compaction and the sweep's diagnostics.
#include "GCFixture.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST_F(GCTest, OnlyWhatTheRootsReachSurvives) {
    QBObjectBase* kept = NewStruct();
    Keep("kept", kept);
    QBObjectBase* member = NewStruct();
    kept->AddObject("member", member);
    QBObjectBase* prototype = NewStruct();
    member->SetPrototype(prototype);
    QBObjectBase* element = NewStruct();
    {
        Val list = ArrayValue(Array_New());  // values outside objects are no roots: ours goes here
        Val elementValue = Obj(element);
        RValueArray_SetElement(&list.v, &elementValue.v, nullptr, 0);
        kept->AddValue("list", &list.v);
    }
    QBObjectBase* rooted = NewStruct();
    GCRoots_Add(rooted);
    auto* method = new CScriptRef();
    QBObjectBase* bound = NewStruct();
    RValue_InitObject(&method->m_boundSelf, bound);
    kept->AddObject("method", method);
    QBObjectBase* cycleA = NewStruct();
    QBObjectBase* cycleB = NewStruct();
    cycleA->AddObject("b", cycleB);
    cycleB->AddObject("a", cycleA);

    std::vector<CWeakRef*> live = {Watch(kept), Watch(member), Watch(prototype), Watch(element),
                                   Watch(rooted), Watch(method), Watch(bound)};
    std::vector<CWeakRef*> dead = {Watch(cycleA), Watch(cycleB)};
    GC_Frame(4);
    for (CWeakRef* w : live) EXPECT_FALSE(Freed(w));
    for (CWeakRef* w : dead) EXPECT_TRUE(Freed(w));

    GCRoots_Remove(rooted);
    Drop("kept");
    GC_Frame(4);
    for (CWeakRef* w : live) EXPECT_TRUE(Freed(w));
}

// Arrays made before the struct and the outer array that refer to them are swept first; dropping
// the later references must not touch their freed records (checked under the sanitizers).
TEST_F(GCTest, ArraysSweptBeforeTheirHoldersInOnePassAreDroppedSafely) {
    GC_SetThreadedSweepWanted(false);
    std::vector<CWeakRef*> watched;
    {
        Val inner = ArrayValue(Array_New());
        Val outer = ArrayValue(Array_New());
        RValueArray_SetElement(&outer.v, &inner.v, nullptr, 0);
        QBObjectBase* holder = NewStruct();
        holder->AddValue("outer", &outer.v);
        holder->AddValue("inner", &inner.v);
        Keep("holder", holder);
        watched = {Watch(inner.v.arr->holder), Watch(outer.v.arr->holder), Watch(holder)};
    }
    GC_Frame(4);
    for (CWeakRef* w : watched) EXPECT_FALSE(Freed(w));
    Drop("holder");
    GC_Frame(4);
    GC_Frame(4);
    for (CWeakRef* w : watched) EXPECT_TRUE(Freed(w));
}

TEST_F(GCTest, AWeakReferenceLivesAsLongAsItsTargetAndThenReadsUndefined) {
    QBObjectBase* target = NewStruct();
    Keep("target", target);
    auto* weak = new CWeakRef();
    weak->SetTarget(target);
    target->AddWeakRef(weak);  // reachable only through the target's weak list
    CWeakRef* watchWeak = Watch(weak);
    GC_Frame(4);
    ASSERT_FALSE(Freed(watchWeak));
    Keep("weak", weak);
    Drop("target");
    GC_Frame(4);
    EXPECT_EQ(weak->m_target, nullptr);
    Val out;
    RValue_GetIndexed(&out.v, QBObjectBase_FindMemberByName(weak, "ref"), weak, ARRAY_INDEX_NONE, false, false);
    EXPECT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_UNDEFINED));
}

TEST_F(GCTest, TheBarrierRemembersYoungTargetsOfOlderHolders) {
    QBObjectBase* young = NewStruct();
    Keep("young", young);  // the global object is of generation 4
    EXPECT_TRUE(young->m_flags & OBJECT_FLAG_REMEMBERED);
    EXPECT_TRUE(GC_IsRemembered(0, young));
    for (int32_t k = 1; k <= 3; ++k) EXPECT_TRUE(GC_IsRemembered(k, m_global)) << k;

    QBObjectBase* a = NewStruct();
    QBObjectBase* b = NewStruct();
    a->AddObject("b", b);  // same generation: nothing to remember
    EXPECT_FALSE(b->m_flags & OBJECT_FLAG_REMEMBERED);
    GC_WriteBarrier(nullptr, b);
    GC_WriteBarrier(a, nullptr);

    GC_Frame(2);  // generation 0 moves up, its set with it
    EXPECT_EQ(young->m_generation, 1);
    EXPECT_TRUE(GC_IsRemembered(1, young));
    EXPECT_FALSE(GC_IsRemembered(0, young));
}

TEST_F(GCTest, PromotionMovesGenerationsUpButNeverIntoTheOldest) {
    QBObjectBase* object = NewStruct();
    Keep("object", object);
    struct Step {
        int32_t collect;
        int32_t generationAfter;
    } steps[] = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {4, 3}, {4, 3}, {3, 3}};
    for (const Step& s : steps) {
        GC_Frame(s.collect);
        EXPECT_EQ(object->m_generation, s.generationAfter) << "after collecting 0.." << s.collect;
        EXPECT_LE(GC_GetPlannedGeneration(), 3);
    }
}

TEST_F(GCTest, GarbageOnceRememberedWaitsForAnOlderCollection) {
    QBObjectBase* old = NewStruct();
    Keep("old", old);
    GC_Frame(2);
    ASSERT_EQ(old->m_generation, 1);
    CWeakRef* watch = Watch(old);
    Drop("old");
    GC_Frame(0);
    EXPECT_FALSE(Freed(watch));
    GC_Frame(1);  // its remembered entry still stands for the reference it once had
    EXPECT_FALSE(Freed(watch));
    GC_Frame(2);  // the global object is a root of generation 2 and no longer reaches it
    EXPECT_TRUE(Freed(watch));
}

// A young collection marks its older roots too, outside the slots it collects; a later
// collection of those slots must not take such a mark for one of its own.
TEST_F(GCTest, MarksLeftOutsideAYoungCollectionKeepNothingInALaterOne) {
    QBObjectBase* old = NewStruct();
    Keep("old", old);
    GC_Frame(2);
    GC_Frame(4);
    ASSERT_EQ(old->m_generation, 2);
    QBObjectBase* young = NewStruct();
    old->AddObject("young", young);  // the old holder becomes a root of generations 0 and 1
    GC_Frame(1);
    ASSERT_EQ(old->m_markStamp, GC_GetCollectionNumber());
    for (int32_t k = 0; k <= 1; ++k) {
        GCGenerationInfo info = GC_GetGenerationInfo(k);
        EXPECT_TRUE(old->m_registrySlot < info.slotMin || old->m_registrySlot > info.slotMax) << k;
    }
    CWeakRef* oldWatch = Watch(old);
    CWeakRef* youngWatch = Watch(young);
    Drop("old");
    GC_Frame(4);
    EXPECT_TRUE(Freed(oldWatch));
    EXPECT_TRUE(Freed(youngWatch));
}

// Keeps n structs as members "k0" ... of the global object: n roots of generation 0.
std::vector<QBObjectBase*> KeepMany(QBObjectBase* global, int n) {
    std::vector<QBObjectBase*> kept;
    char name[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "k%d", i);
        kept.push_back(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false));
        global->AddObject(name, kept.back());
    }
    return kept;
}

TEST_F(GCTest, MarkingStopsAtTheBudgetAndObjectsMadeMeanwhileSurvive) {
    KeepMany(m_global, 3000);
    CWeakRef* garbage = Watch(NewStruct());
    GC_SetBudget(0);
    GCClock::Step() = 1;  // every clock read is past the deadline
    GC_Frame(-1);
    ASSERT_TRUE(GC_IsInProgress());
    EXPECT_FALSE(GC_GetStats().stepDone);
    CWeakRef* bornDuring = Watch(NewStruct());
    int steps = 1;
    while (GC_IsInProgress() && steps < 1000) {
        GC_Frame(-1);
        ++steps;
    }
    EXPECT_FALSE(GC_IsInProgress());
    EXPECT_GT(steps, 2);
    EXPECT_TRUE(GC_GetStats().stepDone);
    EXPECT_TRUE(Freed(garbage));
    EXPECT_FALSE(Freed(bornDuring));
}

// The remembered set a collection starts from is walked as part of the marking steps; what is
// remembered, forgotten or deleted meanwhile is seen as such.
TEST_F(GCTest, TheRootsAreWalkedOverTheMarkingSteps) {
    std::vector<QBObjectBase*> roots = KeepMany(m_global, 3000);
    GC_SetBudget(0);
    GCClock::Step() = 1000;
    GC_Frame(-1);
    ASSERT_TRUE(GC_IsInProgress());
    QBObjectBase* deleted = nullptr;
    size_t deletedAt = 0;
    for (size_t i = 0; i < roots.size(); ++i) {
        EXPECT_TRUE(GC_IsRemembered(0, roots[i]));
        if (!deleted && roots[i]->m_markStamp != GC_GetCollectionNumber()) {
            deleted = roots[i];
            deletedAt = i;
        }
    }
    ASSERT_NE(deleted, nullptr);  // not reached yet
    char name[16];
    std::snprintf(name, sizeof name, "k%zu", deletedAt);
    Drop(name);
    delete deleted;
    EXPECT_FALSE(GC_IsRemembered(0, deleted));  // compared as a key only
    roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(deletedAt));
    // Enough remembered meanwhile that the set is rebuilt larger while it is walked.
    std::vector<QBObjectBase*> late;
    for (int i = 0; i < 5000; ++i) {
        late.push_back(NewStruct());
        std::snprintf(name, sizeof name, "late%d", i);
        Keep(name, late.back());
        if (i % 500 == 0) GC_Frame(-1);
    }
    EXPECT_TRUE(GC_IsRemembered(0, late.back()));
    EXPECT_GT(StepUntilDone(), 2);
    for (QBObjectBase* root : roots) {
        EXPECT_EQ(GC_GetRegistryEntry(root->m_registrySlot), root);
        EXPECT_TRUE(GC_IsRemembered(0, root));
    }
    for (QBObjectBase* object : late) EXPECT_EQ(GC_GetRegistryEntry(object->m_registrySlot), object);
    EXPECT_EQ(GC_GetGenerationInfo(0).rememberedCount, roots.size() + late.size());
}

TEST_F(GCTest, MarkingCountsTheMembersItVisitsAgainstTheBudget) {
    // Ten holders of 200 structs: far fewer entries than the first clock check, but each
    // holder's members are work of its own.
    std::vector<QBObjectBase*> holders = KeepMany(m_global, 10);
    char name[16];
    for (QBObjectBase* holder : holders)
        for (int i = 0; i < 200; ++i) {
            std::snprintf(name, sizeof name, "m%d", i);
            holder->AddObject(name, NewStruct());
        }
    CWeakRef* member = Watch(QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false));
    holders.back()->AddObject("watched", member->m_target);
    GC_SetBudget(0);
    GCClock::Step() = 1;
    GC_Frame(-1);
    ASSERT_TRUE(GC_IsInProgress());
    int markedHolders = 0;
    for (QBObjectBase* holder : holders) markedHolders += holder->m_markStamp == GC_GetCollectionNumber();
    EXPECT_EQ(markedHolders, 1);
    int steps = 1;
    while (GC_IsInProgress() && steps < 10000) {
        GC_Frame(-1);
        ++steps;
    }
    EXPECT_FALSE(GC_IsInProgress());
    EXPECT_FALSE(Freed(member));
}

// The shell resets the collector at shutdown: a game started after it has no step to report.
TEST_F(GCTest, AResetForgetsTheLastStep) {
    for (int i = 0; i < 7; ++i) NewStruct();
    GC_Frame(4);
    ASSERT_TRUE(GC_GetStats().stepDone);
    GC_Reset();
    const GCStats stats = GC_GetStats();
    EXPECT_FALSE(stats.stepDone);
    EXPECT_EQ(stats.generationCollected, 0);
    EXPECT_EQ(stats.frame, 0);
}

// What a life left behind is collected whole after a reset: the collections of the next life,
// whose objects take the freed slots around an old array, never free it while the old struct
// holding it lives on (its release would drop a reference into the freed record).
TEST_F(GCTest, AfterAResetWhatTheLastLifeLeftIsFreedWhole) {
    NewStruct();  // garbage on both sides of the array: the next life takes their slots
    QBObjectBase* array = nullptr;
    QBObjectBase* holder = nullptr;
    {
        Val list = ArrayValue(Array_New());
        array = list.v.arr->holder;
        for (int i = 0; i < 300; ++i) NewStruct();
        holder = NewStruct();
        holder->AddValue("list", &list.v);
        Keep("holder", holder);
    }
    GC_Frame(0);
    ASSERT_EQ(GC_GetRegistryEntry(holder->m_registrySlot), holder);
    const int32_t arraySlot = array->m_registrySlot, holderSlot = holder->m_registrySlot;
    ASSERT_EQ(GC_GetRegistryEntry(arraySlot), array);

    GC_Reset();
    int32_t lowest = INT_MAX, highest = -1;
    for (int i = 0; i < 301; ++i) {
        int32_t slot = NewStruct()->m_registrySlot;
        lowest = std::min(lowest, slot);
        highest = std::max(highest, slot);
    }
    ASSERT_LT(lowest, arraySlot);
    ASSERT_LT(arraySlot, highest);
    ASSERT_LT(highest, holderSlot);
    GC_Frame(0);
    EXPECT_EQ(GC_GetRegistryEntry(arraySlot), array);
    EXPECT_EQ(GC_GetRegistryEntry(holderSlot), holder);
    GC_Frame(4);
    EXPECT_NE(GC_GetRegistryEntry(arraySlot), array);
    EXPECT_NE(GC_GetRegistryEntry(holderSlot), holder);
}

// A reset gives back the slots the last life grew beyond its last survivor: the next life's
// growth comes after as few objects as the first one's, and what survived keeps its slot.
struct ResetShrinkCase {
    const char* name;
    bool survivorAtTheEnd;
};
class GCResetShrinkTest : public GCTest, public testing::WithParamInterface<ResetShrinkCase> {};

TEST_P(GCResetShrinkTest, AResetGivesBackTheSlotsPastTheLastSurvivor) {
    const int32_t firstCapacity = GC_GetRegistryCapacity();
    for (int32_t i = 0; i < 4 * firstCapacity; ++i) NewStruct();
    QBObjectBase* survivor = NewStruct();
    if (GetParam().survivorAtTheEnd) Keep("survivor", survivor);
    ASSERT_GT(GC_GetRegistryCapacity(), 4 * firstCapacity);
    const int32_t liveBefore = GC_GetLiveCount();
    GC_Frame(0);  // a young collection: nothing is packed, the survivor stays in its slot
    ASSERT_LT(GC_GetLiveCount(), liveBefore - 4 * firstCapacity + 1) << "the garbage was not freed";
    const int32_t survivorSlot = survivor->m_registrySlot;
    if (GetParam().survivorAtTheEnd) ASSERT_GE(survivorSlot, 4 * firstCapacity);

    GC_Reset();
    if (GetParam().survivorAtTheEnd) {
        EXPECT_EQ(GC_GetRegistryCapacity(), survivorSlot + 1);
        EXPECT_EQ(GC_GetRegistryEntry(survivorSlot), survivor);
    } else {
        EXPECT_EQ(GC_GetRegistryCapacity(), firstCapacity);
    }
    // The next life fills the empty slots, lowest first and each once, before the registry grows.
    const int32_t capacity = GC_GetRegistryCapacity();
    std::vector<int32_t> slots;
    for (int32_t i = GC_GetLiveCount(); i < capacity; ++i) slots.push_back(NewStruct()->m_registrySlot);
    EXPECT_EQ(GC_GetRegistryCapacity(), capacity);
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
    EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "a slot given twice";
    for (int32_t slot : slots) EXPECT_LT(slot, capacity);
    EXPECT_EQ(NewStruct()->m_registrySlot, capacity);
}

INSTANTIATE_TEST_SUITE_P(Lives, GCResetShrinkTest,
                         testing::Values(ResetShrinkCase{"NothingPastTheFirstSlots", false},
                                         ResetShrinkCase{"ASurvivorInTheLastSlotMade", true}),
                         [](const testing::TestParamInfo<ResetShrinkCase>& info) { return info.param.name; });

TEST_F(GCTest, AStoreIntoAMarkedObjectDuringMarkingKeepsTheTarget) {
    std::vector<QBObjectBase*> roots = KeepMany(m_global, 3000);
    QBObjectBase* moved = NewStruct();
    QBObjectBase* holder = NewStruct();  // at the end of a chain longer than one step marks
    holder->AddObject("moved", moved);
    QBObjectBase* link = holder;
    for (int i = 0; i < 100; ++i) {
        QBObjectBase* before = NewStruct();
        before->AddObject("next", link);
        roots.push_back(link = before);
    }
    Keep("chain", link);
    GC_SetBudget(0);
    GCClock::Step() = 1;
    GC_Frame(-1);
    ASSERT_TRUE(GC_IsInProgress());
    ASSERT_NE(holder->m_markStamp, GC_GetCollectionNumber());
    QBObjectBase* marked = nullptr;
    for (QBObjectBase* candidate : roots)
        if (!marked && candidate->m_markStamp == GC_GetCollectionNumber()) marked = candidate;
    ASSERT_NE(marked, nullptr);
    marked->AddObject("moved", moved);  // into an object already marked ...
    holder->AddReal("moved", 0);        // ... and out of one not marked yet
    CWeakRef* watch = Watch(moved);
    while (GC_IsInProgress()) GC_Frame(-1);
    EXPECT_FALSE(Freed(watch));
}

TEST_F(GCTest, ADisabledCollectorWaitsForARequest) {
    CWeakRef* garbage = Watch(NewStruct());
    GC_SetEnabled(false);
    GC_Frame(-1);
    EXPECT_FALSE(Freed(garbage));
    EXPECT_FALSE(GC_GetStats().stepDone);
    GC_SetBudget(0);
    GCClock::Step() = 1000;
    GC_RequestCollection();
    GC_Frame(-1);  // generations 0 to 3, to the end
    EXPECT_TRUE(Freed(garbage));
    EXPECT_EQ(GC_GetStats().generationCollected, 3);
    EXPECT_FALSE(GC_IsInProgress());
}

// A first young collection that finds nothing live, as at start-up while every object of the
// game is old, sets no baseline that keeps the plan on generation 0: garbage an old object once
// referred to is still freed by the collector's own choice of generations. With the plan held on
// generation 0 it waited for a forced collection, and every room's garbage of that kind stayed.
TEST_F(GCTest, AnEmptyFirstCollectionLeavesThePlanFreeToGrow) {
    GC_Frame(-1);
    ASSERT_EQ(GC_GetGenerationInfo(0).marked, 0);
    for (int i = 0; i < 300; ++i) Keep(("kept" + std::to_string(i)).c_str(), NewStruct());
    QBObjectBase* dropped = NewStruct();
    Keep("dropped", dropped);
    CWeakRef* watch = Watch(dropped);
    Drop("dropped");
    int planned = 0;
    for (int step = 0; step < 64 && !Freed(watch); ++step) {
        GC_Frame(-1);
        planned = std::max(planned, GC_GetPlannedGeneration());
    }
    EXPECT_TRUE(Freed(watch));
    EXPECT_GE(planned, 2);
}

TEST_F(GCTest, FewMarkedObjectsPlanAYoungCollectionNext) {
    GC_Frame(2);
    EXPECT_EQ(GC_GetPlannedGeneration(), 0);
    GC_Frame(4);
    EXPECT_LE(GC_GetPlannedGeneration(), 3);
}

// Dispose methods: one records its struct; another makes it reachable again.
QBObjectBase* s_disposedSelf = nullptr;
int s_disposeRuns = 0;
QBObjectBase* s_resurrectInto = nullptr;
void RecordDispose(RValue&, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    s_disposedSelf = self;
    ++s_disposeRuns;
    if (s_resurrectInto) s_resurrectInto->AddObject("again", self);
}

QBObjectBase* NewDisposable() {
    QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
    auto* method = new CScriptRef();
    method->m_native = RecordDispose;
    object->AddObject("@@Dispose@@", method);
    return object;
}

TEST_F(GCTest, ADisposeMethodAbandonsTheCollectionAndTheNextOneFrees) {
    ObservedRuntime::Get().gameRunning = true;
    s_disposedSelf = nullptr;
    s_disposeRuns = 0;
    s_resurrectInto = nullptr;
    QBObjectBase* object = NewDisposable();
    CWeakRef* watch = Watch(object);
    GC_Frame(0);
    EXPECT_EQ(s_disposedSelf, object);
    EXPECT_FALSE(Freed(watch));
    EXPECT_FALSE(GC_GetStats().stepDone);
    EXPECT_TRUE(object->m_flags & OBJECT_FLAG_DISPOSED);
    GC_Frame(0);
    EXPECT_EQ(s_disposeRuns, 1);
    EXPECT_TRUE(Freed(watch));
}

// Unreachable objects among older ones, in runs of eight slots of every mix: a collection of
// generations 0 to g finds the dispose method of the one young disposable struct among old ones,
// and then frees exactly the objects of g and younger.
TEST_F(GCTest, ACollectionFindsItsGenerationsAmongOlderObjectsWhereverTheyLie) {
    ObservedRuntime::Get().gameRunning = true;
    s_resurrectInto = nullptr;
    constexpr int32_t kDisposable = -1;
    for (int32_t g = 0; g <= 3; ++g) {
        const auto older = [g](int32_t i) { return std::min(4, g + 1 + i % 2); };
        std::vector<int32_t> generations;
        for (int32_t i = 0; i < 8; ++i) generations.push_back(i == 5 ? kDisposable : older(i));
        for (int32_t young = 0; young < 8; ++young)  // one young slot, at each place of a run
            for (int32_t i = 0; i < 8; ++i) generations.push_back(i == young ? young % (g + 1) : older(i));
        for (int32_t i = 0; i < 8; ++i) generations.push_back(i % (g + 1));
        std::vector<QBObjectBase*> objects;
        for (int32_t generation : generations) {
            GC_SetNewObjectGeneration(generation == kDisposable ? g : generation);
            objects.push_back(generation == kDisposable ? NewDisposable() : NewStruct());
        }
        GC_SetNewObjectGeneration(4);  // the watches stay
        std::vector<CWeakRef*> watches;
        for (QBObjectBase* object : objects) watches.push_back(Watch(object));
        GC_SetNewObjectGeneration(0);

        s_disposeRuns = 0;
        GC_Frame(g);
        EXPECT_EQ(s_disposeRuns, 1) << "generations 0 to " << g;
        for (CWeakRef* watch : watches) EXPECT_FALSE(Freed(watch));
        GC_Frame(g);
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(Freed(watches[i]), generations[i] <= g) << "generations 0 to " << g << ", object " << i;
        GC_Frame(4);
    }
}

TEST_F(GCTest, ADisposeMethodThatRevivesItsStructRunsAgainNextTime) {
    ObservedRuntime::Get().gameRunning = true;
    s_disposeRuns = 0;
    s_resurrectInto = m_global;
    QBObjectBase* object = NewDisposable();
    CWeakRef* watch = Watch(object);
    GC_Frame(0);
    s_resurrectInto = nullptr;
    GC_Frame(0);  // reachable again: marked, the flag cleared
    EXPECT_FALSE(Freed(watch));
    EXPECT_FALSE(object->m_flags & OBJECT_FLAG_DISPOSED);
    Drop("again");
    GC_Frame(1);  // generation 0 still remembers it; generation 1's roots do not reach it
    EXPECT_EQ(s_disposeRuns, 2);
    GC_Frame(1);
    EXPECT_TRUE(Freed(watch));
}

// A plain struct's "dispose" member runs when the collector frees the struct: once, on the
// main-thread sweep too; a member that makes its struct reachable again keeps it alive and
// whole (the sanitizers check that nothing refers to a freed struct).
TEST_F(GCTest, AStructsDisposeMemberRunsOnceWhenTheCollectorFreesIt) {
    ObservedRuntime::Get().gameRunning = true;
    for (bool revive : {false, true}) {
        SCOPED_TRACE(revive ? "revived" : "freed");
        s_disposedSelf = nullptr;
        s_disposeRuns = 0;
        s_resurrectInto = revive ? m_global : nullptr;
        QBObjectBase* object = NewStruct();
        auto* method = new CScriptRef();
        method->m_native = RecordDispose;
        object->AddObject("dispose", method);
        object->AddReal("payload", 42);
        CWeakRef* watch = Watch(object);
        for (int frame = 0; frame < 3; ++frame) GC_Frame(0);
        EXPECT_EQ(s_disposedSelf, object);
        EXPECT_EQ(s_disposeRuns, 1);
        EXPECT_EQ(Freed(watch), !revive);
        if (revive) {
            RValue* payload = QBObjectBase_FindMemberByName(object, "payload");
            ASSERT_NE(payload, nullptr);
            EXPECT_EQ(payload->real, 42);
            s_resurrectInto = nullptr;
            Drop("again");
            for (int frame = 0; frame < 3; ++frame) GC_Frame(1);
            EXPECT_EQ(s_disposeRuns, 2);
            EXPECT_TRUE(Freed(watch));
        }
    }
}

// Makes n structs and keeps every third as member "k<i>" of the global object: garbage between.
std::vector<QBObjectBase*> KeepEveryThird(QBObjectBase* global, int n) {
    std::vector<QBObjectBase*> kept;
    char name[16];
    for (int i = 0; i < n; ++i) {
        QBObjectBase* object = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        if (i % 3 == 0) {
            std::snprintf(name, sizeof name, "k%d", i);
            global->AddObject(name, object);
            kept.push_back(object);
        }
    }
    return kept;
}

TEST_F(GCTest, AFullCollectionPacksTheRegistry) {
    std::vector<QBObjectBase*> kept = KeepEveryThird(m_global, 400);
    GC_Frame(4);
    int32_t lo = INT_MAX, hi = -1;
    for (int32_t k = 0; k < GC_GENERATION_COUNT; ++k) {
        GCGenerationInfo info = GC_GetGenerationInfo(k);
        lo = std::min(lo, info.slotMin);
        hi = std::max(hi, info.slotMax);
    }
    int32_t empty = 0;
    for (int32_t slot = lo; slot <= hi; ++slot) empty += GC_GetRegistryEntry(slot) ? 0 : 1;
    EXPECT_EQ(empty, 0);
    for (QBObjectBase* object : kept) EXPECT_EQ(GC_GetRegistryEntry(object->m_registrySlot), object);
}

TEST_F(GCTest, AnEntryInTheWrongSlotIsReportedAndSweptAllTheSame) {
    QBObjectBase* object = NewStruct();
    CWeakRef* watch = Watch(object);
    int32_t slot = object->m_registrySlot;
    object->m_registrySlot = slot + 100000;
    GC_Frame(0);
    EXPECT_TRUE(Freed(watch));
    char expected[96];
    std::snprintf(expected, sizeof expected, "Entry in wrong slot - entry = %d, actual = %d\n", slot + 100000, slot);
    EXPECT_NE(ConsoleText().find(expected), std::string::npos) << ConsoleText();
    EXPECT_EQ(GC_GetRegistryEntry(slot), nullptr);
}

TEST_F(GCTest, AnObjectDeletedDirectlyLeavesTheRegistryAndItsSets) {
    QBObjectBase* young = NewStruct();
    Keep("young", young);
    int32_t slot = young->m_registrySlot;
    Drop("young");
    delete young;
    EXPECT_EQ(GC_GetRegistryEntry(slot), nullptr);
    EXPECT_FALSE(GC_IsRemembered(0, young));  // compared as a key only
    GC_Frame(4);  // nothing dangling is walked
}

TEST_F(GCTest, TheOwnerStackSuppliesTheHolderOfCopies) {
    QBObjectBase* young = NewStruct();
    Val value = Obj(young);
    EXPECT_EQ(GC_GetOwnerStackTop(), nullptr);
    GC_PushOwnerStack(m_global);
    GC_PushOwnerStack(nullptr);  // a built-in call: no barrier
    RValue copy;
    RValue_Copy(&copy, &value.v);
    EXPECT_FALSE(young->m_flags & OBJECT_FLAG_REMEMBERED);
    GC_PopOwnerStackOne();
    EXPECT_EQ(GC_GetOwnerStackTop(), m_global);
    RValue_Copy(&copy, &value.v);
    EXPECT_TRUE(GC_IsRemembered(0, young));
    EXPECT_EQ(GC_PopOwnerStack(5), 0);  // never below empty
    EXPECT_EQ(GC_GetOwnerStackTop(), nullptr);
}

// ---- A sweep that goes on over later steps ----

TEST_F(GCTest, AWeakReferenceToAnObjectCondemnedByAPendingSweepReadsAsGone) {
    QBObjectBase* kept = NewStruct();
    Keep("kept", kept);
    CWeakRef* keptWatch = Watch(kept);
    std::vector<CWeakRef*> dead = WatchGarbage(300);
    ASSERT_TRUE(StepUntilSweepPending());
    CWeakRef* waiting = nullptr;  // condemned, its object not yet swept
    for (CWeakRef* w : dead) {
        EXPECT_EQ(w->Target(), nullptr);
        if (!Freed(w)) waiting = w;
    }
    ASSERT_NE(waiting, nullptr);
    Val out;
    RValue_GetIndexed(&out.v, QBObjectBase_FindMemberByName(waiting, "ref"), waiting, ARRAY_INDEX_NONE, false, false);
    EXPECT_EQ(RValue_Kind(&out.v), static_cast<uint32_t>(KIND_UNDEFINED));
    EXPECT_EQ(keptWatch->Target(), kept);
    EXPECT_GT(StepUntilDone(), 1);
    for (CWeakRef* w : dead) EXPECT_TRUE(Freed(w));
    EXPECT_EQ(keptWatch->Target(), kept);
}

TEST_F(GCTest, ObjectsMadeDuringAPendingSweepSurviveIt) {
    WatchGarbage(300);
    ASSERT_TRUE(StepUntilSweepPending());
    std::vector<QBObjectBase*> made;
    std::vector<CWeakRef*> kept, unreachable;
    char name[16];
    for (int i = 0; g_GCSweepPending && i < 100000; ++i) {
        made.push_back(NewStruct());
        if (i % 2 == 0) {
            std::snprintf(name, sizeof name, "n%d", i);
            Keep(name, made.back());
            kept.push_back(Watch(made.back()));
        } else {
            unreachable.push_back(Watch(made.back()));
        }
        if (i % 10 == 9) GC_Frame(-1);  // the sweep goes on between them
    }
    ASSERT_FALSE(GC_IsInProgress());
    ASSERT_GT(made.size(), 20u);
    for (QBObjectBase* object : made) EXPECT_EQ(GC_GetRegistryEntry(object->m_registrySlot), object);
    for (CWeakRef* w : unreachable) EXPECT_NE(w->Target(), nullptr);  // not part of that collection
    GC_Frame(4);
    for (CWeakRef* w : kept) EXPECT_FALSE(Freed(w));
    for (CWeakRef* w : unreachable) EXPECT_TRUE(Freed(w));
}

// A forced collection finishes the pending sweep first, then collects what became garbage since.
TEST_F(GCTest, AForcedCollectionFinishesAPendingSweepFirst) {
    struct Case {
        const char* name;
        void (*force)();
        int32_t generation;
    } cases[] = {
        {"a step of generation 0", [] { GC_Frame(0); }, 0},
        {"a step of every generation", [] { GC_Frame(4); }, 4},
        {"a requested collection", [] { GC_RequestCollection(); GC_Frame(-1); }, 3},
        {"collect now", [] { GC_CollectNow(); }, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CWeakRef*> dead = WatchGarbage(300);
        ASSERT_TRUE(StepUntilSweepPending());
        QBObjectBase* keptDuring = NewStruct();
        Keep("keptDuring", keptDuring);
        CWeakRef* keptWatch = Watch(keptDuring);
        CWeakRef* deadDuring = Watch(NewStruct());
        test.force();
        EXPECT_FALSE(GC_IsInProgress());
        EXPECT_FALSE(g_GCSweepPending);
        EXPECT_TRUE(GC_GetStats().stepDone);
        EXPECT_EQ(GC_GetStats().generationCollected, test.generation);
        for (CWeakRef* w : dead) EXPECT_TRUE(Freed(w));
        EXPECT_TRUE(Freed(deadDuring));
        EXPECT_FALSE(Freed(keptWatch));
        Drop("keptDuring");
        GC_Frame(4);
    }
}

// Packing after an older collection goes on over the steps too; objects made meanwhile are
// packed with the rest, and a forced collection finishes it first.
TEST_F(GCTest, PackingOverTheStepsKeepsEveryObjectInItsSlotAndRange) {
    struct Case {
        const char* name;
        bool forcedMidway;
    } cases[] = {{"unforced to the end", false}, {"forced midway", true}};
    char name[24];
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<QBObjectBase*> kept = KeepEveryThird(m_global, 3000);
        GC_PlanGeneration(3);
        GC_SetBudget(0);
        GCClock::Step() = 1000;
        GC_Frame(-1);
        std::vector<QBObjectBase*> made;
        int steps = 1;
        while (GC_IsInProgress() && steps < 100000) {
            if (test.forcedMidway && steps == 200) {
                GC_Frame(4);
                break;
            }
            made.push_back(NewStruct());
            std::snprintf(name, sizeof name, "new%d", steps);
            Keep(name, made.back());
            GC_Frame(-1);
            ++steps;
        }
        ASSERT_FALSE(GC_IsInProgress());
        EXPECT_GT(steps, 20);
        std::vector<QBObjectBase*> all = kept;
        all.insert(all.end(), made.begin(), made.end());
        for (QBObjectBase* object : all) {
            ASSERT_EQ(GC_GetRegistryEntry(object->m_registrySlot), object);
            GCGenerationInfo info = GC_GetGenerationInfo(object->m_generation);
            EXPECT_LE(info.slotMin, object->m_registrySlot);
            EXPECT_GE(info.slotMax, object->m_registrySlot);
        }
        if (!test.forcedMidway) {
            for (QBObjectBase* object : kept) EXPECT_EQ(object->m_generation, 1);  // promoted once
        }
        for (size_t i = 0; i < kept.size(); ++i) {
            std::snprintf(name, sizeof name, "k%zu", i * 3);
            Drop(name);
        }
        for (int i = 1; i < steps; ++i) {
            std::snprintf(name, sizeof name, "new%d", i);
            Drop(name);
        }
        GC_Frame(4);
    }
}

// Promotion after an older collection goes on over the steps: an object still waiting to move
// up is treated by the generation it is about to have, and what is made meanwhile stays young
// whatever slot it takes.
TEST_F(GCTest, APromotionOverTheStepsTreatsWaitingObjectsByTheirComingGeneration) {
    std::vector<QBObjectBase*> kept = KeepEveryThird(m_global, 3000);
    GC_PlanGeneration(2);
    GC_SetBudget(0);
    GCClock::Step() = 1000;
    // The two last kept objects still waiting while an earlier one has moved up.
    std::vector<QBObjectBase*> waiting;
    for (int steps = 0; waiting.size() < 2 && steps < 100000; ++steps) {
        GC_Frame(-1);
        ASSERT_TRUE(GC_IsInProgress());
        if (kept.front()->m_generation != 1) continue;
        for (auto it = kept.rbegin(); it != kept.rend() && waiting.size() < 2; ++it)
            if ((*it)->m_generation == 0 && GC_GenerationOf(*it) == 1) waiting.push_back(*it);
        if (waiting.size() < 2) waiting.clear();
    }
    ASSERT_EQ(waiting.size(), 2u);
    QBObjectBase* holder = waiting[0];
    QBObjectBase* deleted = waiting[1];

    // A store into a waiting object is an older-to-younger one.
    QBObjectBase* young = NewStruct();
    EXPECT_GT(young->m_registrySlot, deleted->m_registrySlot);  // a slot the promotion has still to pass
    holder->AddObject("young", young);
    CWeakRef* youngWatch = Watch(young);
    EXPECT_TRUE(GC_IsRemembered(0, young));

    // Remembered under its coming generation, then deleted directly: no entry is left behind.
    Keep("again", deleted);
    EXPECT_TRUE(GC_IsRemembered(1, deleted));
    const size_t deletedAt = static_cast<size_t>(std::find(kept.begin(), kept.end(), deleted) - kept.begin());
    char name[16];
    std::snprintf(name, sizeof name, "k%zu", deletedAt * 3);
    Drop(name);
    Drop("again");
    delete deleted;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(deletedAt));
    EXPECT_FALSE(GC_IsRemembered(1, deleted));  // compared as a key only

    StepUntilDone();
    for (QBObjectBase* object : kept) ASSERT_EQ(object->m_generation, 1);
    EXPECT_EQ(young->m_generation, 0);
    GC_Frame(0);
    EXPECT_FALSE(Freed(youngWatch));
    GC_Frame(1);  // the remembered sets walked hold nothing deleted
    EXPECT_FALSE(Freed(youngWatch));
}

// A growth of the registry adds its slots to the free ones: the first one made after it takes
// the lowest, a slot freed since is taken before the rest, and no slot is given twice, also
// when growths follow each other during a pending sweep.
TEST_F(GCTest, TheRegistryTakesTheSlotsAGrowthAddsInOrder) {
    // One thread's bookkeeping over some hundred thousand objects: a moment under the other
    // sanitizers, over a minute under the thread sanitizer, whose run is for the threaded paths.
#ifdef TOLVANE_TSAN
    GTEST_SKIP() << "single-threaded, and too slow under the thread sanitizer";
#endif
    struct Case {
        const char* name;
        bool duringSweep;
    } cases[] = {{"idle", false}, {"during a pending sweep", true}};
    char name[32];
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<CWeakRef*> garbage = WatchGarbage(300);
        if (test.duringSweep) ASSERT_TRUE(StepUntilSweepPending());
        std::vector<QBObjectBase*> made;
        auto make = [&] {
            made.push_back(NewStruct());
            std::snprintf(name, sizeof name, "made%zu", made.size() - 1);
            Keep(name, made.back());
            return made.back()->m_registrySlot;
        };
        int growths = 0;
        while (growths < 2 && made.size() < 200000) {
            const int32_t capacity = GC_GetRegistryCapacity();
            const int32_t slot = make();
            if (GC_GetRegistryCapacity() == capacity) continue;
            ++growths;
            EXPECT_EQ(slot, capacity) << "growth " << growths;
            EXPECT_EQ(make(), capacity + 1);
            if (growths == 1) {
                QBObjectBase* freed = made[made.size() - 2];
                const int32_t freedSlot = freed->m_registrySlot;
                std::snprintf(name, sizeof name, "made%zu", made.size() - 2);
                Drop(name);
                delete freed;
                made[made.size() - 2] = nullptr;
                EXPECT_EQ(make(), freedSlot);
                EXPECT_EQ(make(), capacity + 2);
            }
        }
        EXPECT_EQ(growths, 2);
        std::vector<int32_t> slots;
        for (QBObjectBase* object : made)
            if (object) {
                EXPECT_EQ(GC_GetRegistryEntry(object->m_registrySlot), object);
                slots.push_back(object->m_registrySlot);
            }
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(std::adjacent_find(slots.begin(), slots.end()), slots.end()) << "a slot given twice";
        if (test.duringSweep)
            StepUntilDone();
        else
            GC_Frame(4);
        for (CWeakRef* w : garbage) EXPECT_TRUE(Freed(w));
        for (size_t i = 0; i < made.size(); ++i) {
            std::snprintf(name, sizeof name, "made%zu", i);
            Drop(name);
        }
        GC_Frame(4);
    }
}

// New objects made while a collection holds its range take slots outside it; the registry
// grows by half of itself when those run short, however much of it the range holds (a full
// collection's range is nearly all of it), and the slots left free outside the range are used
// before it grows.
TEST_F(GCTest, TheRegistryGrowsInProportionWhileACollectionHoldsItsRange) {
    struct Case {
        const char* name;
        int32_t generation;
    } cases[] = {{"young", 0}, {"full", 4}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<QBObjectBase*> kept = KeepEveryThird(m_global, 3000);
        for (int i = 0; i < 4; ++i) GC_Frame(4);  // settled in the older generations, packed
        WatchGarbage(300);                          // the young generation's sweep
        GC_PlanGeneration(test.generation);
        ASSERT_TRUE(StepUntilSweepPending());
        int growths = 0;
        int32_t made = 0;
        const int32_t firstCapacity = GC_GetRegistryCapacity();
        const int32_t freeAtFirst = firstCapacity - GC_GetLiveCount();
        while (growths < 2 && made < 4 * firstCapacity) {
            const int32_t capacity = GC_GetRegistryCapacity();
            NewStruct();
            ++made;
            if (GC_GetRegistryCapacity() == capacity) continue;
            ++growths;
            EXPECT_LE(GC_GetRegistryCapacity(), capacity + capacity / 2 + 1) << "growth " << growths;
            if (growths == 1 && test.generation == 0)
                EXPECT_GE(made, freeAtFirst - firstCapacity / 8 - 1) << "free slots outside the range were left";
        }
        EXPECT_EQ(growths, 2);
        StepUntilDone();
        char name[16];
        for (int i = 0; i < 3000; i += 3) {
            std::snprintf(name, sizeof name, "k%d", i);
            Drop(name);
        }
        GC_Frame(4);
    }
}

TEST_F(GCTest, AnArrayHolderSweptSlicesBeforeItsLastReferenceIsDroppedSafely) {
    SweepArrayAcrossSlices();
}

}  // namespace
