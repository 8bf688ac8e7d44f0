// The tween library's commands over the game's own data file: selections, playing, destroying,
// the state commands and queries, the system settings and counts, the forced update and the easy
// tweens.
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_String.h"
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

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace ttxs;

namespace {

using namespace tween_test;

txl::Builtin kDeactivate{"instance_deactivate_object"}, kStackSize{"ds_stack_size"}, kJsonParse{"json_parse"};

int64_t FrameMicros() { return 16667; }

Value StateOf(const Value& id) { return Get(Record(id), State); }

// (event, the record's state as the callback saw it)
using Seen = std::vector<std::pair<int, double>>;
Seen g_seen;
Value g_held;

// A booted game with one target, a steady frame time, and the tweener's update by event.
struct CommandWorld {
    GameWorld world;
    // The frame time the tweens step by, in place of the frame loop's.
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> frameTime;
    Value target;
    bool Boot() {
        if (!world.Boot()) return false;
        frameTime.Replace(&FrameMicros);
        target = Make("obj_demo_goal");
        g_seen.clear();
        return true;
    }
    ~CommandWorld() {
        g_held = Value();
    }
    Value Make(const char* object) { return ::Id(world.Create(0, 0, object)); }
    // A stopped tween of x from 20 to 100 over 10 steps, kept when it finishes.
    Value Created(const Value& on, int32_t mode = TWEEN_MODE_ONCE, double delay = 0) {
        return scr::TweenCreate({on, ScriptIndex(&txl_Script_EaseLinear), mode, false, delay, 10, "x", 20, 100});
    }
    // The same, fired: playing at once and destroyed when done.
    Value Fired(const Value& on) {
        return scr::TweenFire({on, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0, 10, "x", 20, 100});
    }
    CInstance* tweener() { return InstanceOf(Tweener()); }
    // The counts the next update walks, without an update.
    void CountIn() { world.RunEvent(tweener(), EVENT_STEP, 2); }
    void Frame() {
        world.RunEvent(tweener(), EVENT_STEP, 1);
        if (tweener()) world.RunEvent(tweener(), EVENT_STEP, 2);
    }
    double X(const Value& who) { return InstanceOf(who)->m_x; }
    void SetX(const Value& who, double x) { txl::Of(who).x = x; }
};

}  // namespace

// The recording callback: its event number and the held record's state at that moment.
TXL_SCRIPT(test_cmd_record) {
    g_seen.emplace_back(int(argument[0].Real()), Get(g_held, State).Real());
    return Value();
}

// A callback that makes a new tween on the instance it runs for.
TXL_SCRIPT(test_cmd_create) {
    scr::TweenCreate({self.id, ScriptIndex(&txl_Script_EaseLinear), 0, false, 0, 10, "x", 0, 1});
    return Value();
}

// A callback that plays another tween, as a chain does from inside the update.
Value g_next;
TXL_SCRIPT(test_cmd_play_next) {
    scr::TweenPlay(g_next);
    return Value();
}

namespace {
// Every event of the tween reports to test_cmd_record, which watches this record.
void Watch(const Value& id, const Value& target) {
    g_held = Record(id);
    for (int event = TWEEN_EVENT_PLAY; event <= TWEEN_EVENT_FINISH_DELAY; ++event)
        scr::TweenAddCallback({id, event, target, txl::Method(&txl_Script_test_cmd_record, txl::Instance()), event});
}
}  // namespace

TEST(TweenSelections, BuildersAndTheSelectionStack) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    EXPECT_EQ(Text(scr::TweensGroup(3)), "23");
    EXPECT_EQ(Text(scr::TweensAll()), "10");
    EXPECT_EQ(Text(scr::TweensTarget(w.target)), "3" + std::to_string(w.target.Int()));
    const Value t1 = w.Created(w.target), t2 = w.Created(w.target), t3 = w.Created(w.target);
    for (const Value& t : {t1, t2, t3}) scr::TweenPlay(t);
    // A list selection pops its own array: the stack is as it was before.
    const Value below = scr::Tweens(t3);
    const Value depth = kStackSize(G[v::TTXS_TweensStack]);
    scr::TweenStop(scr::Tweens({t1, t2}));
    EXPECT_EQ(kStackSize(G[v::TTXS_TweensStack]).Int(), depth.Int());
    EXPECT_EQ(StateOf(t1).Int(), TWEEN_STATE_STOPPED);
    EXPECT_EQ(StateOf(t2).Int(), TWEEN_STATE_STOPPED);
    EXPECT_EQ(StateOf(t3), w.target);
    scr::TweenPause(below);
    EXPECT_EQ(StateOf(t3).Int(), TWEEN_STATE_PAUSED);
    // Two selections run in the order they were made: each reaches the other's tweens.
    const Value a = scr::Tweens(t1), b = scr::Tweens(t3);
    scr::TweenPlay(a);
    EXPECT_EQ(StateOf(t3), w.target);
    EXPECT_EQ(StateOf(t1).Int(), TWEEN_STATE_STOPPED);
    scr::TweenPlay(b);
    EXPECT_EQ(StateOf(t1), w.target);
    // No ids: nothing selected, nothing reported; a stale "00" on an empty stack runs nothing.
    scr::TweenPause(scr::Tweens());
    scr::TweenPause("00");
    EXPECT_EQ(StateOf(t1), w.target);
    // An id that resolves to nothing is reported and skipped; the walk goes on.
    scr::TweenPause(scr::Tweens({999, t1}));
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u) << w.world.Log();
    EXPECT_EQ(StateOf(t1).Int(), TWEEN_STATE_PAUSED);
    // More than three extras run nothing, yet a list selection still takes its array.
    const Value before = kStackSize(G[v::TTXS_TweensStack]);
    scr::TTXS_TweensExecute({scr::Tweens(t3), ScriptIndex(&txl_Script_TweenPause), 1, 2, 3, 4});
    scr::TTXS_TweensExecute({"10", ScriptIndex(&txl_Script_TweenPause), 1, 2, 3, 4});
    EXPECT_EQ(kStackSize(G[v::TTXS_TweensStack]).Int(), before.Int());
    EXPECT_EQ(StateOf(t3), w.target);
}

TEST(TweenSelections, GroupsTargetsObjectsAndTheirChildren) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value parent = w.Make("obj_demo_solid"), child = w.Make("obj_demo_block"), other = w.target;
    const Value onParent = w.Created(parent), onChild = w.Created(child), onOther = w.Created(other);
    Set(Record(onChild), Group, 3);
    Set(Record(onOther), Group, 12);
    struct Case {
        const char* name;
        Value selection;
        bool parent, child, other;
    };
    const Case cases[] = {
        {"group 3", scr::TweensGroup(3), false, true, false},
        {"group 12", "212", false, false, true},
        {"an instance", scr::TweensTarget(child), false, true, false},
        {"an object and its children", Value("3") + bi::string(obj::obj_demo_solid), true, true, false},
        {"a child object only", Value("3") + bi::string(obj::obj_demo_block), false, true, false},
        {"all", all, true, true, true},
        {"an unknown kind", "90", false, false, false},
    };
    for (const Case& c : cases) {
        for (const Value& t : {onParent, onChild, onOther}) Set(Record(t), State, StateCode(TWEEN_STATE_STOPPED));
        scr::TweenResume(c.selection);  // nothing is paused: no change
        Set(Record(onParent), State, StateCode(TWEEN_STATE_PAUSED));
        Set(Record(onChild), State, StateCode(TWEEN_STATE_PAUSED));
        Set(Record(onOther), State, StateCode(TWEEN_STATE_PAUSED));
        scr::TweenResume(c.selection);
        EXPECT_EQ(StateOf(onParent) == parent, c.parent) << c.name;
        EXPECT_EQ(StateOf(onChild) == child, c.child) << c.name;
        EXPECT_EQ(StateOf(onOther) == other, c.other) << c.name;
    }
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(TweenSelections, DeactivatedTargetsAreReachedOnlyWhenIncludedAndStayDeactivated) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value sleeper = w.Make("obj_demo_block");
    const Value t = w.Created(sleeper), awake = w.Created(w.target);
    kDeactivate(sleeper);
    scr::TweenPlay(all);
    EXPECT_EQ(StateOf(t).Int(), TWEEN_STATE_STOPPED);
    EXPECT_EQ(StateOf(awake), w.target);
    scr::TweensIncludeDeactivated(true);
    for (const Value& selection : {Value(all), scr::TweensTarget(w.target), Value("3") + bi::string(obj::obj_demo_solid)})
        scr::TweenPause(selection);
    EXPECT_EQ(StateOf(awake).Int(), TWEEN_STATE_PAUSED);
    scr::TweenPlay(scr::TweensAll());
    EXPECT_EQ(StateOf(t), sleeper);
    // Reached by its object's parent too, and still deactivated afterwards.
    scr::TweenPause(Value("3") + bi::string(obj::obj_demo_solid));
    EXPECT_EQ(StateOf(t).Int(), TWEEN_STATE_PAUSED);
    EXPECT_FALSE(bi::instance_exists(sleeper).Truthy());
    // A new tweener puts the setting back.
    scr::SharedTweenerDestroy();
    scr::SharedTweener();
    EXPECT_FALSE(G[v::TTXS_TweensIncludeDeactivated].Get().Truthy());
}

TEST(TweenSelections, TheWalkCountIsFixedAtItsStart) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t1 = w.Created(w.target), t2 = w.Created(w.target);
    for (const Value& t : {t1, t2})
        scr::TweenAddCallback({t, TWEEN_EVENT_PLAY, w.target, txl::Method(&txl_Script_test_cmd_create, txl::Instance())});
    const Value listed = bi::ds_list_size(TweenerVar(v::tweens));
    scr::TweenPlay(all);
    // Each play made a tween; the walk did not reach them.
    EXPECT_EQ(bi::ds_list_size(TweenerVar(v::tweens)).Int(), listed.Int() + 2);
    EXPECT_EQ(scr::TweenSystemCount("playing").Int(), 2);
    EXPECT_EQ(scr::TweenSystemCount("stopped").Int(), 2);
}

TEST(TweenSelections, EventCommandsReachEachSelectedTween) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value sleeper = w.Make("obj_demo_block");
    const Value a = w.Created(w.target), b = w.Created(w.target), asleep = w.Created(sleeper);
    kDeactivate(sleeper);
    scr::TweenEventEnable({scr::TweensAll(), TWEEN_EVENT_PAUSE, false});
    EXPECT_FALSE(scr::TweenEventIsEnabled({a, TWEEN_EVENT_PAUSE}).Truthy());
    EXPECT_FALSE(scr::TweenEventIsEnabled({b, TWEEN_EVENT_PAUSE}).Truthy());
    EXPECT_TRUE(scr::TweenEventIsEnabled({asleep, TWEEN_EVENT_PAUSE}).Truthy());
    const Value script = txl::Method(&txl_Script_test_cmd_record, txl::Instance());
    const Value onA = scr::TweenAddCallback({a, TWEEN_EVENT_FINISH, w.target, script, 1});
    const Value onB = scr::TweenAddCallback({b, TWEEN_EVENT_FINISH, w.target, script, 1});
    scr::TweenEventClear({scr::Tweens(a), TWEEN_EVENT_FINISH});
    EXPECT_FALSE(scr::TweenCallbackIsEnabled(onA).Truthy());
    EXPECT_TRUE(scr::TweenCallbackIsValid(onA).Truthy());
    EXPECT_TRUE(scr::TweenCallbackIsEnabled(onB).Truthy());
}

TEST(TweenPlay, RestartsForwardAppliesTheStartAndFiresThePlayEvent) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(w.target);
    Watch(id, w.target);
    const Value t = Record(id);
    Set(t, Time, 7);
    Set(t, TimeScale, -2);
    Set(t, PlayDirection, -1);
    w.SetX(w.target, -1);
    EXPECT_TRUE(scr::TweenPlay(id).IsUndefined());
    EXPECT_EQ(Get(t, State), w.target);
    EXPECT_EQ(Get(t, Time).Real(), 0);
    EXPECT_EQ(Get(t, TimeScale).Real(), 2);
    EXPECT_EQ(Get(t, PlayDirection).Real(), 1);
    EXPECT_EQ(Get(t, Delay).Real(), -1);
    EXPECT_EQ(w.X(w.target), 20);
    EXPECT_EQ(g_seen, (Seen{{TWEEN_EVENT_PLAY, w.target.Real()}}));
    // Played again, a playing tween starts over.
    w.Frame();
    w.Frame();
    EXPECT_GT(w.X(w.target), 20);
    scr::TweenPlay(t);
    EXPECT_EQ(w.X(w.target), 20);
    EXPECT_EQ(Get(t, Time).Real(), 0);
    // With the definition arguments it is redefined on its own target, then played.
    scr::TweenPlay({id, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0, 40, "y", 5, 9});
    EXPECT_EQ(Get(t, Duration).Real(), 40);
    EXPECT_EQ(Get(t, ChangeAmount).Real(), 4);
    EXPECT_EQ(Get(t, PropertyData), w.target);
    EXPECT_EQ(InstanceOf(w.target)->m_y, 5);
    // Bad tweens: a missing id is reported once, no tween or other values do nothing.
    EXPECT_EQ(scr::TTXS_TweenPlay(12345).Real(), 0);
    EXPECT_EQ(scr::TTXS_TweenPlay(Value()).Real(), 0);
    scr::TweenPlay(Value());
    scr::TweenPlay(kJsonParse("{}"));
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u) << w.world.Log();
}

TEST(TweenPlay, ADelayQueuesTheTweenAndStaysForLaterPlays) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(w.target);
    Watch(id, w.target);
    const Value t = Record(id);
    const Value delayed = TweenerVar(v::delayedTweens);
    w.SetX(w.target, -1);
    scr::TweenPlayDelay({id, 30});
    EXPECT_EQ(Get(t, State).Int(), TWEEN_STATE_DELAYED);
    EXPECT_EQ(Get(t, Delay).Real(), 30);
    EXPECT_EQ(bi::ds_list_size(delayed).Int(), 1);
    EXPECT_EQ(w.X(w.target), -1);
    EXPECT_TRUE(g_seen.empty());
    // Played again while waiting: listed once, so the delay still counts down once a step.
    scr::TweenPlay(id);
    EXPECT_EQ(bi::ds_list_size(delayed).Int(), 1);
    w.CountIn();
    for (int i = 0; i < 29; ++i) w.Frame();
    EXPECT_EQ(Get(t, State).Int(), TWEEN_STATE_DELAYED);
    w.Frame();
    EXPECT_EQ(Get(t, State), w.target);
    EXPECT_EQ(g_seen, (Seen{{TWEEN_EVENT_FINISH_DELAY, TWEEN_STATE_DELAYED}, {TWEEN_EVENT_PLAY, w.target.Real()}}));
    // The delay stays: a later plain play waits it again.
    scr::TweenStop(id);
    scr::TweenPlay(id);
    EXPECT_EQ(Get(t, State).Int(), TWEEN_STATE_DELAYED);
    EXPECT_EQ(Get(t, Delay).Real(), 30);
    // Over a selection each tween takes the delay.
    const Value other = w.Created(w.target);
    scr::TweenPlayDelay({scr::Tweens(other), 5});
    EXPECT_EQ(Get(Record(other), DelayStart).Real(), 5);
    EXPECT_EQ(StateOf(other).Int(), TWEEN_STATE_DELAYED);
}

TEST(TweenPlay, InsideTheWalkTheStateWaitsForItsEnd) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value runner = w.Fired(w.target);
    g_next = w.Created(w.target);
    const Value next = Record(g_next);
    scr::TweenAddCallback({runner, TWEEN_EVENT_FINISH, w.target, txl::Method(&txl_Script_test_cmd_play_next, txl::Instance())});
    scr::TweenAddCallback({g_next, TWEEN_EVENT_PLAY, w.target, txl::Method(&txl_Script_test_cmd_record, txl::Instance()), 0});
    g_held = next;
    w.CountIn();
    for (int i = 0; i < 20 && g_seen.empty(); ++i) w.Frame();
    // The play event ran inside the walk and saw the old state; the state came after the walk.
    ASSERT_EQ(g_seen, (Seen{{TWEEN_EVENT_PLAY, TWEEN_STATE_STOPPED}}));
    EXPECT_EQ(Get(next, State), w.target);
    EXPECT_EQ(bi::ds_queue_size(TweenerVar(v::stateChanger)).Int(), 0);
}

TEST(TweenDestroy, TwoPhasesAndTheTargetWithIt) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Fired(w.target);
    const Value t = Record(id);
    const Value all_before = scr::TweenSystemCount();
    EXPECT_EQ(scr::TweenSystemCount("playing").Int(), 1);
    scr::TweenDestroy(id);
    EXPECT_FALSE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], id}).Truthy());
    EXPECT_FALSE(scr::TweenExists(id).Truthy());
    EXPECT_FALSE(scr::TweenExists(t).Truthy());
    EXPECT_EQ(RValue_Kind(Get(t, State).Raw()), KIND_INT64);
    EXPECT_EQ(Get(t, State).Int(), TWEEN_STATE_DESTROYED);
    EXPECT_TRUE(Get(t, TweenId).IsUndefined());
    EXPECT_EQ(Get(t, Target).Real(), noone);
    // Still listed and counted until the clean pass reaches it.
    EXPECT_EQ(scr::TweenSystemCount().Int(), all_before.Int());
    EXPECT_EQ(scr::TweenSystemCount("all").Int(), all_before.Int());
    EXPECT_EQ(scr::TweenSystemCount("playing").Int(), 0);
    scr::TweenDestroy(t);  // a second time changes nothing
    scr::TweenSystemFlushDestroyed();
    w.Frame();
    EXPECT_EQ(scr::TweenSystemCount().Int(), all_before.Int() - 1);
    // destroy 2: a deactivated target is activated, then destroyed with the tween.
    const Value victim = w.Make("obj_demo_block");
    const Value doomed = w.Created(victim);
    const Value doomedRecord = Record(doomed);
    scr::TweenDestroyWhenDone({doomed, true, true});
    kDeactivate(victim);
    scr::TweenDestroy(doomed);
    bi::instance_activate_object(victim);
    EXPECT_FALSE(bi::instance_exists(victim).Truthy());
    EXPECT_EQ(Get(doomedRecord, Target), victim);  // the field keeps the old target
    // A missing id: reported by TweenDestroy, silent for the safe form; no tween at all: nothing.
    scr::TweenDestroySafe(12345);
    scr::TweenDestroySafe(Value());
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 0u) << w.world.Log();
    scr::TweenDestroy(12345);
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u);
    scr::TweenDestroy(Value());
    scr::TweenDestroy(kJsonParse("{}"));
    // A selection destroys every tween whose target exists, through the safe form too.
    const Value a = w.Created(w.target), b = w.Created(w.target);
    scr::TweenDestroySafe(scr::Tweens(a));
    EXPECT_FALSE(scr::TweenExists(a).Truthy());
    scr::TweenDestroy(all);
    EXPECT_FALSE(scr::TweenExists(b).Truthy());
    EXPECT_EQ(scr::TweenSystemCount("stopped").Int(), 0);
}

TEST(TweenDestroy, WhenDoneCombinesItsFlags) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(w.target);
    const Value t = Record(id);
    struct Case {
        Value destroy, kill;
        int count;
        double stored;
    };
    const Case cases[] = {
        {true, true, 3, 2}, {true, false, 3, 1}, {false, true, 3, 0}, {true, Value(), 2, 1},
    };
    for (const Case& c : cases) {
        if (c.count == 3) scr::TweenDestroyWhenDone({id, c.destroy, c.kill});
        else scr::TweenDestroyWhenDone({id, c.destroy});
        EXPECT_EQ(Get(t, DestroyWhenDone).Real(), c.stored) << c.count;
    }
    scr::TweenDestroyWhenDone({id, true});
    EXPECT_EQ(RValue_Kind(Get(t, DestroyWhenDone).Raw()), KIND_BOOL);
    // Over a selection, with the same argument count.
    scr::TweenDestroyWhenDone({scr::TweensAll(), true, true});
    EXPECT_EQ(Get(t, DestroyWhenDone).Real(), 2);
    // The tween alone adds two undefined values.
    std::string raised;
    try {
        scr::TweenDestroyWhenDone(id);
    } catch (const QBTXLException& error) {
        raised = error.Message();
    }
    EXPECT_NE(raised.find("invalid type"), std::string::npos) << raised;
    EXPECT_NE(raised.find("lhs=undefined"), std::string::npos) << raised;
}

// The state commands, one row per (state, command): the state after, and the events with the
// state each callback saw. "playing" is the target's id.
TEST(TweenState, CommandsTable) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    constexpr double P = 1e9;  // stands for the playing state, the target
    constexpr double kUnchanged = -1;
    enum Command { Stop, Pause, Resume, Reverse, Finish, FinishQuiet, FinishDelay, FinishDelayQuiet };
    struct Row {
        const char* name;
        double state, delay;
        int32_t mode;
        Command command;
        double after;
        Seen events;
        double x;  // the value applied, or kUnchanged
    };
    const Row rows[] = {
        {"stop playing", P, -1, 0, Stop, TWEEN_STATE_STOPPED, {{2, TWEEN_STATE_STOPPED}}, kUnchanged},
        {"stop with a delay of 0", P, 0, 0, Stop, TWEEN_STATE_STOPPED, {{7, TWEEN_STATE_STOPPED}}, kUnchanged},
        {"stop delayed", TWEEN_STATE_DELAYED, 10, 0, Stop, TWEEN_STATE_STOPPED, {{7, TWEEN_STATE_STOPPED}}, kUnchanged},
        {"stop paused", TWEEN_STATE_PAUSED, -1, 0, Stop, TWEEN_STATE_STOPPED, {{2, TWEEN_STATE_STOPPED}}, kUnchanged},
        {"stop stopped", TWEEN_STATE_STOPPED, -1, 0, Stop, TWEEN_STATE_STOPPED, {}, kUnchanged},
        {"pause playing", P, -1, 0, Pause, TWEEN_STATE_PAUSED, {{3, TWEEN_STATE_PAUSED}}, kUnchanged},
        {"pause delayed", TWEEN_STATE_DELAYED, 10, 0, Pause, TWEEN_STATE_PAUSED, {{8, TWEEN_STATE_PAUSED}}, kUnchanged},
        {"pause paused", TWEEN_STATE_PAUSED, -1, 0, Pause, TWEEN_STATE_PAUSED, {}, kUnchanged},
        {"resume in the delay", TWEEN_STATE_PAUSED, 10, 0, Resume, TWEEN_STATE_DELAYED, {{9, TWEEN_STATE_DELAYED}}, kUnchanged},
        {"resume playing on", TWEEN_STATE_PAUSED, -1, 0, Resume, P, {{4, P}}, kUnchanged},
        {"resume playing", P, -1, 0, Resume, P, {}, kUnchanged},
        {"reverse playing", P, -1, 0, Reverse, P, {{6, P}}, kUnchanged},
        {"reverse paused", TWEEN_STATE_PAUSED, -1, 0, Reverse, TWEEN_STATE_PAUSED, {{6, TWEEN_STATE_PAUSED}}, kUnchanged},
        {"reverse stopped", TWEEN_STATE_STOPPED, -1, 0, Reverse, TWEEN_STATE_STOPPED, {}, kUnchanged},
        {"reverse delayed", TWEEN_STATE_DELAYED, 10, 0, Reverse, TWEEN_STATE_DELAYED, {}, kUnchanged},
        {"finish once", P, -1, TWEEN_MODE_ONCE, Finish, TWEEN_STATE_STOPPED, {{1, TWEEN_STATE_STOPPED}}, 100},
        {"finish bounce", P, -1, TWEEN_MODE_BOUNCE, Finish, TWEEN_STATE_STOPPED, {{1, TWEEN_STATE_STOPPED}}, 20},
        {"finish paused, quietly", TWEEN_STATE_PAUSED, -1, TWEEN_MODE_ONCE, FinishQuiet, TWEEN_STATE_STOPPED, {}, 100},
        {"finish patrol", P, -1, TWEEN_MODE_PATROL, Finish, P, {}, kUnchanged},
        {"finish in the delay", TWEEN_STATE_DELAYED, 10, 0, Finish, TWEEN_STATE_DELAYED, {}, kUnchanged},
        {"finish stopped", TWEEN_STATE_STOPPED, -1, 0, Finish, TWEEN_STATE_STOPPED, {}, kUnchanged},
        {"finish the delay", TWEEN_STATE_DELAYED, 10, 0, FinishDelay, P, {{10, TWEEN_STATE_DELAYED}, {0, P}}, 20},
        {"finish the delay, quietly", TWEEN_STATE_PAUSED, 10, 0, FinishDelayQuiet, P, {{0, P}}, kUnchanged},
        {"finish a stopped delay", TWEEN_STATE_STOPPED, 10, 0, FinishDelay, P, {{10, TWEEN_STATE_STOPPED}, {0, P}}, 20},
        {"finish no delay", TWEEN_STATE_STOPPED, -1, 0, FinishDelay, TWEEN_STATE_STOPPED, {}, kUnchanged},
    };
    for (const Row& r : rows) {
        const Value id = w.Created(w.target, r.mode);
        Watch(id, w.target);
        const Value t = Record(id);
        Set(t, State, r.state == P ? w.target : StateCode(int32_t(r.state)));
        Set(t, Delay, r.delay);
        Set(t, Time, 4);
        w.SetX(w.target, kUnchanged);
        g_seen.clear();
        switch (r.command) {
            case Stop: scr::TweenStop(id); break;
            case Pause: scr::TweenPause(id); break;
            case Resume: scr::TweenResume(id); break;
            case Reverse: scr::TweenReverse(id); break;
            case Finish: scr::TweenFinish(id); break;
            case FinishQuiet: scr::TweenFinish({id, false}); break;
            case FinishDelay: scr::TweenFinishDelay(id); break;
            case FinishDelayQuiet: scr::TweenFinishDelay({id, false}); break;
        }
        const double target = w.target.Real();
        EXPECT_EQ(Get(t, State).Real(), r.after == P ? target : r.after) << r.name;
        Seen expected = r.events;
        for (auto& e : expected)
            if (e.second == P) e.second = target;
        EXPECT_EQ(g_seen, expected) << r.name;
        EXPECT_EQ(w.X(w.target), r.x) << r.name;
        // Stopping drops a pending delay; finishing one too.
        if (r.command == Stop && r.delay >= 0 && !r.events.empty()) {
            EXPECT_EQ(Get(t, Delay).Real(), -1) << r.name;
        }
        if (r.command == FinishDelay && r.delay > 0) {
            EXPECT_EQ(Get(t, Delay).Real(), -1) << r.name;
        }
        if (r.command == Reverse && !r.events.empty()) {
            EXPECT_EQ(Get(t, TimeScale).Real(), -1) << r.name;
            EXPECT_EQ(Get(t, PlayDirection).Real(), -1) << r.name;
        }
        scr::TweenDestroy(id);
    }
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(TweenState, QueriesStopThatDestroysAndReverseTwice) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Fired(w.target);
    EXPECT_TRUE(scr::TweenIsPlaying(id).Truthy());
    EXPECT_TRUE(scr::TweenIsActive(id).Truthy());
    scr::TweenPause(id);
    EXPECT_TRUE(scr::TweenIsPaused(id).Truthy());
    EXPECT_FALSE(scr::TweenIsPlaying(id).Truthy());
    EXPECT_FALSE(scr::TweenIsActive(id).Truthy());
    scr::TweenResume(id);
    scr::TweenReverse(id);
    scr::TweenReverse(id);
    EXPECT_EQ(Get(Record(id), TimeScale).Real(), 1);
    EXPECT_EQ(Get(Record(id), PlayDirection).Real(), 1);
    // A tween made to be destroyed when done goes after its stop callbacks have run.
    Watch(id, w.target);
    scr::TweenStop(id);
    EXPECT_EQ(g_seen, (Seen{{TWEEN_EVENT_STOP, TWEEN_STATE_STOPPED}}));
    EXPECT_FALSE(scr::TweenExists(id).Truthy());
    // The queries of all, of a record, of a destroyed id: false, without an error.
    const Value live = w.Created(w.target);
    for (txl::Script query : {scr::TweenExists, scr::TweenIsPlaying, scr::TweenIsActive, scr::TweenIsPaused})
        EXPECT_FALSE(query(all).Truthy());
    EXPECT_FALSE(scr::TweenIsStopped(all).Truthy());
    EXPECT_TRUE(scr::TweenIsStopped(live).Truthy());
    EXPECT_FALSE(scr::TweenIsStopped(Record(live)).Truthy());
    EXPECT_FALSE(scr::TweenIsStopped(id).Truthy());
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 2u) << w.world.Log();
    // A deactivated target still counts, and stays deactivated.
    kDeactivate(w.target);
    EXPECT_TRUE(scr::TweenExists(live).Truthy());
    EXPECT_FALSE(bi::instance_exists(w.target).Truthy());
    // Values that are no tween at all are ignored by every command.
    const Value junk = kJsonParse("{}");
    for (txl::Script command : {scr::TweenStop, scr::TweenPause, scr::TweenResume, scr::TweenReverse, scr::TweenFinish,
                                scr::TweenFinishDelay, scr::TweenForcePropertyUpdate, scr::TweenEventClear})
        command(junk);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(TweenState, ForcedUpdateWritesThePresentValueOfAPlayingTween) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Fired(w.target);
    const Value t = Record(id);
    struct Case {
        double state, time, duration, x;
    };
    constexpr double P = 1e9;
    const Case cases[] = {
        {P, 5, 10, 60},                      // halfway from 20 to 100
        {P, 25, 10, 100},                    // held to the end
        {P, -3, 10, 20},                     // and to the start
        {TWEEN_STATE_PAUSED, 5, 10, -1},     // not playing: untouched
        {P, 5, 0, -1},                       // no duration: untouched
    };
    for (const Case& c : cases) {
        Set(t, State, c.state == P ? w.target : StateCode(int32_t(c.state)));
        Set(t, Time, c.time);
        Set(t, Duration, c.duration);
        w.SetX(w.target, -1);
        scr::TweenForcePropertyUpdate(scr::Tweens(id));
        EXPECT_EQ(w.X(w.target), c.x) << c.time << " " << c.duration;
        EXPECT_EQ(Get(t, Time).Real(), c.time);
    }
}

TEST(TweenSystem, SettingsCountsAndDefaultsAfterTheTweenerGoes) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    EXPECT_TRUE(scr::TweenNull().IsUndefined());
    EXPECT_EQ(scr::TweenDefault().Real(), 1);
    scr::TweenSystemSet({"min_delta_fps", 20});
    EXPECT_DOUBLE_EQ(TweenerVar(v::maxDelta).Get().Real(), 0.05);
    EXPECT_EQ(TweenerVar(v::minDeltaFPS).Get().Real(), 20);
    struct Case {
        const char* key;
        Value value;
        Value read;       // what the get gives afterwards
        const txl::VariableName* copy;
    };
    Case cases[] = {
        {"time_scale", 0.5, 0.5, &v::timeScale},
        {"enabled", false, false, &v::isEnabled},
        {"update_interval", 2, 2, &v::updateInterval},
        {"update_interval", 0, 2, &v::updateInterval},     // refused
        {"update_interval", -1, 2, &v::updateInterval},    // refused
        {"min_delta_fps", 0, 20, &v::minDeltaFPS},         // refused
        {"auto_clean_count", 3, 3, &v::autoCleanIterations},
    };
    for (const Case& c : cases) {
        scr::TweenSystemSet({c.key, c.value});
        EXPECT_EQ(scr::TweenSystemGet(c.key), c.read) << c.key;
        EXPECT_EQ(TweenerVar(*c.copy).Get(), c.read) << c.key;
    }
    EXPECT_DOUBLE_EQ(TweenerVar(v::maxDelta).Get().Real(), 0.05);
    // The frame's time is read, never written; its scaled form follows the time scale.
    scr::TweenSystemSet({"enabled", true});
    w.Frame();
    const double delta = scr::TweenSystemGet("delta_time").Real();
    EXPECT_GT(delta, 0);
    EXPECT_DOUBLE_EQ(scr::TweenSystemGet("delta_time_scaled").Real(), delta * 0.5);
    scr::TweenSystemSet({"delta_time", 5});
    EXPECT_EQ(scr::TweenSystemGet("delta_time").Real(), delta);
    EXPECT_TRUE(scr::TweenSystemGet("TIME_SCALE").IsUndefined());
    // Counts by state; keys are compared exactly.
    const Value playing = w.Fired(w.target), paused = w.Fired(w.target), stopped = w.Created(w.target);
    const Value delayed = w.Created(w.target, TWEEN_MODE_ONCE, 10);
    scr::TweenPlay(delayed);
    scr::TweenPause(paused);
    EXPECT_EQ(scr::TweenSystemCount().Int(), 4);
    EXPECT_EQ(scr::TweenSystemCount("all").Int(), 4);
    EXPECT_EQ(scr::TweenSystemCount("playing").Int(), 1);
    EXPECT_EQ(scr::TweenSystemCount("paused").Int(), 1);
    EXPECT_EQ(scr::TweenSystemCount("stopped").Int(), 1);
    EXPECT_EQ(scr::TweenSystemCount("PLAYING").Int(), 0);
    EXPECT_EQ(scr::TweenSystemCount(Value()).Int(), 0);
    (void)playing, (void)stopped;
    // A new tweener starts from the defaults.
    scr::SharedTweenerDestroy();
    EXPECT_FALSE(bi::instance_exists(Tweener()).Truthy());
    scr::TweenSystemFlushDestroyed();  // makes no tweener
    EXPECT_FALSE(bi::instance_exists(obj::obj_SharedTweener).Truthy());
    EXPECT_TRUE(scr::TweenSystemGet("enabled").Truthy());
    EXPECT_EQ(scr::TweenSystemGet("time_scale").Real(), 1);
    EXPECT_EQ(scr::TweenSystemGet("update_interval").Real(), 1);
    EXPECT_EQ(scr::TweenSystemGet("min_delta_fps").Real(), 10);
    EXPECT_DOUBLE_EQ(TweenerVar(v::maxDelta).Get().Real(), 0.1);
    EXPECT_EQ(scr::TweenSystemCount().Int(), 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(TweenEasy, OneTweenPerInstanceAndKind) {
    CommandWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value second = w.Make("obj_demo_goal");
    Value first;
    {
        txl::Instance self;
        TXL_WITH(w.target) first = scr::TweenEasyMove({10, 20, 50, 60, 0, 30, ScriptIndex(&txl_Script_EaseLinear)});
    }
    EXPECT_EQ(txl::Of(w.target)[v::__TweenEasyMove].Get(), first);
    EXPECT_EQ(Get(Record(first), Mode).Real(), TWEEN_MODE_ONCE);
    EXPECT_EQ(w.X(w.target), 10);
    EXPECT_EQ(InstanceOf(w.target)->m_y, 20);
    w.Frame();
    w.Frame();
    // Again: the first goes, the new one starts from the values it was given.
    Value again, fade, elsewhere;
    {
        txl::Instance self;
        TXL_WITH(w.target) {
            again = scr::TweenEasyMove({0, 0, 5, 5, 0, 30, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_PATROL});
            fade = scr::TweenEasyFade({1, 0, 0, 30, ScriptIndex(&txl_Script_EaseLinear)});
        }
        TXL_WITH(second) elsewhere = scr::TweenEasyMove({1, 1, 2, 2, 0, 30, ScriptIndex(&txl_Script_EaseLinear)});
    }
    EXPECT_FALSE(scr::TweenExists(first).Truthy());
    EXPECT_TRUE(scr::TweenExists(again).Truthy());
    EXPECT_TRUE(scr::TweenExists(fade).Truthy());
    EXPECT_TRUE(scr::TweenExists(elsewhere).Truthy());
    EXPECT_EQ(Get(Record(again), Mode).Real(), TWEEN_MODE_PATROL);
    EXPECT_EQ(w.X(w.target), 0);
    // The delta flag survives the creation of the tweener it needs.
    scr::SharedTweenerDestroy();
    scr::TweenEasyUseDelta(true);
    EXPECT_TRUE(bi::instance_exists(Tweener()).Truthy());
    EXPECT_TRUE(G[v::TTXS_EasyDelta].Get().Truthy());
    Value delta;
    {
        txl::Instance self;
        TXL_WITH(w.target) delta = scr::TweenEasyRotate({0, 90, 0, 30, ScriptIndex(&txl_Script_EaseLinear)});
    }
    EXPECT_TRUE(Get(Record(delta), Delta).Truthy());
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}
