// Young collections as a level makes them at every step: the roots taken from the remembered set
// in batches, young objects reached only through remembered entries or old arrays, and the sweep
// and dispose passes over collected ranges that mix generations, empty and marked slots.
#include "GCFixture.h"

#include <cstdio>
#include <vector>

namespace {

// What a collection left of objects noted by their slots.
struct Noted {
    QBObjectBase* object;
    int32_t slot;
    bool Alive() const { return GC_GetRegistryEntry(slot) == object; }
};
Noted Note(QBObjectBase* object) { return {object, object->m_registrySlot}; }

// Old holders, each keeping one young struct that keeps a young child: the young ones are reached
// only through their remembered entries, however many of them a walk step takes at once.
TEST_F(GCTest, AYoungCollectionKeepsWhatOnlyRememberedEntriesReach) {
    for (const int holders : {1, 7, 8, 9, 17, 300}) {
        GC_SetNewObjectGeneration(2);
        std::vector<QBObjectBase*> old;
        char name[16];
        for (int i = 0; i < holders; ++i) {
            old.push_back(NewStruct());
            std::snprintf(name, sizeof name, "old%d", i);
            Keep(name, old.back());
        }
        GC_SetNewObjectGeneration(0);
        std::vector<Noted> kept, garbage;
        for (int i = 0; i < holders; ++i) {
            QBObjectBase* young = NewStruct();
            QBObjectBase* child = NewStruct();
            young->AddObject("child", child);
            old[static_cast<size_t>(i)]->AddObject("young", young);
            ASSERT_TRUE(GC_IsRemembered(0, young));
            ASSERT_FALSE(GC_IsRemembered(0, child));
            kept.push_back(Note(young));
            kept.push_back(Note(child));
            garbage.push_back(Note(NewStruct()));
        }
        GC_Frame(0);
        const GCStats stats = GC_GetStats();
        ASSERT_TRUE(stats.stepDone) << holders;
        EXPECT_EQ(stats.marked, 2 * holders) << holders;
        EXPECT_EQ(stats.freed, holders) << holders;
        for (const Noted& n : kept) EXPECT_TRUE(n.Alive()) << holders;
        for (const Noted& n : garbage) EXPECT_FALSE(n.Alive()) << holders;
        // The same objects are marked again by the next young collection, and nothing more freed.
        GC_Frame(0);
        EXPECT_EQ(GC_GetStats().marked, 2 * holders) << holders;
        EXPECT_EQ(GC_GetStats().freed, 0) << holders;
        for (int i = 0; i < holders; ++i) {
            std::snprintf(name, sizeof name, "old%d", i);
            Drop(name);
        }
        GC_Frame(4);
    }
}

// A collection of generations 0 and 1 frees what the young set named, leaving the set at the size
// it had grown to; the young collections after it, in one step or over many, keep what its fewer
// new entries reach and free the rest, step after step.
TEST_F(GCTest, YoungCollectionsAfterTheYoungSetEmptiedKeepWhatItsNewEntriesReach) {
    for (const bool stepped : {false, true}) {
        GC_SetNewObjectGeneration(3);
        QBObjectBase* holder = NewStruct();
        Keep("holder", holder);
        GC_SetNewObjectGeneration(0);
        char name[16];
        for (int i = 0; i < 400; ++i) {
            std::snprintf(name, sizeof name, "m%d", i);
            holder->AddObject(name, NewStruct());
        }
        ASSERT_EQ(GC_GetGenerationInfo(0).rememberedCount, 400u);
        for (int i = 0; i < 400; ++i) {
            std::snprintf(name, sizeof name, "m%d", i);
            holder->AddReal(name, 0);
        }
        GC_Frame(1);
        ASSERT_EQ(GC_GetStats().freed, 400);
        ASSERT_EQ(GC_GetGenerationInfo(0).rememberedCount, 0u);
        std::vector<Noted> kept;
        for (int i = 0; i < 40; ++i) {
            QBObjectBase* young = NewStruct();
            QBObjectBase* child = NewStruct();
            young->AddObject("child", child);
            std::snprintf(name, sizeof name, "y%d", i);
            holder->AddObject(name, young);
            kept.push_back(Note(young));
            kept.push_back(Note(child));
        }
        for (int step = 0; step < 3; ++step) {
            std::vector<Noted> garbage;
            for (int i = 0; i < 3; ++i) garbage.push_back(Note(NewStruct()));
            if (stepped) {
                GC_PlanGeneration(0);
                GC_SetBudget(0);
                GCClock::Step() = 1000;
                GC_Frame(-1);
                EXPECT_GT(StepUntilDone(), 0) << step;
                GCClock::Step() = 0;
                GC_SetBudget(100);
            } else {
                GC_Frame(0);
            }
            ASSERT_TRUE(GC_GetStats().stepDone) << stepped << " " << step;
            EXPECT_EQ(GC_GetStats().marked, 80) << stepped << " " << step;
            for (const Noted& n : kept) EXPECT_TRUE(n.Alive()) << stepped << " " << step;
            for (const Noted& n : garbage) EXPECT_FALSE(n.Alive()) << stepped << " " << step;
            EXPECT_EQ(GC_GetGenerationInfo(0).rememberedCount, 40u) << stepped << " " << step;
        }
        Drop("holder");
        GC_Frame(4);
    }
}

// An old array's young elements: the barrier remembers them, the array itself is not collected.
TEST_F(GCTest, AYoungObjectInAnOldArraySurvivesYoungCollections) {
    GC_SetNewObjectGeneration(2);
    QBObjectBase* holder = NewStruct();
    Keep("holder", holder);
    Val list = ArrayValue(Array_New());
    holder->AddValue("list", &list.v);
    GCArrayThing* array = list.v.arr->holder;
    GC_SetNewObjectGeneration(0);
    std::vector<Noted> elements;
    GC_PushOwnerStack(array);
    for (int i = 0; i < 20; ++i) {
        QBObjectBase* element = NewStruct();
        Val value = Obj(element);
        RValueArray_SetElement(&list.v, &value.v, nullptr, i);
        elements.push_back(Note(element));
    }
    GC_PopOwnerStackOne();
    ASSERT_TRUE(GC_IsRemembered(0, elements.back().object));
    Noted garbage = Note(NewStruct());
    for (int step = 0; step < 3; ++step) {
        GC_Frame(0);
        EXPECT_EQ(GC_GetStats().marked, 20) << step;
        for (const Noted& n : elements) EXPECT_TRUE(n.Alive()) << step;
        EXPECT_FALSE(garbage.Alive()) << step;
    }
    Drop("holder");
}

// The collected range starts and ends anywhere in a mark word and holds older objects, marked
// ones and garbage in any order: exactly the young garbage goes, its dispose methods run first.
TEST_F(GCTest, TheSweepTakesExactlyTheYoungGarbageOfAMixedRange) {
    struct Case {
        int lead;     // young garbage made first, so that the rest starts elsewhere in a word
        int count;
        int oldEvery; // every n-th object is older than the collected generations
        int keepEvery;
    } cases[] = {{0, 64, 3, 2}, {1, 95, 5, 4}, {31, 33, 2, 3}, {17, 200, 7, 1}, {5, 40, 100, 100}};
    for (const Case& k : cases) {
        GC_Frame(4);  // an empty young generation to start from
        std::vector<Noted> young, old, garbage;
        for (int i = 0; i < k.lead; ++i) garbage.push_back(Note(NewStruct()));
        QBObjectBase* keeper = NewStruct();
        Keep("keeper", keeper);
        char name[16];
        for (int i = 0; i < k.count; ++i) {
            const bool older = i % k.oldEvery == 0;
            GC_SetNewObjectGeneration(older ? 1 : 0);
            QBObjectBase* object = NewStruct();
            GC_SetNewObjectGeneration(0);
            if (older) {
                old.push_back(Note(object));  // unreachable, but not collected by generation 0
            } else if (i % k.keepEvery == 0) {
                std::snprintf(name, sizeof name, "m%d", i);
                keeper->AddObject(name, object);
                young.push_back(Note(object));
            } else {
                garbage.push_back(Note(object));
            }
        }
        GC_Frame(0);
        const GCStats stats = GC_GetStats();
        ASSERT_TRUE(stats.stepDone);
        EXPECT_EQ(stats.freed, static_cast<int32_t>(garbage.size())) << k.lead << " " << k.count;
        EXPECT_EQ(stats.marked, static_cast<int32_t>(young.size()) + 1) << k.lead << " " << k.count;
        for (const Noted& n : young) EXPECT_TRUE(n.Alive()) << k.lead;
        for (const Noted& n : old) EXPECT_TRUE(n.Alive()) << k.lead;
        for (const Noted& n : garbage) EXPECT_FALSE(n.Alive()) << k.lead;
        Drop("keeper");
    }
}

}  // namespace
