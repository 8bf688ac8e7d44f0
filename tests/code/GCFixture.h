// A collector set up as the game data leaves it (global object, root container, generations),
// with a clock the test drives, and torn down as the shell's shutdown does.
#pragma once

#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Console.h"
#include "ObservedRuntime.h"
#include "ReplacedNeed.h"
#include "TestValues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

// An array value of a record (the value does not count as a reference of its own).
inline Val ArrayValue(RValueArray* array) { return Raw(KIND_ARRAY, reinterpret_cast<intptr_t>(array)); }

struct GCClock {
    static std::atomic<int64_t>& Now() {
        static std::atomic<int64_t> now{1000};
        return now;
    }
    static std::atomic<int64_t>& Step() {
        static std::atomic<int64_t> step{0};
        return step;
    }
    // Every read moves time on by Step().
    static int64_t Read() { return Now().fetch_add(Step().load()); }
};

class GCTest : public testing::Test {
protected:
    void SetUp() override {
        GC_Reset();
        GCClock::Step() = 0;
        GC_SetThreadedSweepWanted(false);
        GC_SetEnabled(true);
        GC_SetBudget(100);
        // The shell is not part of these tests: observing hooks answer for it.
        ObservedRuntime::Install();
        GC_InitGenerations();
        m_global = QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false);
        g_GlobalObject = m_global;
        GC_SetupRoots(m_global);
        GC_SetNewObjectGeneration(0);
        m_savedConsole = g_DebugConsole;
        g_DebugConsole = &m_console;
    }
    void TearDown() override {
        g_DebugConsole = m_savedConsole;
        ObservedRuntime::Get().gameRunning = false;
        GC_Shutdown();
        GC_CollectNow();
        GC_Reset();
        GC_StopThread();
        QBObjectBase_FreePools();
    }

    static QBObjectBase* NewStruct() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false); }

    // A weak reference, kept alive by the roots, that tells whether its target was freed.
    static CWeakRef* Watch(QBObjectBase* target) {
        auto* weak = new CWeakRef();
        weak->SetTarget(target);
        target->AddWeakRef(weak);
        GCRoots_Add(weak);
        return weak;
    }
    static bool Freed(const CWeakRef* watch) { return watch->m_target == nullptr; }

    // n unreachable structs, each watched.
    static std::vector<CWeakRef*> WatchGarbage(int n) {
        std::vector<CWeakRef*> watches;
        for (int i = 0; i < n; ++i) watches.push_back(Watch(NewStruct()));
        return watches;
    }
    // Steps with every clock read past the step's time until marking is over and the sweep is
    // left pending; false when that never came.
    static bool StepUntilSweepPending() {
        GC_SetBudget(0);
        GCClock::Step() = 1000;
        for (int steps = 0; steps < 10000 && !g_GCSweepPending; ++steps) GC_Frame(-1);
        return g_GCSweepPending != 0;
    }
    // Unforced steps until the collection is complete, the collector thread given the time a
    // frame would give it for a batch it holds; the steps it took.
    static int StepUntilDone() {
        int steps = 0;
        while (GC_IsInProgress() && steps < 100000) {
            GC_Frame(-1);
            ++steps;
            if (GCThread_BatchPending()) GCThread_WaitForBatches();
        }
        EXPECT_FALSE(GC_IsInProgress());
        return steps;
    }

    // An array made first and referred to by a struct made long after it, both unreachable, with
    // garbage between them: the sweep reaches the array's holder steps before the struct, whose
    // reference is dropped only then (checked under the sanitizers).
    static void SweepArrayAcrossSlices() {
        CWeakRef* holderWatch = nullptr;
        CWeakRef* lastWatch = nullptr;
        {
            Val text = Str("element");
            Val list = Raw(KIND_ARRAY, reinterpret_cast<intptr_t>(Array_New()));
            RValueArray_SetElement(&list.v, &text.v, nullptr, 0);
            QBObjectBase* first = NewStruct();
            first->AddValue("list", &list.v);
            holderWatch = Watch(list.v.arr->holder);
            WatchGarbage(300);
            QBObjectBase* last = NewStruct();
            last->AddValue("list", &list.v);
            lastWatch = Watch(last);
            ASSERT_LT(holderWatch->m_target->m_registrySlot + 100, last->m_registrySlot);
        }
        ASSERT_TRUE(StepUntilSweepPending());
        EXPECT_GT(StepUntilDone(), 1);
        EXPECT_TRUE(Freed(holderWatch));
        EXPECT_TRUE(Freed(lastWatch));
        GC_CollectNow();
    }

    // Makes the object reachable from the global object under a name.
    void Keep(const char* name, QBObjectBase* object) { m_global->AddObject(name, object); }
    void Drop(const char* name) { m_global->AddReal(name, 0); }

    std::string ConsoleText() const { return m_console.m_text ? m_console.m_text : ""; }

    // The collector paces itself by a clock the test drives.
    const ReplacedNeed<GC_Hooks, &GCHooks::clock> m_clock{GCClock::Read};
    QBObjectBase* m_global = nullptr;
    TErrStreamConsole m_console;
    tagIConsole* m_savedConsole = nullptr;
};
