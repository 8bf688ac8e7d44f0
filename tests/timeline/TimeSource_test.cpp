/*
 * Checks the time source and delayed call builtins by calling them under their script names and
 * moving the clock by hand. A test creates sources whose callbacks write to one shared log,
 * advances time with Frame, then compares the log with what should have fired. Refusals are
 * checked by their text, printed to the console or reported by the call. The log, the function
 * table and the sources are global state, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"
#include "Function_Particle.h"
#include "TimeLine_Main.h"
#include "TimeSource.h"

namespace {

constexpr int64_t kSecond = 1000000;

// What the callbacks saw: one entry per call, the first argument or -1 without one.
std::vector<double>& Calls() {
    // Created on first use and kept for the whole run, so entries outlive a test. Code that counts
    // firings must clear the log first, as SetUp does.
    static std::vector<double> calls;
    return calls;
}
// A callback gets nothing but its script arguments, so the id to destroy travels through this
// variable. It must be set before the source first fires.
int32_t s_destroyInCallback = -1;

void RecordCall(RValue&, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Calls().push_back(argc > 0 ? RValue_AsReal(&args[0]) : -1);
}
// Logs before destroying, so a second firing after the destroy would show up as a second entry.
void DestroyItself(RValue&, QBObjectBase*, QBObjectBase*, int, RValue*) {
    Calls().push_back(-1);
    TimeSource_Destroy(s_destroyInCallback);
    // Flagged, not gone: it is removed after this call returns.
    EXPECT_TRUE(!TimeSource_Exists(s_destroyInCallback));
}

// An array value of length 0. The repetition count comes after the arguments array in
// time_source_create, so a call that gives a count has to fill this place too.
Val NoArguments() {
    Val v;
    FunctionArray_Create(&v.v, 0, nullptr);
    return v;
}

class TimeSources : public ::testing::Test {
protected:
    void SetUp() override {
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        InitFunctions_Particle();
        InitFunctions_Time();
        Function_Add("test_record_call", RecordCall, -1, false);
        Function_Add("test_destroy_itself", DestroyItself, 0, false);
        Calls().clear();
        // Sources below the game root stand still while it is paused, so each test begins with it
        // running.
        TimeSource_Start(TIME_SOURCE_GAME);
    }
    void TearDown() override {
        TimeSource_FreeAll();
        g_CurrentBuiltin = nullptr;
        Function_FreeTable();
    }
    static Val Fn(const char* name) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id));
        return Num(id);
    }
    // Builds by hand the kind of value time_source_create returns, a reference with type and index
    // packed into the 64-bit field. IdOf goes the other way.
    static Val Ref(int32_t id) {
        Val v;
        v.v.i64 = Ref_Make(REF_TIME_SOURCE, id);
        v.v.flags = 0;
        v.v.kind = KIND_REF;
        return v;
    }
    static int32_t IdOf(const Val& v) {
        EXPECT_EQ(RValue_Kind(&v.v), KIND_REF);
        return Ref_Index(v.v.i64);
    }
    // One frame of real time and one update of the same length.
    static void Frame(int64_t micros) {
        TimeSource_AddRealTime(micros);
        TimeSource_StepWith(micros);
    }
    // Creates and starts a source through the script calls and returns its bare index. Without
    // callback arguments each firing logs -1, so tests using this look at the number of entries. A
    // reps value of -1 means without end.
    static int32_t Started(int32_t parent, double period, int32_t units, int64_t reps) {
        const int32_t id = IdOf(Call("time_source_create", {Num(parent), Num(period), Num(units), Fn("test_record_call"),
                                                            NoArguments(), Num(double(reps))}));
        Call("time_source_start", {Ref(id)});
        return id;
    }
};

bool IsUndefined(const Val& v) { return RValue_Kind(&v.v) == KIND_UNDEFINED; }

// A period of 2 s and steps of 1 s put the expiries on steps 2, 4 and 6. Steps 7 and 8 show that
// the third repetition was the last. The source then still exists as stopped, with its counters
// readable.
TEST_F(TimeSources, RepetitionsFireOnTheFirstStepAtOrAfterEachExpiry) {
    const int32_t id = Started(TIME_SOURCE_GLOBAL, 2, TS_UNITS_SECONDS, 3);
    std::vector<int> firedAt;
    for (int step = 1; step <= 8; ++step) {
        const size_t before = Calls().size();
        Frame(kSecond);
        if (Calls().size() > before) firedAt.push_back(step);
    }
    EXPECT_EQ(firedAt, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_STOPPED);
    EXPECT_EQ(TimeSource_GetRepsRemaining(id), 0);
    EXPECT_EQ(TimeSource_GetRepsCompleted(id), 3);
    EXPECT_EQ(TimeSource_GetTimeRemaining(id), 0);
    EXPECT_EQ(TimeSource_GetParent(id), TIME_SOURCE_GLOBAL);
}

// Periods per unit: what is stored, what it warns, and how often it fires over 6 one-second steps.
TEST_F(TimeSources, PeriodsAreClippedTruncatedAndCarried) {
    struct Case {
        double period;
        int32_t units;
        const char* warning;
        double storedPeriod;
        size_t firings;
    };
    // Frame periods lose their fraction, so 2.5 becomes 2 and fires 3 times in 6 updates. For 1.5
    // s the expiries at 1.5, 3, 4.5 and 6 are noticed on steps 2, 3, 5 and 6, which makes 4
    // firings. Counting from zero again after each firing would give steps 2, 4 and 6, so only 3.
    const Case cases[] = {
        {2.5, TS_UNITS_FRAMES, "Non-integral period for a frame-based time source", 2, 3},
        {0.0, TS_UNITS_FRAMES, "Frame-based time source period was too low", 1, 6},
        {0.25, TS_UNITS_SECONDS, nullptr, 0.25, 6},  // several periods in one step fire once
        {0.0, TS_UNITS_SECONDS, "Second-based time source period was too low", 0.000001, 6},
        {1.5, TS_UNITS_SECONDS, nullptr, 1.5, 4},  // elapsed carries over: 1.5, 3, 4.5, 6
    };
    for (const Case& c : cases) {
        Calls().clear();
        ConsoleCapture console;
        const int32_t id = Started(TIME_SOURCE_GAME, c.period, c.units, -1);
        if (c.warning) EXPECT_NE(console.Text().find(c.warning), std::string::npos) << c.period << ": " << console.Text();
        else EXPECT_EQ(console.Text(), "");
        EXPECT_DOUBLE_EQ(TimeSource_GetPeriod(id), c.storedPeriod);
        for (int i = 0; i < 6; ++i) Frame(kSecond);
        EXPECT_EQ(Calls().size(), c.firings) << c.period << " units " << c.units;
        // These sources repeat without end, so one left alive would add its firings to the next
        // case's count.
        TimeSource_Destroy(id);
    }
}

// A pause keeps the progress made. One of the 3 frames passes before it, the 5 frames during it do
// not count, and two more after the resume complete the period and fire once.
TEST_F(TimeSources, PauseAndStartReachEverySourceBelow) {
    const int32_t id = Started(TIME_SOURCE_GAME, 3, TS_UNITS_FRAMES, -1);
    Frame(kSecond);
    Call("time_source_pause", {Num(TIME_SOURCE_GAME)});
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_PAUSED);
    for (int i = 0; i < 5; ++i) Frame(kSecond);
    EXPECT_TRUE(Calls().empty());
    Call("time_source_resume", {Num(TIME_SOURCE_GAME)});
    Frame(kSecond);
    EXPECT_TRUE(Calls().empty()) << "the count goes on from where it stood";
    Frame(kSecond);
    EXPECT_EQ(Calls().size(), 1u);
    // Stopped on its own, the source is brought back by starting its root, so a start from above
    // reaches stopped sources as well as paused ones.
    Call("time_source_stop", {Ref(id)});
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_STOPPED);
    Call("time_source_start", {Num(TIME_SOURCE_GAME)});
    EXPECT_EQ(TimeSource_GetState(id), TS_STATE_ACTIVE);
    EXPECT_TRUE(IsUndefined(Call("time_source_get_reps_remaining", {Ref(id)}))) << "forever";
}

TEST_F(TimeSources, ArgumentsArePassedAndTheCallbackIsChecked) {
    Val args;
    RValueArray* array = FunctionArray_Create(&args.v, 1, nullptr);
    RValue_SetReal(&array->items[0], 42);
    const int32_t id = IdOf(Call("time_source_create", {Num(TIME_SOURCE_GLOBAL), Num(1), Num(TS_UNITS_FRAMES),
                                                        Fn("test_record_call"), Val(args)}));
    Call("time_source_start", {Ref(id)});
    // One microsecond is enough, because a period in frames counts updates and not time.
    Frame(1);
    EXPECT_EQ(Calls(), (std::vector<double>{42}));
    // Each call from here on spoils one argument, so the message shows which check refused it.
    EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(0), Num(-5)}),
              "Time source callback must be a method or function");
    for (Val notAnArray : {Num(3), Val()})
        EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(0), Fn("test_record_call"), notAnArray}),
                  "Time source callback arguments must be an array");
    EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(0), Fn("test_record_call"), NoArguments(), Num(0)}),
              "Illegal time source repetition value: 0");
    EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(2), Fn("test_record_call")}),
              "Illegal time source unit type: 2");
    EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(0), Fn("test_record_call"), NoArguments(), Num(1), Num(5)}),
              "Illegal time source expiry type: 5");
    EXPECT_EQ(ReportOfCall("time_source_create", {Num(0), Num(1), Num(0)}), "time_source_create: 4-7 arguments are required");
    EXPECT_EQ(TimeSource_GetCount(), 1) << "refused configurations leave no source behind";
}

TEST_F(TimeSources, DestroyingRespectsChildrenAndRunningCallbacks) {
    const int32_t parent = Started(TIME_SOURCE_GLOBAL, 100, TS_UNITS_SECONDS, 1);
    const int32_t child = Started(parent, 100, TS_UNITS_SECONDS, 1);
    {
        ConsoleCapture console;
        Call("time_source_destroy", {Ref(parent)});
        EXPECT_EQ(console.Text(), "Error: Cannot destroy the time source (index " + std::to_string(parent) +
                                      ") until its children have been destroyed\n");
    }
    EXPECT_TRUE(TimeSource_Exists(parent));
    // A second argument of 1 takes the children along. Without it the call above refused and left
    // both in place.
    Call("time_source_destroy", {Ref(parent), Num(1)});
    EXPECT_FALSE(TimeSource_Exists(parent));
    EXPECT_FALSE(TimeSource_Exists(child));
    // Zero although the built-in roots still exist, so the count leaves them out.
    EXPECT_EQ(TimeSource_GetCount(), 0);

    // From its own callback: flagged, then removed in the same pass.
    s_destroyInCallback = IdOf(Call("time_source_create", {Num(TIME_SOURCE_GLOBAL), Num(1), Num(TS_UNITS_FRAMES),
                                                           Fn("test_destroy_itself"), NoArguments(), Num(-1)}));
    Call("time_source_start", {Ref(s_destroyInCallback)});
    Frame(1);
    // The source repeats without end on a 1-frame period, so this frame would log a second call if
    // the source were still there.
    Frame(1);
    EXPECT_EQ(Calls().size(), 1u);
    std::vector<int32_t> children;
    ASSERT_TRUE(TimeSource_GetChildren(TIME_SOURCE_GLOBAL, &children));
    EXPECT_TRUE(children.empty());
}

TEST_F(TimeSources, BuiltInRootsRefuseWhatTheyCannotDo) {
    struct Case {
        const char* call;
        int32_t id;
        const char* console;
    };
    // The global root has no state, so even a pause is refused. The game root can be paused, but
    // not stopped, reset or destroyed.
    const Case cases[] = {
        {"time_source_pause", TIME_SOURCE_GLOBAL, "Error: Cannot change the state of a stateless built-in time source\n"},
        {"time_source_stop", TIME_SOURCE_GAME, "Error: Cannot stop a built-in time source\n"},
        {"time_source_reset", TIME_SOURCE_GAME, "Error: Cannot reset a built-in time source\n"},
        {"time_source_destroy", TIME_SOURCE_GAME, "Error: Cannot destroy a built-in time source\n"},
        {"time_source_start", 999, "Error: Index 999 does not correspond to an existing time source\n"},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        Call(c.call, {Num(c.id)});
        EXPECT_EQ(console.Text(), c.console) << c.call;
    }
    EXPECT_TRUE(IsUndefined(Call("time_source_get_state", {Num(TIME_SOURCE_GLOBAL)})));
    EXPECT_EQ(Number(Call("time_source_get_state", {Num(TIME_SOURCE_GAME)})), TS_STATE_ACTIVE);
    EXPECT_TRUE(TimeSource_Exists(TIME_SOURCE_GLOBAL));
    EXPECT_FALSE(TimeSource_Exists(TIME_SOURCE_CALL_LATER)) << "the delayed-call root is not for script code";
}

// The first half-second frame runs the looping call alone, 1 entry. The next completes the
// one-shot's second and loops again, 3 entries, and three more frames add one looping call each, 6
// entries.
TEST_F(TimeSources, DelayedCallsRunOnceOrLoopAndCanBeCancelled) {
    const Val once = Call("call_later", {Num(1), Num(TS_UNITS_SECONDS), Fn("test_record_call"), Num(0)});
    const Val looping = Call("call_later", {Num(1), Num(TS_UNITS_FRAMES), Fn("test_record_call"), Num(1)});
    const Val cancelled = Call("call_later", {Num(1), Num(TS_UNITS_SECONDS), Fn("test_record_call")});
    EXPECT_FALSE(Number(Call("time_source_exists", {Val(once)}))) << "script sources only";
    Call("call_cancel", {Val(cancelled)});
    // Delayed calls are counted although time_source_exists denies them. Of the three made, one is
    // already cancelled.
    EXPECT_EQ(TimeSource_GetCount(), 2);
    Frame(kSecond / 2);
    EXPECT_EQ(Calls().size(), 1u) << "the looping frame call";
    Frame(kSecond / 2);
    EXPECT_EQ(Calls().size(), 3u);
    for (int i = 0; i < 3; ++i) Frame(kSecond);
    EXPECT_EQ(Calls().size(), 6u) << "the one-shot call ran once";
    EXPECT_EQ(TimeSource_GetCount(), 1);
    Call("call_cancel", {Val(looping)});
    EXPECT_EQ(TimeSource_GetCount(), 0);
    ConsoleCapture console;
    Call("call_cancel", {Val(looping)});
    EXPECT_NE(console.Text().find("does not correspond to an existing time source"), std::string::npos);
}

}  // namespace
