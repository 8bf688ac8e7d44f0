// The gc_* built-ins as compiled code calls them.
#include "BuiltinCalls.h"
#include "Function_GC.h"
#include "GCFixture.h"

#include <vector>

namespace {

// Calls the collector's built-ins by name through the function table and checks their results
// against the collector's own state. SetUp empties the table before registering the gc functions,
// so the tests reach only what InitGCFunctions adds, and TearDown empties it before the base
// fixture is taken down. One test writes settings and reads them back. The other requests a
// collection, runs a step and compares the stats struct with GC_GetStats.
class GCBuiltinTest : public GCTest {
protected:
    void SetUp() override {
        GCTest::SetUp();
        Function_FreeTable();
        InitGCFunctions();
    }
    void TearDown() override {
        Function_FreeTable();
        GCTest::TearDown();
    }
    static double Member(const Val& object, const char* name) {
        RValue* cell = QBObjectBase_FindMemberByName(object.v.obj, name);
        EXPECT_NE(cell, nullptr) << name;
        // A missing member fails the test but still returns -1, so the caller goes on without
        // reading through null.
        return cell ? cell->real : -1;
    }
};

TEST_F(GCBuiltinTest, EnableAndBudgetRoundTrip) {
    Call("gc_enable", {Bool(false)});
    EXPECT_EQ(Call("gc_is_enabled").v.real, 0.0);
    Call("gc_enable", {Num(1)});
    EXPECT_EQ(Call("gc_is_enabled").v.real, 1.0);

    Call("gc_target_frame_time", {Num(250)});
    Val budget = Call("gc_get_target_frame_time", {Num(0)});
    EXPECT_EQ(RValue_Kind(&budget.v), static_cast<uint32_t>(KIND_INT64));
    EXPECT_EQ(budget.v.i64, 250);
    // A negative time is stored as 0, so -5 reads back as 0.
    Call("gc_target_frame_time", {Num(-5)});
    EXPECT_EQ(Call("gc_get_target_frame_time", {Num(0)}).v.i64, 0);
}

TEST_F(GCBuiltinTest, CollectRunsTheNextStepAndStatsReportIt) {
    for (int i = 0; i < 7; ++i) NewStruct();
    Keep("kept", NewStruct());
    Val before = Call("gc_get_stats");
    EXPECT_EQ(Member(before, "objects_touched"), 0.0);  // no collection completed in the last step
    EXPECT_EQ(Member(before, "objects_collected"), 0.0);
    EXPECT_EQ(Member(before, "traversal_time"), 0.0);

    Call("gc_enable", {Bool(false)});
    Call("gc_collect");
    // gc_collect only requests the collection. This step carries it out, even though automatic
    // collection was just turned off.
    GC_Frame(-1);
    Val stats = Call("gc_get_stats");
    EXPECT_EQ(Member(stats, "generation_collected"), 3.0);
    EXPECT_EQ(Member(stats, "num_generations"), 5.0);
    EXPECT_GE(Member(stats, "objects_collected"), 7.0);
    EXPECT_GE(Member(stats, "objects_touched"), 1.0);
    EXPECT_EQ(Member(stats, "gc_frame"), 1.0);
    RValue* counts = QBObjectBase_FindMemberByName(stats.v.obj, "num_objects_in_generation");
    ASSERT_EQ(RValue_Kind(counts), static_cast<uint32_t>(KIND_ARRAY));
    ASSERT_EQ(counts->arr->length, 5);
    GCStats direct = GC_GetStats();
    // The counts are taken before the built-in's own result is counted, so the later direct
    // reading is two higher in generation 0.
    EXPECT_EQ(counts->arr->items[0].real + 2, direct.objectsInGeneration[0]);  // the stats struct and its array
    for (int32_t k = 1; k < 5; ++k) EXPECT_EQ(counts->arr->items[k].real, direct.objectsInGeneration[k]) << k;
    EXPECT_GE(counts->arr->items[4].real, 2.0);  // the global object and the roots container
}

}  // namespace
