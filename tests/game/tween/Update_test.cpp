// The shared tweener's per-frame update over the game's own data file: the frame-time filter,
// update intervals, the play modes at the ends of their range, delays, cleaning of tweens whose
// target is gone, deferred play requests and a teardown asked for inside the update.
#include "Code_Main.h"
#include "GameWorld.h"
#include "InstanceId.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "ReplacedNeed.h"
#include "Variable_Instance.h"
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"
#include "Tween_Test_Support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ttxs;

namespace {

using namespace tween_test;

txl::Builtin kDsQueueEnqueue{"ds_queue_enqueue"}, kDsListAdd{"ds_list_add"}, kDsMapAdd{"ds_map_add"},
    kDsPriorityAdd{"ds_priority_add"}, kDsExists{"ds_exists"}, kInstanceDeactivate{"instance_deactivate_object"}, kWeakRefAlive{"weak_ref_alive"}, kGc{"gc_collect"};
txl::VariableName kMark{"mark"};

int64_t g_frameMicros = 16667;
int64_t FrameMicros() { return g_frameMicros; }


void Kill(const Value& id) {
    txl::Instance self;  // the test's own: none
    TXL_WITH(id) bi::instance_destroy();
}

// A booted game with one target, frames of a chosen length, and the update driven event by event.
struct UpdateWorld {
    GameWorld world;
    // The frame time the tweens step by, in place of the frame loop's.
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> frameTime;
    Value target;
    bool Boot() {
        g_frameMicros = 16667;
        if (!world.Boot()) return false;
        frameTime.Replace(&FrameMicros);
        target = ::Id(world.Create(5, 6, "obj_demo_goal"));
        return true;
    }
    CInstance* tweener() { return InstanceOf(Tweener()); }
    void BeginStep() { world.RunEvent(tweener(), EVENT_STEP, 1); }
    void EndStep() { world.RunEvent(tweener(), EVENT_STEP, 2); }
    // One frame of the tweener: its update, then the counts for the next one.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            BeginStep();
            if (tweener()) EndStep();
        }
    }
    double X() { return InstanceOf(target)->m_x; }
    // A linear tween of x from 0 to change over duration steps, counted in for the next frame.
    Value Fire(int32_t mode, double duration, double change, double delay = 0) {
        const Value id = scr::TweenFire({target, ScriptIndex(&txl_Script_EaseLinear), mode, false, delay, duration, "x", 0, change});
        EndStep();
        return bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    }
};

// Appends a callback array [tween, enabled, target, method, args...] to the tween's list of an
// event, making the map and the list as needed.
Value AddCallback(const Value& t, int32_t event, const Value& target, ScriptFunction script, int32_t extraCount = 0,
                  const Value& extra = Value()) {
    if (Get(t, EventMap) == -1) Set(t, EventMap, bi::ds_map_create());
    const Value events = Get(t, EventMap);
    if (!bi::ds_map_exists({events, event}).Truthy()) {
        const Value list = bi::ds_list_create();
        kDsListAdd({list, true});
        kDsMapAdd({events, event, list});
    }
    const Value cb = bi::array_create(4 + extraCount);
    bi::array_set({cb, 0, t});
    bi::array_set({cb, 1, true});
    bi::array_set({cb, 2, target});
    bi::array_set({cb, 3, txl::Method(script, txl::Instance())});
    for (int32_t i = 0; i < extraCount; ++i) bi::array_set({cb, 4 + i, extra});
    kDsListAdd({bi::ds_map_find_value({events, event}), cb});
    return cb;
}

// The events the recording callback saw, in order.
std::vector<double> g_seen;

}  // namespace

// The recording callback: its first argument, or -1 without one.
TXL_SCRIPT(test_update_record) {
    g_seen.push_back(argument[0].IsUndefined() ? -1 : argument[0].Real());
    return Value();
}

// A callback that records the state of the held record as it runs.
Value g_held;
TXL_SCRIPT(test_update_state) {
    g_seen.push_back(Get(g_held, State).Real());
    return Value();
}

// A callback that marks the struct or instance it runs for.
TXL_SCRIPT(test_update_mark) {
    self[kMark] = 1;
    return Value();
}

// A callback that raises its own event once more from inside the run.
Value g_events;
int g_nested = 0;
TXL_SCRIPT(test_update_nested) {
    g_seen.push_back(g_nested);
    if (g_nested++ == 0) scr::TTXS_ExecuteEvent({g_events, 4});
    return Value();
}

// A callback that destroys the instance it runs for.
TXL_SCRIPT(test_update_kill_self) {
    bi::instance_destroy();
    return Value();
}

// The first overlong frame after normal ones counts as the previous one, later ones as the limit.
TEST(TweenUpdate, LongFramesAreFiltered) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    struct FrameCase {
        int64_t micros;
        double counted;
    };
    const FrameCase frames[] = {{16667, 0.016667}, {500000, 0.016667}, {500000, 0.1}, {16667, 0.016667}, {500000, 0.016667}};
    for (const FrameCase& f : frames) {
        g_frameMicros = f.micros;
        w.BeginStep();
        EXPECT_NEAR(TweenerVar(v::deltaTime).Get().Real(), f.counted, 1e-12) << f.micros;
        EXPECT_NEAR(TweenerVar(v::timeScaleDelta).Get().Real(), f.counted, 1e-12);
    }
}

// Steps of a step-timed tween: interval 2 moves it every second frame, 0.5 twice a frame.
TEST(TweenUpdate, TheUpdateIntervalSetsTicksPerFrame) {
    struct IntervalCase {
        double interval;
        int frames;
        double x;
    };
    for (const IntervalCase& c : {IntervalCase{1, 5, 5}, IntervalCase{2, 5, 2}, IntervalCase{2, 6, 3}, IntervalCase{0.5, 5, 10},
                                  IntervalCase{0, 5, 5}, IntervalCase{-1, 3, 3}}) {
        UpdateWorld w;
        ASSERT_TRUE(w.Boot()) << w.world.Log();
        TweenerVar(v::updateInterval) = c.interval;
        w.Fire(TWEEN_MODE_ONCE, 60, 60);
        w.Frames(c.frames);
        EXPECT_DOUBLE_EQ(w.X(), c.x) << "interval " << c.interval;
    }
}

// Interval 2 adds the skipped frame's time to the next one, so delta-timed tweens lose nothing.
TEST(TweenUpdate, SkippedFramesTimeIsCarriedToTheNextTick) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    g_frameMicros = 10000;
    TweenerVar(v::updateInterval) = 2;
    const Value id = scr::TweenFire({w.target, ScriptIndex(&txl_Script_EaseLinear), 0, true, 0, 1, "x", 0, 100});
    w.EndStep();
    w.Frames(4);
    EXPECT_NEAR(w.X(), 4, 1e-9);  // 4 frames of 0.01 s of a 1 s run of 100
    EXPECT_TRUE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], id}).Truthy());
}

// Each mode at the ends of a 4-step run of x from 0 by 4: the value, the stored time and the
// direction after so many ticks; one reflection or wrap per tick.
TEST(TweenUpdate, ThePlayModesAtTheEndsOfTheRange) {
    struct ModeCase {
        int32_t mode;
        int ticks;
        double x, time, start, timeScale;
        int32_t state;  // 0: still playing
    };
    const ModeCase cases[] = {
        {TWEEN_MODE_ONCE, 3, 3, 3, 0, 1, 0},
        {TWEEN_MODE_ONCE, 4, 4, 4, 0, 1, TWEEN_STATE_DESTROYED},
        {TWEEN_MODE_THERE_AND_BACK, 4, 4, 4, 0, -1, 0},
        {TWEEN_MODE_THERE_AND_BACK, 6, 2, 2, 0, -1, 0},
        {TWEEN_MODE_THERE_AND_BACK, 8, 0, 0, 0, -1, TWEEN_STATE_DESTROYED},
        {TWEEN_MODE_BACK_AND_FORTH, 8, 0, 0, 0, 1, 0},
        {TWEEN_MODE_BACK_AND_FORTH, 10, 2, 2, 0, 1, 0},
        {TWEEN_MODE_WRAP, 4, 0, 0, 0, 1, 0},
        {TWEEN_MODE_WRAP, 5, 1, 1, 0, 1, 0},
        {TWEEN_MODE_WRAP_SHIFT, 4, 4, 0, 4, 1, 0},
        {TWEEN_MODE_WRAP_SHIFT, 6, 6, 2, 4, 1, 0},
        {TWEEN_MODE_WRAP_SHIFT, 8, 8, 0, 8, 1, 0},
    };
    for (const ModeCase& c : cases) {
        UpdateWorld w;
        ASSERT_TRUE(w.Boot()) << w.world.Log();
        const Value t = w.Fire(c.mode, 4, 4);
        w.Frames(c.ticks);
        const std::string where = "mode " + std::to_string(c.mode) + " after " + std::to_string(c.ticks);
        EXPECT_DOUBLE_EQ(w.X(), c.x) << where;
        EXPECT_DOUBLE_EQ(Get(t, Time).Real(), c.time) << where;
        EXPECT_DOUBLE_EQ(Get(t, Start).Real(), c.start) << where;
        EXPECT_DOUBLE_EQ(Get(t, TimeScale).Real(), c.timeScale) << where;
        EXPECT_DOUBLE_EQ(Get(t, PlayDirection).Real(), c.timeScale) << where;
        if (c.state == 0)
            EXPECT_TRUE(Get(t, State) == w.target) << where;
        else
            EXPECT_TRUE(Get(t, State) == c.state) << where;
    }
}

// A 4-step run that overshoots by 0.3 with time scale 1.3 is reflected once, not clamped.
TEST(TweenUpdate, AnOvershootIsReflectedAndOnlyTheEasedTimeIsClamped) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.Fire(TWEEN_MODE_BACK_AND_FORTH, 3.6, 3.6);
    Set(t, TimeScale, 1.3);
    w.Frames(3);  // 3.9: 0.3 past the end
    EXPECT_NEAR(Get(t, Time).Real(), 3.3, 1e-12);
    EXPECT_NEAR(w.X(), 3.3, 1e-6);  // x is held in single precision
    EXPECT_DOUBLE_EQ(Get(t, TimeScale).Real(), -1.3);
}

// Finish callbacks run before the tween is destroyed; continue runs at every turn.
TEST(TweenUpdate, EventsAtTheEndsRunBeforeTheDestroy) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    g_seen.clear();
    const Value t = w.Fire(TWEEN_MODE_THERE_AND_BACK, 2, 2);
    g_held = t;
    AddCallback(t, 1, w.target, &txl_Script_test_update_state);
    AddCallback(t, 5, w.target, &txl_Script_test_update_record, 1, 5);
    w.Frames(4);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0], 5);
    // The finish callback saw the record's state before TweenDestroy: stopped.
    EXPECT_EQ(g_seen[1], TWEEN_STATE_STOPPED);
    EXPECT_TRUE(Get(t, State) == TWEEN_STATE_DESTROYED);
    EXPECT_TRUE(Get(t, Target) == noone);
    g_held = Value();
}

TEST(TweenUpdate, AnUnknownModeIsReportedOnceAndPlaysOnceAfterwards) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.Fire(TWEEN_MODE_ONCE, 4, 4);
    Set(t, Mode, 7);
    w.Frames(4);
    const size_t reported = Count(w.world.Log(), "Invalid Tween Mode! --> Reverting to TWEEN_MODE_ONCE");
    EXPECT_GT(reported, 0u) << w.world.Log();
    EXPECT_TRUE(Get(t, Mode) == 0);
    EXPECT_DOUBLE_EQ(w.X(), 3);  // nothing else happened in that tick
    w.Frames(1);
    EXPECT_DOUBLE_EQ(w.X(), 4);
    EXPECT_TRUE(Get(t, State) == TWEEN_STATE_DESTROYED);
    w.Frames(2);
    EXPECT_EQ(Count(w.world.Log(), "Invalid Tween Mode!"), reported);  // once: the mode was corrected
}

// A delay of 30 at time scale 2 ends at tick 15: delay finished, then play, and the start value.
TEST(TweenUpdate, ADelayCountsDownAtTheTweensOwnSpeed) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    g_seen.clear();
    const Value t = w.Fire(TWEEN_MODE_ONCE, 10, 10, 30);
    Set(t, TimeScale, 2);
    AddCallback(t, 10, w.target, &txl_Script_test_update_record, 1, 10);
    AddCallback(t, 0, w.target, &txl_Script_test_update_record, 1, 0);
    InstanceOf(w.target)->m_x = 99;
    w.Frames(14);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_DOUBLE_EQ(Get(t, Delay).Real(), 2);
    w.Frames(1);
    EXPECT_EQ(g_seen, (std::vector<double>{10, 0}));
    EXPECT_DOUBLE_EQ(w.X(), 0);
    EXPECT_TRUE(Get(t, State) == w.target);
    EXPECT_TRUE(Get(t, Delay) == -1);
    EXPECT_EQ(bi::ds_list_size(TweenerVar(v::delayedTweens)).Int(), 0);
    w.Frames(1);
    EXPECT_DOUBLE_EQ(w.X(), 2);
}

// With interval 0.5 a delay that ends in the first tick leaves the list shorter for the second.
TEST(TweenUpdate, LaterTicksOfAFrameWalkOnlyTheDelaysLeft) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    TweenerVar(v::updateInterval) = 0.5;
    w.Fire(TWEEN_MODE_ONCE, 10, 10, 1);
    w.Fire(TWEEN_MODE_ONCE, 10, 10, 1);
    w.Frames(1);
    EXPECT_EQ(bi::ds_list_size(TweenerVar(v::delayedTweens)).Int(), 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// A destroyed target among 25 tweens: cleaned out of the list and the map within 3 frames.
TEST(TweenUpdate, ATweenWhoseTargetIsGoneIsCleanedWithinThreeFrames) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value other = ::Id(w.world.Create(1, 1, "obj_demo_goal"));
    const Value sleeper = ::Id(w.world.Create(2, 2, "obj_demo_goal"));
    Value doomed, kept;
    for (int i = 0; i < 25; ++i) {
        Value on = w.target;
        if (i == 20) on = other;
        if (i == 12) on = sleeper;
        const Value id = scr::TweenFire({on, ScriptIndex(&txl_Script_EaseLinear), 0, false, 0, 100, "x", 0, 1});
        if (i == 20) doomed = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
        if (i == 12) kept = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    }
    w.EndStep();
    AddCallback(doomed, 1, other, &txl_Script_test_update_record);
    const Value events = Get(doomed, EventMap);
    const Value doomedId = Get(doomed, TweenId);
    Kill(other);
    kInstanceDeactivate(sleeper);
    w.Frames(3);
    EXPECT_EQ(bi::ds_list_size(TweenerVar(v::tweens)).Int(), 24);
    EXPECT_FALSE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], doomedId}).Truthy());
    EXPECT_TRUE(Get(doomed, State) == TWEEN_STATE_DESTROYED);
    EXPECT_FALSE(kDsExists({events, 1}).Truthy());
    // The deactivated target's tween stays, frozen, and the target stays deactivated.
    EXPECT_TRUE(Get(kept, State) == sleeper);
    EXPECT_DOUBLE_EQ(Get(kept, Time).Real(), 0);
    EXPECT_FALSE(bi::instance_exists(sleeper).Truthy());
}

// Plays asked for during the update land after the walks; a destroyed tween's request is dropped.
TEST(TweenUpdate, StateChangesQueuedDuringTheUpdateApplyAfterTheWalks) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.Fire(TWEEN_MODE_ONCE, 10, 10);
    const Value gone = w.Fire(TWEEN_MODE_ONCE, 10, 10);
    Set(t, State, StateCode(TWEEN_STATE_PAUSED));
    scr::TweenDestroy(gone);
    const Value changer = TweenerVar(v::stateChanger);
    kDsQueueEnqueue({changer, t, w.target});
    kDsQueueEnqueue({changer, gone, w.target});
    w.Frames(1);
    EXPECT_TRUE(Get(t, State) == w.target);
    EXPECT_DOUBLE_EQ(Get(t, Time).Real(), 0);  // not walked in that frame
    EXPECT_TRUE(Get(gone, State) == TWEEN_STATE_DESTROYED);
    EXPECT_EQ(bi::ds_queue_size(changer).Int(), 0);
    w.Frames(1);
    EXPECT_DOUBLE_EQ(Get(t, Time).Real(), 1);
}

// The tweener destroyed from a callback keeps its lists to the end of the update, then goes once.
TEST(TweenUpdate, ATeardownAskedForInsideTheUpdateRunsAtItsEndOnce) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.Fire(TWEEN_MODE_ONCE, 1, 1);
    const Value tweener = Tweener();
    AddCallback(t, 1, tweener, &txl_Script_test_update_kill_self);
    const Value tweens = TweenerVar(v::tweens);
    w.BeginStep();
    EXPECT_FALSE(bi::instance_exists(tweener).Truthy());
    EXPECT_FALSE(kDsExists({tweens, 2}).Truthy());
    EXPECT_TRUE(G[v::TTXS_Environment] == noone);
}

// The event list cleaning drops callbacks whose target is gone, keeps deactivated ones, and
// never touches a list destroyed with its tween while it waited.
TEST(TweenUpdate, OneQueuedEventListIsCleanedPerFrame) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value a = ::Id(w.world.Create(1, 1, "obj_demo_goal"));
    const Value b = ::Id(w.world.Create(2, 2, "obj_demo_goal"));
    const Value t = w.Fire(TWEEN_MODE_ONCE, 100, 1);
    AddCallback(t, 2, a, &txl_Script_test_update_record);
    AddCallback(t, 2, b, &txl_Script_test_update_record);
    AddCallback(t, 2, w.target, &txl_Script_test_update_record);
    const Value list = bi::ds_map_find_value({Get(t, EventMap), 2});
    const Value cleaner = TweenerVar(v::eventCleaner);
    kDsPriorityAdd({cleaner, list, list});
    Kill(a);
    kInstanceDeactivate(b);
    w.Frames(1);
    EXPECT_EQ(bi::ds_list_size(list).Int(), 3);  // flag, b, target
    EXPECT_FALSE(bi::instance_exists(b).Truthy());
    EXPECT_EQ(bi::ds_priority_size(cleaner).Int(), 0);
    // Queued twice, then its tween's target goes: the clean pass frees the lists and takes them
    // out of the queue, so no later list that reuses the id is cleaned in their place.
    kDsPriorityAdd({cleaner, list, list});
    kDsPriorityAdd({cleaner, list, list});
    Kill(w.target);
    TweenerVar(v::flushDestroyed) = true;
    w.BeginStep();
    EXPECT_FALSE(kDsExists({list, 2}).Truthy());
    EXPECT_EQ(bi::ds_priority_size(cleaner).Int(), 0);
}

// ---- Event callbacks ----

namespace {

// TweenAddCallback as game code calls it, from the test's own scope (no self).
Value Add(const txl::Arguments& args) { return scr::TweenAddCallback(args); }

}  // namespace

// The array's layout, its target forms, and the queueing of a list at every tenth entry.
TEST(TweenEvents, AddCallbackLaysOutItsArrayAndQueuesEveryTenthEntry) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    const Value t = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    EXPECT_TRUE(Get(t, EventMap) == -1);
    EXPECT_TRUE(scr::TweenEventIsEnabled({id, 1}) == true);
    const Value rec = Unbound(&txl_Script_test_update_record);
    const Value four = Add({id, 1, w.target, rec});
    EXPECT_EQ(bi::array_length(four).Int(), 4);
    EXPECT_TRUE(bi::array_get({four, 0}) == id);
    EXPECT_TRUE(bi::array_get({four, 1}) == true);
    EXPECT_TRUE(bi::array_get({four, 2}) == w.target);
    const Value seven = Add({id, 1, obj::obj_demo_goal, rec, "a", "b", "c"});
    EXPECT_EQ(bi::array_length(seven).Int(), 7);
    EXPECT_TRUE(bi::array_get({seven, 2}) == obj::obj_demo_goal);
    EXPECT_TRUE(bi::array_get({seven, 6}) == "c");
    // A struct target is held weakly.
    const Value holder = NewStruct();
    const Value weak = Add({id, 1, holder, rec});
    EXPECT_TRUE(kWeakRefAlive(bi::array_get({weak, 2})).Truthy());
    // Sizes 10, 20 and 30 of the same list queue it; the first entry never does.
    const Value cleaner = TweenerVar(v::eventCleaner);
    const Value list = bi::ds_map_find_value({Get(t, EventMap), 1});
    std::vector<int64_t> queuedAt;
    for (int i = 0; i < 28; ++i) {
        const int64_t before = bi::ds_priority_size(cleaner).Int();
        Add({id, 1, w.target, rec});
        if (bi::ds_priority_size(cleaner).Int() > before) queuedAt.push_back(bi::ds_list_size(list).Int());
    }
    EXPECT_EQ(queuedAt, (std::vector<int64_t>{10, 20, 30}));
    EXPECT_TRUE(bi::ds_priority_find_priority({cleaner, list}) == list);
    // An unknown tween gives the null callback.
    EXPECT_TRUE(Add({12345, 1, w.target, rec}).IsUndefined());
}

// Registration order; a gone target removed with the index stepped back, so the next one
// still runs; deactivated targets kept and left deactivated; disabled callbacks skipped.
TEST(TweenEvents, CallbacksRunInOrderAndDeadOnesLeaveTheList) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    const Value t = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    const Value gone = ::Id(w.world.Create(1, 1, "obj_demo_goal"));
    const Value asleep = ::Id(w.world.Create(2, 2, "obj_demo_goal"));
    const Value rec = Unbound(&txl_Script_test_update_record);
    Add({id, 1, w.target, rec, 1});
    Add({id, 1, gone, rec, 2});
    Add({id, 1, w.target, rec, 3});
    Add({id, 1, asleep, rec, 4});
    const Value off = Add({id, 1, w.target, rec, 5});
    Add({id, 1, w.target, rec, 6});
    scr::TweenCallbackEnable({off, false});
    Kill(gone);
    kInstanceDeactivate(asleep);
    g_seen.clear();
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 1});
    EXPECT_EQ(g_seen, (std::vector<double>{1, 3, 6}));
    const Value list = bi::ds_map_find_value({Get(t, EventMap), 1});
    EXPECT_EQ(bi::ds_list_size(list).Int(), 6);  // flag and five: the gone one left
    EXPECT_FALSE(bi::instance_exists(asleep).Truthy());
    // A disabled event runs nothing and removes nothing.
    scr::TweenEventEnable({id, 1, false});
    g_seen.clear();
    Kill(w.target);
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 1});
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(bi::ds_list_size(list).Int(), 6);
    // Enabled again, every callback of the destroyed target leaves, disabled one included.
    scr::TweenEventEnable({id, 1, true});
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 1});
    EXPECT_EQ(bi::ds_list_size(list).Int(), 2);  // flag and the deactivated target's
}

// 37 extra arguments run; 38 make the array too long and the callback never runs.
TEST(TweenEvents, ThirtySevenArgumentsRunAndThirtyEightDoNot) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.Fire(TWEEN_MODE_ONCE, 10, 10);
    const Value rec = Unbound(&txl_Script_test_update_record);
    for (int extra : {37, 38}) {
        const Value cb = bi::array_create(4 + extra);
        bi::array_set({cb, 0, Get(t, TweenId)});
        bi::array_set({cb, 1, true});
        bi::array_set({cb, 2, w.target});
        bi::array_set({cb, 3, rec});
        for (int i = 0; i < extra; ++i) bi::array_set({cb, 4 + i, extra});
        if (Get(t, EventMap) == -1) Set(t, EventMap, bi::ds_map_create());
        const Value list = bi::ds_list_create();
        kDsListAdd({list, true, cb});
        bi::ds_map_set({Get(t, EventMap), extra, list});
    }
    g_seen.clear();
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 37});
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 38});
    EXPECT_EQ(g_seen, (std::vector<double>{37}));
}

// A struct target runs the callback with the struct as self; once it is gone the callback leaves.
TEST(TweenEvents, StructTargetsAreWeakReferences) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    const Value t = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    Value holder = NewStruct();
    Add({id, 2, holder, Unbound(&txl_Script_test_update_mark)});
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 2});
    EXPECT_TRUE(txl::Of(holder)[kMark] == 1);
    const Value list = bi::ds_map_find_value({Get(t, EventMap), 2});
    holder = Value();
    kGc();  // the collection runs at the end of the next frame
    w.world.Step(1);
    ASSERT_FALSE(kWeakRefAlive(bi::array_get({bi::ds_list_find_value({list, 1}), 2})).Truthy());
    scr::TTXS_ExecuteEvent({Get(t, EventMap), 2});
    EXPECT_EQ(bi::ds_list_size(list).Int(), 1);
}

// Invalidate, clear and the questions about a callback.
TEST(TweenEvents, InvalidatedAndClearedCallbacksStopCounting) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    const Value rec = Unbound(&txl_Script_test_update_record);
    const Value a = Add({id, 1, w.target, rec});
    const Value b = Add({id, 1, w.target, rec});
    EXPECT_TRUE(scr::TweenCallbackIsEnabled(a) == true);
    scr::TweenEventClear({id, 1});
    EXPECT_TRUE(scr::TweenCallbackIsEnabled(a) == false);
    EXPECT_TRUE(scr::TweenCallbackIsValid(a) == true);
    scr::TweenCallbackInvalidate(b);
    EXPECT_TRUE(scr::TweenCallbackIsValid(b) == false);
    EXPECT_TRUE(scr::TweenCallbackIsEnabled(Value()) == false);
    scr::TweenCallbackEnable({scr::TweenCallbackNull(), true});
    // A flag set before any callback stays in force.
    scr::TweenEventEnable({id, 3, false});
    Add({id, 3, w.target, rec});
    EXPECT_TRUE(scr::TweenEventIsEnabled({id, 3}) == false);
    EXPECT_EQ(scr::TweenEventIsEnabled({999, 3}).Real(), 0);
}

// A nested run of the same event drops the gone callback; the outer run, which counted it, stops
// at the end of the shortened list instead of reading past it.
TEST(TweenEvents, ANestedRunOfTheSameEventStaysInsideTheList) {
    UpdateWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    const Value t = bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    const Value gone = ::Id(w.world.Create(1, 1, "obj_demo_goal"));
    Add({id, 4, w.target, Unbound(&txl_Script_test_update_nested)});
    Add({id, 4, gone, Unbound(&txl_Script_test_update_record)});
    Kill(gone);
    g_events = Get(t, EventMap);
    g_nested = 0;
    g_seen.clear();
    scr::TTXS_ExecuteEvent({g_events, 4});
    EXPECT_EQ(g_seen, (std::vector<double>{0, 1}));
    EXPECT_EQ(bi::ds_list_size(bi::ds_map_find_value({g_events, 4})).Int(), 2);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
    g_events = Value();
}
