// The time-source built-ins (the time family) and the timeline built-ins.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Function_Args.h"
#include "Script_Class.h"
#include "Script_Main.h"
#include "TimeLine_Main.h"
#include "TimeLine_Table.h"
#include "TimeSource.h"

#include <vector>

namespace {

// Each built-in shares the runner's callback signature. The two object pointers stay unnamed
// because no body uses them, and the rest are marked as possibly unused so that short bodies build
// without warnings.
#define BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
              [[maybe_unused]] RValue* args)

// The time-source getters report failure as -1, and script code sees that as undefined. The value
// alone decides, so the remaining count of an endless source, which is also -1, reads as undefined
// too.
void SetNumberOrUndefined(RValue& result, double value) {
    RValue_Free(&result);
    if (value == -1) RValue_InitUndefined(&result);
    else RValue_SetReal(&result, value);
}

// ---- Time sources ----------------------------------------------------------------------------------

int32_t Source(const RValue* args, int n) { return int32_t(Arg_GetRef(args, n, REF_TIME_SOURCE, false)); }

// The optional tail shared by create and reconfigure: [args array], [repetitions], [expiry type].
struct Tail {
    // These defaults stand for whatever the caller left out: no arguments for the callback, a
    // single firing and expiry type 1.
    const RValue* arguments = nullptr;
    int64_t reps = 1;
    int32_t expiry = 1;
};
// Slots 4 to 6 hold the tail because create and reconfigure both put the callback in slot 3. With
// argc 6, the array and the repetitions are read from args and expiry keeps its default of 1.
Tail ReadTail(const RValue* args, int argc) {
    Tail t;
    if (argc > 4) t.arguments = &args[4];
    if (argc > 5) t.reps = Arg_GetInt64(args, 5);
    if (argc > 6) t.expiry = Arg_GetInt32(args, 6);
    return t;
}

// The argument count must be checked first, since slots 0 to 3 are read unconditionally. A wrong
// count yields the plain number -1, while a failed creation yields a time-source reference holding
// -1.
BUILTIN(F_TimeSourceCreate) {
    if (argc < 4 || argc > 7) {
        Error_Report("time_source_create: 4-7 arguments are required");
        return RValue_SetReal(&result, -1);
    }
    const Tail t = ReadTail(args, argc);
    const int32_t id = TimeSource_Create(Source(args, 0), Arg_GetReal(args, 1), Arg_GetInt32(args, 2), &args[3],
                                         t.arguments, t.reps, t.expiry);
    RValue_SetRef(&result, REF_TIME_SOURCE, id);
}
// A true second argument takes the source together with everything below it. Without it, the call
// goes to TimeSource_Destroy, which refuses a source that still has children.
BUILTIN(F_TimeSourceDestroy) {
    if (argc < 1) return Error_Report("%s() - wrong number of arguments", Function_CurrentName());
    if (argc > 1 && Arg_GetBool(args, 1)) TimeSource_DestroyTree(Source(args, 0));
    else TimeSource_Destroy(Source(args, 0));
}
BUILTIN(F_TimeSourceStart) { TimeSource_Start(Source(args, 0)); }
BUILTIN(F_TimeSourceStop) { TimeSource_Stop(Source(args, 0)); }
BUILTIN(F_TimeSourcePause) { TimeSource_Pause(Source(args, 0)); }
BUILTIN(F_TimeSourceResume) { TimeSource_Resume(Source(args, 0)); }
BUILTIN(F_TimeSourceReset) { TimeSource_Reset(Source(args, 0)); }
BUILTIN(F_TimeSourceReconfigure) {
    if (argc < 4 || argc > 7) return Error_Report("time_source_reconfigure: 4-7 arguments are required");
    const Tail t = ReadTail(args, argc);
    TimeSource_Reconfigure(Source(args, 0), Arg_GetReal(args, 1), Arg_GetInt32(args, 2), &args[3], t.arguments, t.reps,
                           t.expiry);
}
BUILTIN(F_TimeSourceGetPeriod) { SetNumberOrUndefined(result, TimeSource_GetPeriod(Source(args, 0))); }
BUILTIN(F_TimeSourceGetRepsCompleted) {
    SetNumberOrUndefined(result, double(TimeSource_GetRepsCompleted(Source(args, 0))));
}
BUILTIN(F_TimeSourceGetRepsRemaining) {
    SetNumberOrUndefined(result, double(TimeSource_GetRepsRemaining(Source(args, 0))));
}
BUILTIN(F_TimeSourceGetUnits) { SetNumberOrUndefined(result, TimeSource_GetUnits(Source(args, 0))); }
BUILTIN(F_TimeSourceGetTimeRemaining) { SetNumberOrUndefined(result, TimeSource_GetTimeRemaining(Source(args, 0))); }
BUILTIN(F_TimeSourceGetState) { SetNumberOrUndefined(result, TimeSource_GetState(Source(args, 0))); }
BUILTIN(F_TimeSourceGetParent) { SetNumberOrUndefined(result, TimeSource_GetParent(Source(args, 0))); }
// When the id is unknown, result is left as it was and no array is made. Otherwise the children's
// ids are stored as plain numbers, not as references, in the order the tree holds them.
BUILTIN(F_TimeSourceGetChildren) {
    std::vector<int32_t> ids;
    if (!TimeSource_GetChildren(Source(args, 0), &ids)) return;
    RValueArray* array = FunctionArray_Create(&result, int32_t(ids.size()), nullptr);
    for (size_t i = 0; i < ids.size(); ++i) RValue_SetReal(&array->items[i], ids[i]);
}
BUILTIN(F_TimeSourceExists) {
    RValue_Free(&result);
    RValue_SetBool(&result, TimeSource_Exists(int32_t(Arg_GetRef(args, 0, REF_TIME_SOURCE, true))));
}

// ---- Timelines ---------------------------------------------------------------------------------------

// A timeline argument within the table's bound (the invalid-reference error beyond it).
int32_t Timeline(const RValue* args, int n) {
    return Arg_GetRefIndex(args, n, REF_TIMELINE, TimeLine_GetCount(), nullptr, false, false);
}

// A method's function index: a script id (script index + 100000), a built-in's table index, or -1.
int32_t FunctionIndexOf(const RValue* value) {
    // Anything that is not a method object is taken as a function index already and only converted
    // to an integer.
    if (RValue_Kind(value) != KIND_OBJECT || !value->obj || !QBObjectBase_IsMethod(value->obj))
        return RValue_ToInt32(value);
    const auto* ref = static_cast<const CScriptRef*>(value->obj);
    // A compiled method carries only its function pointer. The script is found from that pointer,
    // and then the ids are scanned for the one that maps back to the same script. Script index 12
    // gives 12 + SCRIPT_ID_BASE.
    if (ref->m_compiled) {
        const CScript* script = Script_FindByFunction(reinterpret_cast<void (*)()>(ref->m_compiled));
        std::vector<int32_t> ids;
        Script_ListIds(&ids);
        for (int32_t id : ids)
            if (script && Script_Get(id) == script) return id + SCRIPT_ID_BASE;
    }
    // A method bound to a built-in is matched by callback pointer. The table position is returned
    // without the script base, which keeps the two ranges of index apart.
    if (ref->m_native)
        for (int32_t i = 0; i < g_BuiltinFunctions.count; ++i)
            if (g_BuiltinFunctions.items[i].callback == ref->m_native) return i;
    // Reached when the method has neither pointer, or when no table entry matches the one it has.
    return -1;
}

BUILTIN(F_TimelineAdd) { RValue_SetRef(&result, REF_TIMELINE, TimeLine_Add()); }
// The result is set to 0 before any check, so the error path already has its return value. The
// existence test is still needed after the bound check: deleting shifts later timelines down and
// leaves an empty slot at the end, so an index can be in range and name nothing.
BUILTIN(F_TimelineDelete) {
    RValue_SetReal(&result, 0);
    const int32_t index = Timeline(args, 0);
    if (!TimeLine_Exists(index)) return Error_Report("Trying to delete non-existing timeline.");
    RValue_SetReal(&result, TimeLine_Delete(index) ? 1 : 0);
}
BUILTIN(F_TimelineExists) {
    RValue_Free(&result);
    result.i64 = TimeLine_Exists(int32_t(Arg_GetRef(args, 0, REF_TIMELINE, true))) ? 1 : 0;
    result.flags = 0;
    result.kind = KIND_REF;
}
// A slot without a timeline gives "<undefined>", while a timeline that has no name gives a null
// pointer, which becomes the empty string here.
BUILTIN(F_TimelineGetName) {
    const char* name = TimeLine_GetName(int32_t(Arg_GetRef(args, 0, REF_TIMELINE, false)));
    RValue_SetString(&result, name ? name : "");
}
// The moments go at once, but their events are only queued and are freed at the next timeline
// phase. A moment may therefore clear the timeline it is running from.
BUILTIN(F_TimelineClear) {
    if (CTimeLine* t = TimeLine_Get(Timeline(args, 0))) t->Clear();
}
BUILTIN(F_TimelineMomentClear) {
    const int32_t index = Timeline(args, 0);
    if (CTimeLine* t = TimeLine_Get(index)) t->RemoveMoment(Arg_GetInt32(args, 1));
}
// The function is resolved to an index when the moment is added, so the timeline keeps a number
// and not the method object. A moment already at this time has its code replaced, and the count
// stays the same.
BUILTIN(F_TimelineMomentAddScript) {
    const int32_t index = Timeline(args, 0);
    const int32_t time = Arg_GetInt32(args, 1);
    const int32_t function = FunctionIndexOf(&args[2]);
    if (CTimeLine* t = TimeLine_Get(index)) t->SetMomentScript(time, function);
}
// An existing timeline without moments gives 0, and -1 means that no timeline has the index.
BUILTIN(F_TimelineSize) {
    const CTimeLine* t = TimeLine_Get(Timeline(args, 0));
    RValue_SetReal(&result, t ? t->GetMomentCount() : -1);
}
// Moments are kept in ascending time, so the last one has the highest. For an empty timeline the
// index passed is -1, which GetMomentTime answers with 0; only a missing timeline gives -1.
BUILTIN(F_TimelineMaxMoment) {
    const CTimeLine* t = TimeLine_Get(Timeline(args, 0));
    RValue_SetReal(&result, t ? t->GetMomentTime(t->GetMomentCount() - 1) : -1);
}

#undef BUILTIN

// One row per script function. An argc of -1 marks the functions that take a varying number of
// arguments and check the count in their own body.
struct Entry {
    const char* name;
    BuiltinCallback fn;
    int argc;
};

const Entry kTimeFunctions[] = {
    {"time_source_create", F_TimeSourceCreate, -1},
    {"time_source_destroy", F_TimeSourceDestroy, -1},
    {"time_source_start", F_TimeSourceStart, 1},
    {"time_source_stop", F_TimeSourceStop, 1},
    {"time_source_pause", F_TimeSourcePause, 1},
    {"time_source_resume", F_TimeSourceResume, 1},
    {"time_source_reset", F_TimeSourceReset, 1},
    {"time_source_reconfigure", F_TimeSourceReconfigure, -1},
    {"time_source_get_period", F_TimeSourceGetPeriod, 1},
    {"time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1},
    {"time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1},
    {"time_source_get_units", F_TimeSourceGetUnits, 1},
    {"time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1},
    {"time_source_get_state", F_TimeSourceGetState, 1},
    {"time_source_get_parent", F_TimeSourceGetParent, 1},
    {"time_source_get_children", F_TimeSourceGetChildren, 1},
    {"time_source_exists", F_TimeSourceExists, 1},
};

const Entry kTimelineFunctions[] = {
    {"timeline_exists", F_TimelineExists, 1},
    {"timeline_get_name", F_TimelineGetName, 1},
    {"timeline_add", F_TimelineAdd, 0},
    {"timeline_delete", F_TimelineDelete, 1},
    {"timeline_moment_clear", F_TimelineMomentClear, 2},
    {"timeline_clear", F_TimelineClear, 1},
    {"timeline_moment_add_script", F_TimelineMomentAddScript, 3},
    {"timeline_size", F_TimelineSize, 1},
    {"timeline_max_moment", F_TimelineMaxMoment, 1},
};

}  // namespace

// The name, callback and argument count reach the function table from the rows above, so a new
// built-in needs a row there as well as a body.
void InitFunctions_Time() {
    for (const Entry& e : kTimeFunctions) Function_Add(e.name, e.fn, e.argc, false);
}
// Sequence and animation-curve built-ins are registered from here too, after the timeline ones.
void InitFunctions_TimeLine() {
    for (const Entry& e : kTimelineFunctions) Function_Add(e.name, e.fn, e.argc, false);
    InitFunctions_Sequence();
    InitFunctions_AnimCurve();
}
