// What a data structure stores stays alive through its collector proxy until the structure
// lets it go; structures of plain values never make a proxy.
#include "BuiltinCalls.h"
#include "Code_Function.h"
#include "Function_DS.h"
#include "Function_Library.h"
#include "GCFixture.h"

#include <functional>

namespace {

class DsCollected : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Function_FreeTable();
        InitFunctions_DS();
    }
    void TearDown() override {
        DS_FreeAll();
        Function_FreeTable();
        GCTest::TearDown();
    }
    // Collects twice and tells whether the watched struct is gone.
    static bool FreedAfterCollecting(const CWeakRef* watch) {
        GC_CollectNow();
        GC_CollectNow();
        return Freed(watch);
    }
};

}  // namespace

TEST_F(DsCollected, StoredStructsLiveUntilTheirStructureLetsThemGo) {
    struct Kind {
        const char* name;
        std::function<Val()> create;
        std::function<void(const Val&, const Val&)> store;
        const char* release;  // a built-in taking the structure alone
    };
    const Kind kinds[] = {
        {"list", [] { return Call("ds_list_create"); }, [](const Val& s, const Val& v) { Call("ds_list_add", {s, v}); },
         "ds_list_destroy"},
        // Added in one call between values that need no proxy.
        {"list among plain values", [] { return Call("ds_list_create"); },
         [](const Val& s, const Val& v) { Call("ds_list_add", {s, Num(1), Str("x"), v, Num(2)}); }, "ds_list_clear"},
        {"map key", [] { return Call("ds_map_create"); }, [](const Val& s, const Val& v) { Call("ds_map_add", {s, v, Num(1)}); },
         "ds_map_clear"},
        {"grid", [] { return Call("ds_grid_create", {Num(2), Num(2)}); },
         [](const Val& s, const Val& v) { Call("ds_grid_set", {s, Num(1), Num(1), v}); }, "ds_grid_destroy"},
        {"stack", [] { return Call("ds_stack_create"); }, [](const Val& s, const Val& v) { Call("ds_stack_push", {s, v}); },
         "ds_stack_clear"},
        {"queue", [] { return Call("ds_queue_create"); }, [](const Val& s, const Val& v) { Call("ds_queue_enqueue", {s, v}); },
         "ds_queue_destroy"},
        {"priority", [] { return Call("ds_priority_create"); },
         [](const Val& s, const Val& v) { Call("ds_priority_add", {s, Num(0), v}); }, "ds_priority_clear"},
    };
    for (const Kind& k : kinds) {
        Val s = k.create();
        CWeakRef* watch;
        {
            Val value = Obj(NewStruct());
            watch = Watch(value.v.obj);
            k.store(s, value);
        }
        EXPECT_FALSE(FreedAfterCollecting(watch)) << k.name;
        Call(k.release, {s});
        EXPECT_TRUE(FreedAfterCollecting(watch)) << k.name;
    }
}

TEST_F(DsCollected, PlainValuesMakeNoProxyAndCopiesShareOne) {
    Val a = Call("ds_list_create"), b = Call("ds_list_create");
    Call("ds_list_add", {a, Num(1), Str("x")});
    EXPECT_EQ(g_DsLists.slots[Ref_Index(a.v.i64)]->proxy, nullptr);
    CWeakRef* watch;
    {
        Val value = Obj(NewStruct());
        watch = Watch(value.v.obj);
        Call("ds_list_add", {a, value});
    }
    Call("ds_list_copy", {b, a});
    Call("ds_list_destroy", {a});
    EXPECT_FALSE(FreedAfterCollecting(watch));  // the copy holds it
    Call("ds_list_clear", {b});
    EXPECT_EQ(g_DsLists.slots[Ref_Index(b.v.i64)]->proxy, nullptr);
    EXPECT_TRUE(FreedAfterCollecting(watch));
}

// A clear lets the list's proxy go whatever is left in it: plain values alone (the struct that
// made the proxy deleted before), or the struct among them.
TEST_F(DsCollected, AClearDropsTheProxyWhateverTheListStillHolds) {
    for (bool structLeft : {false, true}) {
        SCOPED_TRACE(structLeft ? "struct left" : "plain values left");
        Val list = Call("ds_list_create");
        CWeakRef* watch;
        {
            Val value = Obj(NewStruct());
            watch = Watch(value.v.obj);
            Call("ds_list_add", {list, value, Num(1), Num(2)});
        }
        if (!structLeft) Call("ds_list_delete", {list, Num(0)});
        ASSERT_NE(g_DsLists.slots[Ref_Index(list.v.i64)]->proxy, nullptr);
        Call("ds_list_clear", {list});
        EXPECT_EQ(g_DsLists.slots[Ref_Index(list.v.i64)]->proxy, nullptr);
        EXPECT_EQ(Number(Call("ds_list_size", {list})), 0);
        EXPECT_TRUE(FreedAfterCollecting(watch));
        Call("ds_list_destroy", {list});
    }
}

// A struct new to the collector, added in one call with plain values to a list whose proxy has
// moved to an older generation, lives through collections of the young generations alone.
TEST_F(DsCollected, AnOldListKeepsAYoungStructAddedAmongPlainValues) {
    Val list = Call("ds_list_create");
    Call("ds_list_add", {list, Obj(NewStruct())});  // makes the proxy
    const DS_GCProxy* proxy = g_DsLists.slots[Ref_Index(list.v.i64)]->proxy;
    ASSERT_NE(proxy, nullptr);
    for (int i = 0; i < 3; ++i) GC_Frame(4);
    ASSERT_GT(proxy->m_generation, 0);
    CWeakRef* watch;
    {
        Val value = Obj(NewStruct());
        watch = Watch(value.v.obj);
        ASSERT_EQ(value.v.obj->m_generation, 0);
        Call("ds_list_add", {list, Num(1), value, Str("x")});
    }
    for (int32_t young = 0; young <= 1; ++young) {
        GC_Frame(young);
        EXPECT_FALSE(Freed(watch)) << "after collecting 0.." << young;
    }
    Call("ds_list_destroy", {list});
    EXPECT_TRUE(FreedAfterCollecting(watch));
}
