/*
 * Passes script calls through to the collector's control functions and turns its statistics into a
 * script struct. No state is kept here: the switch, the budget and the counts all live in the
 * collector and are read afresh on each call.
 */
#include "Function_GC.h"

#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Function_Args.h"

namespace {

void F_GcCollect(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) { GC_RequestCollection(); }

void F_GcEnable(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    GC_SetEnabled(a.Bool(0));
}

void F_GcIsEnabled(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_InitReal(&result, GC_IsEnabled() ? 1.0 : 0.0);
}

void F_GcTargetFrameTime(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    FnArgs a(argc, args);
    GC_SetBudget(a.Int64(0));
}

void F_GcGetTargetFrameTime(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_InitInt64(&result, GC_GetBudget());
}

void F_GcGetStats(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    // Taken before the result struct and its array are made, so the figures describe the moment of
    // the call.
    GCStats stats = GC_GetStats();
    JS_NewObject(&result);
    QBObjectBase* out = result.obj;
    out->AddInt("objects_touched", stats.marked);
    out->AddInt("objects_collected", stats.freed);
    out->AddInt("traversal_time", stats.time);
    out->AddInt("collection_time", stats.threadWorkTime);
    out->AddInt("gc_frame", stats.frame);
    out->AddInt("generation_collected", stats.generationCollected);
    out->AddInt("num_generations", GC_GENERATION_COUNT);
    // A temporary that holds the array until it is added as a member. It is released here
    // afterwards, so it must not be freed before AddValue.
    RValue counts{};
    RValue_InitUndefined(&counts);
    RValueArray* array = FunctionArray_Create(&counts, GC_GENERATION_COUNT, out);
    // Writes the slots in place, so the loop limit must equal the length given to
    // FunctionArray_Create.
    for (int32_t k = 0; k < GC_GENERATION_COUNT; ++k) RValue_InitReal(&array->items[k], stats.objectsInGeneration[k]);
    out->AddValue("num_objects_in_generation", &counts);
    RValue_Free(&counts);
}

}  // namespace

void InitGCFunctions() {
    Function_Add("gc_collect", F_GcCollect, 0, true);
    Function_Add("gc_enable", F_GcEnable, 1, true);
    Function_Add("gc_is_enabled", F_GcIsEnabled, 0, true);
    Function_Add("gc_target_frame_time", F_GcTargetFrameTime, 1, true);
    Function_Add("gc_get_target_frame_time", F_GcGetTargetFrameTime, 1, true);
    Function_Add("gc_get_stats", F_GcGetStats, 0, true);
}
