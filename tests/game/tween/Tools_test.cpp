// The tween library's tools over the game's own data file: reading and writing a tween's fields
// by name or index, stepping a tween by hand, calculating its values without applying them, and
// the shared tweener parking tweens between rooms.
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

#include <string>
#include <vector>

using namespace ttxs;

namespace {

using namespace tween_test;

txl::Builtin kRoomGoto{"room_goto"}, kDeactivate{"instance_deactivate_object"};

int64_t FrameMicros() { return 16667; }

std::string Raised(void (*call)()) {
    try {
        call();
    } catch (const QBTXLException& error) {
        return error.Message();
    }
    return {};
}
bool Listed(const Value& list, const Value& t) { return bi::ds_list_find_index({list, t}).Real() >= 0; }

// The events the recording callback saw, in order.
std::vector<int> g_seen;

// A booted game with one target, a steady frame time, and the tweener's update by event.
struct ToolWorld {
    GameWorld world;
    // The frame time the tweens step by, in place of the frame loop's.
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> frameTime;
    Value target;
    bool Boot() {
        if (!world.Boot()) return false;
        frameTime.Replace(&FrameMicros);
        target = Make();
        g_seen.clear();
        return true;
    }
    Value Make() { return ::Id(world.Create(0, 0, "obj_demo_goal")); }
    // A stopped linear tween of x from 20 to 100 over 10 steps, kept when it finishes.
    Value Created(int32_t mode = TWEEN_MODE_ONCE, double delay = 0) {
        return scr::TweenCreate({target, ScriptIndex(&txl_Script_EaseLinear), mode, false, delay, 10, "x", 20, 100});
    }
    // The same over x from 0 to 10 and y from 50 to 30.
    Value CreatedMulti(double duration = 20) {
        return scr::TweenCreate(
            {target, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0, duration, "x", 0, 10, "y", 50, 30});
    }
    // Records every event of the tween through the recording callback.
    void Watch(const Value& id);
    CInstance* tweener() { return InstanceOf(Tweener()); }
    void Frame() {
        world.RunEvent(tweener(), EVENT_STEP, 1);
        world.RunEvent(tweener(), EVENT_STEP, 2);
    }
    double X() { return InstanceOf(target)->m_x; }
    double Y() { return InstanceOf(target)->m_y; }
};

}  // namespace

// The recording callback: the event number it was added with.
TXL_SCRIPT(test_tools_record) {
    g_seen.push_back(argument[0].Int());
    return Value();
}

// A finish callback that steps the tween held here, from inside the update's walk.
Value g_stepped;
TXL_SCRIPT(test_tools_step_other) {
    scr::TweenStep({g_stepped, 6});
    return Value();
}

void ToolWorld::Watch(const Value& id) {
    for (int event = TWEEN_EVENT_PLAY; event <= TWEEN_EVENT_FINISH_DELAY; ++event)
        scr::TweenAddCallback({id, event, target, txl::Method(&txl_Script_test_tools_record, txl::Instance()), event});
}

// Every named key, read by its name and by its index.
TEST(TweenFields, EveryKeyReadsByNameAndByIndex) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(TWEEN_MODE_PATROL);
    const Value t = Record(id);
    Set(t, Time, 4);
    Set(t, Group, 7);
    Set(t, DelayStart, 3);
    // Running backward at the caller's speed 2: the stored scale carries the direction.
    Set(t, PlayDirection, -1);
    Set(t, TimeScale, -2);
    struct KeyCase {
        const char* key;
        int32_t index;
        Value expected;
    };
    const KeyCase cases[] = {
        {"state", State, TWEEN_STATE_STOPPED},
        {"duration", Duration, 10},
        {"delta", Delta, false},
        {"time_scale", TimeScale, 2},
        {"time", Time, 4},
        {"start", Start, 20},
        {"target", Target, w.target},
        {"ease", Ease, ScriptIndex(&txl_Script_EaseLinear)},
        {"property", Property, Get(t, PropertyRaw)},
        {"group", Group, 7},
        {"mode", Mode, TWEEN_MODE_PATROL},
        {"delay", Delay, 0},  // none pending (-1)
        {"delay_start", DelayStart, 3},
        {"destination", Destination, 100},
        {"time_amount", TimeAmount, 0.4},
    };
    for (const KeyCase& c : cases) {
        const Value byName = scr::TweenGet({id, c.key});
        EXPECT_TRUE(byName == c.expected) << c.key;
        EXPECT_TRUE(scr::TweenGet({id, c.index}) == byName) << c.key;
    }
    // A pending delay reads as itself; a tween of no length has no share of it run.
    Set(t, Delay, 6);
    EXPECT_EQ(scr::TweenGet({id, "delay"}).Real(), 6);
    Set(t, Duration, 0);
    EXPECT_EQ(scr::TweenGet({id, "time_amount"}).Real(), 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// 5 names no field: the read is the runtime's conversion error. Ids that resolve to no record
// read as undefined: unknown (reported), undefined (silent), and the all-tweens selection.
TEST(TweenFields, KeysAndIdsThatNameNoField) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    static Value id;
    id = w.Created();
    const std::string raised = Raised([] { scr::TweenGet({id, 5}); });
    EXPECT_NE(raised.find("I32 argument is undefined"), std::string::npos) << raised;
    EXPECT_NE(Raised([] { scr::TweenSet({id, "speed", 3}); }), "");
    EXPECT_TRUE(scr::TweenGet({12345, "time"}).IsUndefined());
    EXPECT_TRUE(scr::TweenGet({Value(), "time"}).IsUndefined());
    EXPECT_TRUE(scr::TweenGet({all, "time"}).IsUndefined());
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u) << w.world.Log();
    id = Value();
}

// Each key written on a playing tween: what is stored, and whether the value is applied at once.
TEST(TweenFields, EachKeyWrites) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    struct SetCase {
        const char* key;
        double value;
        int32_t field;
        double stored;
        double x;  // the target's x afterwards; 20 (the start, applied by playing) when not applied
    };
    const SetCase cases[] = {
        {"time", 4, Time, 4, 52},
        {"time_amount", 0.5, Time, 5, 60},
        {"time_scale", 2, TimeScale, 2, 20},
        {"duration", 40, Duration, 40, 20},
        {"start", 60, Start, 60, 20},
        {"destination", 50, ChangeAmount, 30, 20},
        {"group", 3, Group, 3, 20},
        {"mode", 1, Mode, 1, 20},
        {"delay_start", 9, DelayStart, 9, 20},
        {"delay", 30, Delay, -1, 20},  // no delay pending: none is made
        {"state", TWEEN_STATE_PAUSED, State, TWEEN_STATE_PAUSED, 20},
    };
    for (const SetCase& c : cases) {
        const Value id = w.Created();
        scr::TweenPlay(id);
        ASSERT_EQ(w.X(), 20) << c.key;
        scr::TweenSet({id, c.key, c.value});
        EXPECT_EQ(Get(Record(id), c.field).Real(), c.stored) << c.key;
        EXPECT_EQ(w.X(), c.x) << c.key;
    }
    // A new start keeps the destination; a new destination moves only the change.
    const Value id = w.Created();
    scr::TweenSet({id, "start", 60});
    EXPECT_EQ(scr::TweenGet({id, "destination"}).Real(), 100);
    EXPECT_EQ(scr::TweenGet({id, "start"}).Real(), 60);
    scr::TweenSet({id, "start", Value()});
    scr::TweenSet({id, "destination", Value()});
    EXPECT_EQ(scr::TweenGet({id, "start"}).Real(), 60);
    EXPECT_EQ(scr::TweenGet({id, "destination"}).Real(), 100);
    // Another ease applies at once on a playing tween.
    scr::TweenPlay(id);
    Set(Record(id), Time, 5);
    scr::TweenSet({id, "ease", ScriptIndex(&txl_Script_EaseInQuad)});
    EXPECT_EQ(w.X(), 60 + 40 * 0.25);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// The caller's speed survives reversing; a pending delay is the only one that changes.
TEST(TweenFields, TimeScaleFollowsTheDirectionAndDelayOnlyWhilePending) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created();
    scr::TweenPlay(id);
    scr::TweenReverse(id);
    scr::TweenSet({id, "time_scale", 2});
    EXPECT_EQ(Get(Record(id), TimeScale).Real(), -2);
    EXPECT_EQ(scr::TweenGet({id, "time_scale"}).Real(), 2);
    scr::TweenReverse(id);
    EXPECT_EQ(Get(Record(id), TimeScale).Real(), 2);
    EXPECT_EQ(scr::TweenGet({id, "time_scale"}).Real(), 2);

    const Value delayed = w.Created(TWEEN_MODE_ONCE, 5);
    scr::TweenPlay(delayed);
    ASSERT_EQ(Get(Record(delayed), Delay).Real(), 5);
    scr::TweenSet({delayed, "delay", 30});
    EXPECT_EQ(scr::TweenGet({delayed, "delay"}).Real(), 30);
}

// A new target: the playing state follows it; a destroyed tween keeps noone.
TEST(TweenFields, TargetAndProperty) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value other = w.Make();
    const Value id = w.Created();
    scr::TweenPlay(id);
    scr::TweenSet({id, "target", other});
    EXPECT_EQ(Get(Record(id), Target).Real(), other.Real());
    EXPECT_EQ(Get(Record(id), State).Real(), other.Real());
    // A name changes only what is read back: the tween goes on setting x.
    const Value setter = Get(Record(id), Property);
    scr::TweenSet({id, "property", "y"});
    EXPECT_EQ(Text(scr::TweenGet({id, "property"})), "y");
    EXPECT_TRUE(Get(Record(id), Property) == setter);
    // A setter function given directly takes the target as its data; a pair gives both.
    const Value direct = ScriptIndex(&txl_Script_TTXS_Variable_Instance_Set);
    scr::TweenSet({id, "property", direct});
    EXPECT_TRUE(Get(Record(id), Property) == direct);
    EXPECT_EQ(Get(Record(id), PropertyData).Real(), other.Real());
    scr::TweenSet({id, "target", w.target});
    EXPECT_EQ(Get(Record(id), PropertyData).Real(), w.target.Real());
    const Value pair = ArrayOf({direct, "hp"});
    scr::TweenSet({id, "property", pair});
    EXPECT_EQ(Text(Get(Record(id), PropertyData)), "hp");

    const Value gone = w.Created();
    const Value t = Record(gone);
    scr::TweenDestroy(gone);
    scr::TweenSet({t, "target", other});
    EXPECT_EQ(Get(t, Target).Real(), noone);
}

// Several properties: a new array per read, one value argument per property on write.
TEST(TweenFields, MultiPropertyTweens) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.CreatedMulti();
    const Value starts = scr::TweenGet({id, "start"});
    ASSERT_TRUE(bi::is_array(starts).Truthy());
    EXPECT_EQ(Get(starts, 0).Real(), 0);
    EXPECT_EQ(Get(starts, 1).Real(), 50);
    Set(starts, 0, 99);
    EXPECT_EQ(Get(scr::TweenGet({id, "start"}), 0).Real(), 0);
    const Value ends = scr::TweenGet({id, "destination"});
    EXPECT_EQ(Get(ends, 0).Real(), 10);
    EXPECT_EQ(Get(ends, 1).Real(), 30);
    EXPECT_EQ(Text(Get(scr::TweenGet({id, "property"}), 1)), "y");
    scr::TweenSet({id, "start", Value(), 5});
    EXPECT_EQ(Get(scr::TweenGet({id, "start"}), 0).Real(), 0);
    EXPECT_EQ(Get(scr::TweenGet({id, "start"}), 1).Real(), 5);
    scr::TweenSet({id, "destination", 40, 45});
    EXPECT_EQ(Get(scr::TweenGet({id, "destination"}), 0).Real(), 40);
    EXPECT_EQ(Get(scr::TweenGet({id, "destination"}), 1).Real(), 45);
    // Played, the records' values are the ones applied.
    scr::TweenPlay(id);
    EXPECT_EQ(w.X(), 0);
    EXPECT_EQ(w.Y(), 5);
}

// The template under 1, and selections with three, four and five arguments.
TEST(TweenFields, TemplateAndSelections) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    scr::TweenSet({scr::TweenDefault(), "mode", 1});
    EXPECT_EQ(Get(G[v::TTXS_TweenDefault], Mode).Real(), 1);
    EXPECT_EQ(scr::TweenGet({1, "mode"}).Real(), 1);
    const Value a = w.Created(), b = w.Created();
    scr::TweenSet({scr::TweensAll(), "time_scale", 0.5});
    EXPECT_EQ(Get(Record(a), TimeScale).Real(), 0.5);
    EXPECT_EQ(Get(Record(b), TimeScale).Real(), 0.5);
    scr::TweenSet({scr::TweensAll(), "start", 1, 2, 3});
    EXPECT_EQ(Get(Record(a), Start).Real(), 20);
    scr::TweenSet({scr::TweensAll(), "start", 1, 2});
    EXPECT_EQ(Get(Record(b), Start).Real(), 1);
}

// Stepping by hand, one row per case: the mode, the time before, the steps, and what follows.
TEST(TweenStep, ModesAtAndInsideTheirEnds) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    struct StepCase {
        const char* name;
        int32_t mode;
        double time;
        std::vector<double> amounts;
        double storedTime, x, start, direction, state;  // state: 0 playing, else the code
        std::vector<int> events;
    };
    const StepCase cases[] = {
        {"once inside", TWEEN_MODE_ONCE, 4, {3}, 7, 76, 20, 1, 0, {}},
        {"once to the end", TWEEN_MODE_ONCE, 4, {3, 5}, 10, 100, 20, 1, TWEEN_STATE_STOPPED, {TWEEN_EVENT_FINISH}},
        {"once at 0 by 0", TWEEN_MODE_ONCE, 0, {0}, 0, 20, 20, 1, TWEEN_STATE_STOPPED, {TWEEN_EVENT_FINISH}},
        {"bounce turns", TWEEN_MODE_BOUNCE, 9, {3}, 8, 84, 20, -1, 0, {TWEEN_EVENT_CONTINUE}},
        {"bounce back to the start", TWEEN_MODE_BOUNCE, 9, {3, 9}, 0, 20, 20, -1, TWEEN_STATE_STOPPED,
         {TWEEN_EVENT_CONTINUE, TWEEN_EVENT_FINISH}},
        {"patrol back from 1", TWEEN_MODE_PATROL, 1, {-3}, 2, 36, 20, -1, 0, {TWEEN_EVENT_CONTINUE}},
        {"loop once per call", TWEEN_MODE_LOOP, 0, {25}, 15, 100, 20, 1, 0, {TWEEN_EVENT_CONTINUE}},
        {"loop again by 0", TWEEN_MODE_LOOP, 0, {25, 0}, 5, 60, 20, 1, 0, {TWEEN_EVENT_CONTINUE, TWEEN_EVENT_CONTINUE}},
        {"repeat shifts the start", TWEEN_MODE_REPEAT, 8, {4}, 2, 116, 100, 1, 0, {TWEEN_EVENT_CONTINUE}},
        {"repeat shifts it back", TWEEN_MODE_REPEAT, 8, {4, -5}, 7, 76, 20, 1, 0,
         {TWEEN_EVENT_CONTINUE, TWEEN_EVENT_CONTINUE}},
    };
    for (const StepCase& c : cases) {
        const Value id = w.Created(c.mode);
        scr::TweenPlay(id);
        const Value t = Record(id);
        Set(t, Time, c.time);
        w.Watch(id);
        g_seen.clear();
        for (double amount : c.amounts) scr::TweenStep({id, amount});
        EXPECT_EQ(Get(t, Time).Real(), c.storedTime) << c.name;
        EXPECT_EQ(w.X(), c.x) << c.name;
        EXPECT_EQ(Get(t, Start).Real(), c.start) << c.name;
        EXPECT_EQ(Get(t, PlayDirection).Real(), c.direction) << c.name;
        EXPECT_EQ(Get(t, TimeScale).Real(), c.direction) << c.name;
        EXPECT_EQ(Get(t, State).Real(), c.state == 0 ? w.target.Real() : c.state) << c.name;
        EXPECT_EQ(g_seen, c.events) << c.name;
    }
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// Paused tweens move and stay paused; stopped ones, and all while the system is at scale 0,
// stay; an invalid mode is reported with the step's own text and put back to once.
TEST(TweenStep, PausedStoppedScaledAndInvalid) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value paused = w.Created();
    scr::TweenPlay(paused);
    scr::TweenPause(paused);
    w.Watch(paused);
    scr::TweenStep({paused, 4});
    EXPECT_EQ(Get(Record(paused), Time).Real(), 4);
    scr::TweenStep({paused, 8});
    EXPECT_EQ(Get(Record(paused), Time).Real(), 10);
    EXPECT_EQ(Get(Record(paused), State).Real(), TWEEN_STATE_PAUSED);
    EXPECT_EQ(g_seen, std::vector<int>{TWEEN_EVENT_FINISH});

    const Value stopped = w.Created();
    scr::TweenStep({stopped, 4});
    EXPECT_EQ(Get(Record(stopped), Time).Real(), 0);

    const Value still = w.Created(TWEEN_MODE_ONCE, 5);
    scr::TweenPlay(still);
    scr::TweenSystemSet({"time_scale", 0});
    scr::TweenStep({still, 4});
    EXPECT_EQ(Get(Record(still), Delay).Real(), 5);
    scr::TweenSystemSet({"time_scale", 1});

    const Value odd = w.Created(7);
    scr::TweenPlay(odd);
    Set(Record(odd), Time, 9);
    w.Watch(odd);
    g_seen.clear();
    scr::TweenStep({odd, 3});
    EXPECT_EQ(Get(Record(odd), Mode).Real(), TWEEN_MODE_ONCE);
    EXPECT_EQ(Get(Record(odd), Time).Real(), 9);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_NE(w.world.Log().find("Invalid Tween Play Mode! --> Reverting to TWEEN_MODE_ONCE"), std::string::npos);
    EXPECT_EQ(Count(w.world.Log(), "Invalid Tween Mode!"), 0u);
    // Every tween of a selection moves by the same amount.
    const Value a = w.Created(), b = w.Created();
    scr::TweenPlay(a);
    scr::TweenPlay(b);
    scr::TweenStep({scr::TweensAll(), 2});
    EXPECT_EQ(Get(Record(a), Time).Real(), 2);
    EXPECT_EQ(Get(Record(b), Time).Real(), 2);
}

// A delay counts down by the system's scale alone; the step that ends it plays the tween,
// applies its start between events 10 and 0, and moves the time by the whole amount. The
// update then drops it from its delayed list without ending the delay again.
TEST(TweenStep, DelaysEndIntoPlaying) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(TWEEN_MODE_ONCE, 5);
    scr::TweenPlay(id);
    const Value t = Record(id);
    w.Watch(id);
    g_seen.clear();
    scr::TweenStep({id, 2});
    EXPECT_EQ(Get(t, Delay).Real(), 3);
    EXPECT_EQ(Get(t, Time).Real(), 0);
    EXPECT_EQ(Get(t, State).Real(), TWEEN_STATE_DELAYED);
    EXPECT_TRUE(g_seen.empty());
    scr::TweenStep({id, 4});
    EXPECT_EQ(Get(t, Delay).Real(), -1);
    EXPECT_EQ(g_seen, (std::vector<int>{TWEEN_EVENT_FINISH_DELAY, TWEEN_EVENT_PLAY}));
    EXPECT_EQ(Get(t, Time).Real(), 4);
    EXPECT_EQ(w.X(), 52);
    EXPECT_EQ(Get(t, State).Real(), w.target.Real());
    w.world.RunEvent(w.tweener(), EVENT_STEP, 2);
    w.Frame();
    EXPECT_FALSE(Listed(TweenerVar(v::delayedTweens), t));
    EXPECT_EQ(g_seen, (std::vector<int>{TWEEN_EVENT_FINISH_DELAY, TWEEN_EVENT_PLAY}));
    EXPECT_EQ(Get(t, Time).Real(), 5);

    // A paused tween's delay ends too, but it stays paused.
    const Value paused = w.Created(TWEEN_MODE_ONCE, 5);
    scr::TweenPlay(paused);
    scr::TweenPause(paused);
    scr::TweenStep({paused, 6});
    EXPECT_EQ(Get(Record(paused), Delay).Real(), -1);
    EXPECT_EQ(Get(Record(paused), Time).Real(), 6);
    EXPECT_EQ(Get(Record(paused), State).Real(), TWEEN_STATE_PAUSED);
}

// Stepped from a callback inside the update's walk, a delayed tween becomes playing only after
// the walk, and the delayed pass of the same frame drops it rather than ending it again.
TEST(TweenStep, DelayEndedInsideTheWalk) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value delayed = w.Created(TWEEN_MODE_ONCE, 5);
    scr::TweenPlay(delayed);
    g_stepped = Record(delayed);
    w.Watch(delayed);
    // A one-step tween whose finish steps the delayed one.
    const Value trigger = scr::TweenCreate({w.Make(), ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0,
                                            1, "y", 0, 1});
    scr::TweenAddCallback({trigger, TWEEN_EVENT_FINISH, w.target, txl::Method(&txl_Script_test_tools_step_other, txl::Instance())});
    scr::TweenPlay(trigger);
    g_seen.clear();
    w.world.RunEvent(w.tweener(), EVENT_STEP, 2);
    w.Frame();
    EXPECT_EQ(g_seen, (std::vector<int>{TWEEN_EVENT_FINISH_DELAY, TWEEN_EVENT_PLAY}));
    EXPECT_EQ(Get(g_stepped, State).Real(), w.target.Real());
    EXPECT_EQ(Get(g_stepped, Time).Real(), 6);
    EXPECT_FALSE(Listed(TweenerVar(v::delayedTweens), g_stepped));
    g_stepped = Value();
}

// Values computed, not applied: one property through the ease with the time held to the run,
// several properties blended by the eased proportion, not held.
TEST(TweenCalc, ValuesAtTimesAndProportions) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value one = scr::TweenCreate({w.target, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0, 60, "x", 100, 300});
    Set(Record(one), Time, 15);
    const Value none = scr::TweenCreate({w.target, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, 0, 0, "x", 100, 300});
    Set(Record(none), Time, 15);
    enum Kind { kAtTime, kTime, kAmount };
    struct CalcCase {
        Value tween;
        Kind kind;
        double at;
        double expected;
    };
    const CalcCase cases[] = {
        {one, kAtTime, 0, 150},   {one, kTime, 30, 200},   {one, kTime, 90, 300},  {one, kAmount, 0.25, 150},
        {one, kAmount, 2, 300},   {none, kAtTime, 0, 100}, {none, kTime, 30, 100}, {none, kAmount, 0.5, 100},
        {scr::TweenDefault(), kAtTime, 0, 0},
    };
    for (const CalcCase& c : cases) {
        const Value got = c.kind == kAtTime ? scr::TweenCalc(c.tween)
                          : c.kind == kTime ? scr::TweenCalcTime({c.tween, c.at})
                                            : scr::TweenCalcAmount({c.tween, c.at});
        EXPECT_EQ(got.Real(), c.expected) << c.tween.Real() << " " << c.kind << " " << c.at;
    }
    const Value multi = w.CreatedMulti();
    Set(Record(multi), Time, 5);
    struct MultiCase {
        Kind kind;
        double at, x, y;
    };
    const MultiCase multiCases[] = {{kAtTime, 0, 2.5, 45}, {kAmount, 1, 10, 30}, {kAmount, 1.5, 15, 20}, {kTime, 30, 15, 20}};
    for (const MultiCase& c : multiCases) {
        const Value got = c.kind == kAtTime ? scr::TweenCalc(multi)
                          : c.kind == kTime ? scr::TweenCalcTime({multi, c.at})
                                            : scr::TweenCalcAmount({multi, c.at});
        ASSERT_TRUE(bi::is_array(got).Truthy()) << c.kind << " " << c.at;
        EXPECT_EQ(Get(got, 0).Real(), c.x) << c.kind << " " << c.at;
        EXPECT_EQ(Get(got, 1).Real(), c.y) << c.kind << " " << c.at;
    }
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// Calculating changes no field and fires no event; what resolves to no record gives 0.
TEST(TweenCalc, ChangesNothingAndGivesZeroWithoutARecord) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = w.Created(TWEEN_MODE_PATROL);
    scr::TweenPlay(id);
    Set(Record(id), Time, 3);
    w.Watch(id);
    g_seen.clear();
    const Value before = bi::array_create(RecordSize);
    bi::array_copy({before, 0, Record(id), 0, RecordSize});
    const double x = w.X();
    scr::TweenCalc(id);
    scr::TweenCalcTime({id, 12});
    scr::TweenCalcAmount({id, -1});
    for (int32_t f = 0; f < RecordSize; ++f) EXPECT_TRUE(Get(Record(id), f) == Get(before, f)) << f;
    EXPECT_EQ(w.X(), x);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(scr::TweenCalc(all).Real(), 0);
    EXPECT_EQ(scr::TweenCalcTime({all, 3}).Real(), 0);
    EXPECT_EQ(scr::TweenCalc(Value()).Real(), 0);
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 0u);
    EXPECT_EQ(scr::TweenCalcAmount({12345, 0.5}).Real(), 0);
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u) << w.world.Log();
}

namespace {

Value Room() { return txl::BuiltinGlobal(v::room); }
Value Fire(const Value& on, const char* property, double delay = 0) {
    return scr::TweenFire({on, ScriptIndex(&txl_Script_EaseLinear), TWEEN_MODE_ONCE, false, delay, 1000, property, 0, 1000});
}
Value Parked(const txl::VariableName& map, const Value& room) {
    const Value rooms = TweenerVar(map);
    return bi::ds_map_exists({rooms, room}).Truthy() ? bi::ds_map_find_value({rooms, room}) : Value(-1);
}
double QueueSize(const Value& queue) { return queue == -1 ? -1 : bi::ds_queue_size(queue).Real(); }

}  // namespace

// A persistent room parks the tweens of targets that stay with it and puts them back at the end of the lists when it is entered again, where they
// stopped; the tween of a persistent target travels on. A second visit reuses the room's queues.
TEST(TweenRooms, PersistentRoomsParkAndRestore) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value roomA = Room();
    txl::SetBuiltinGlobal(v::room_persistent, true);
    const Value keeper = w.Make();
    txl::Of(keeper).persistent = true;
    const Value playing = Record(Fire(w.target, "x"));
    const Value delayed = Record(Fire(w.target, "y", 500));
    const Value travels = Record(Fire(keeper, "x"));
    w.world.Step(2);
    kRoomGoto(1);
    w.world.Step(1);
    ASSERT_FALSE(Room() == roomA);
    const Value tweens = TweenerVar(v::tweens), delayedList = TweenerVar(v::delayedTweens);
    EXPECT_FALSE(Listed(tweens, playing));
    EXPECT_FALSE(Listed(tweens, delayed));
    EXPECT_FALSE(Listed(delayedList, delayed));
    EXPECT_TRUE(Listed(tweens, travels));
    const Value queue = Parked(v::pRoomTweens, roomA), delayQueue = Parked(v::pRoomDelays, roomA);
    EXPECT_EQ(QueueSize(queue), 2);
    EXPECT_EQ(QueueSize(delayQueue), 1);
    const double parkedTime = Get(playing, Time).Real(), parkedDelay = Get(delayed, Delay).Real();
    const double travelled = Get(travels, Time).Real();
    EXPECT_GT(parkedTime, 0);
    // Parked, nothing advances; the travelling tween does.
    w.world.Step(5);
    EXPECT_EQ(Get(playing, Time).Real(), parkedTime);
    EXPECT_EQ(Get(delayed, Delay).Real(), parkedDelay);
    EXPECT_EQ(Get(travels, Time).Real(), travelled + 5);
    EXPECT_TRUE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], Get(playing, TweenId)}).Truthy());

    kRoomGoto(roomA);
    w.world.Step(1);
    ASSERT_TRUE(Room() == roomA);
    EXPECT_TRUE(Listed(tweens, playing));
    EXPECT_TRUE(Listed(delayedList, delayed));
    EXPECT_GT(bi::ds_list_find_index({tweens, playing}).Real(), bi::ds_list_find_index({tweens, travels}).Real());
    EXPECT_EQ(QueueSize(queue), 0);
    const double resumed = Get(playing, Time).Real();
    EXPECT_GE(resumed, parkedTime);
    EXPECT_LE(resumed, parkedTime + 1);
    w.world.Step(2);
    EXPECT_EQ(Get(playing, Time).Real(), resumed + 2);
    EXPECT_EQ(Get(playing, State).Real(), w.target.Real());

    // Leaving again: the same queues, each tween parked once.
    kRoomGoto(1);
    w.world.Step(1);
    EXPECT_TRUE(Parked(v::pRoomTweens, roomA) == queue);
    EXPECT_TRUE(Parked(v::pRoomDelays, roomA) == delayQueue);
    EXPECT_EQ(QueueSize(queue), 2);
    EXPECT_EQ(QueueSize(delayQueue), 1);
    EXPECT_EQ(bi::ds_map_size(TweenerVar(v::pRoomTweens)).Real(), 1);
    kRoomGoto(roomA);
    w.world.Step(1);
    EXPECT_TRUE(Listed(tweens, playing));
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// A plain room destroys the tweens of targets that end with it (deactivated ones too), leaving
// the targets to the room;
// a room's parked tweens are discarded from another room, and its next visit restores nothing.
TEST(TweenRooms, PlainRoomsDestroyAndClearedRoomsRestoreNothing) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value roomA = Room();
    txl::SetBuiltinGlobal(v::room_persistent, true);
    const Value keeper = w.Make();
    txl::Of(keeper).persistent = true;
    const Value parkedId = Fire(w.target, "x");
    const Value parked = Record(parkedId);
    kRoomGoto(1);
    w.world.Step(1);
    ASSERT_FALSE(txl::BuiltinGlobal(v::room_persistent).Truthy());
    const Value roomB = Room();
    // In the plain room B.
    const Value local = ::Id(w.world.Create(0, 0, "obj_demo_goal"));
    const Value ended = Record(Fire(local, "x"));
    const Value travels = Record(Fire(keeper, "x"));
    const Value dozing = ::Id(w.world.Create(0, 0, "obj_demo_goal"));
    const Value dozed = Record(Fire(dozing, "x"));
    kDeactivate(dozing);
    scr::TweenSystemClearRoom(roomA);
    EXPECT_EQ(Get(parked, State).Real(), TWEEN_STATE_DESTROYED);
    EXPECT_FALSE(scr::TweenExists(parkedId).Truthy());
    EXPECT_FALSE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], parkedId}).Truthy());
    EXPECT_EQ(Parked(v::pRoomTweens, roomA).Real(), -1);
    // The room's end, run by itself: the target is left alone.
    w.world.RunEvent(w.tweener(), EVENT_OTHER, 5);
    EXPECT_EQ(Get(ended, State).Real(), TWEEN_STATE_DESTROYED);
    EXPECT_EQ(Get(ended, Target).Real(), noone);
    EXPECT_EQ(Get(ended, DestroyWhenDone).Real(), 1);
    EXPECT_TRUE(bi::instance_exists(local).Truthy());
    // A deactivated target's tween goes too, and the target is deactivated again.
    EXPECT_EQ(Get(dozed, State).Real(), TWEEN_STATE_DESTROYED);
    EXPECT_FALSE(bi::instance_exists(dozing).Truthy());
    EXPECT_EQ(Get(travels, State).Real(), keeper.Real());
    EXPECT_EQ(Parked(v::pRoomTweens, roomB).Real(), -1);

    kRoomGoto(roomA);
    w.world.Step(2);
    EXPECT_FALSE(Listed(TweenerVar(v::tweens), parked));
    EXPECT_EQ(Get(travels, State).Real(), keeper.Real());
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// After the tweener's teardown its room events change nothing.
TEST(TweenRooms, NothingAfterTheTeardown) {
    ToolWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    txl::SetBuiltinGlobal(v::room_persistent, true);
    const Value t = Record(Fire(w.target, "x"));
    CInstance* tweener = w.tweener();
    w.world.RunEvent(tweener, EVENT_DESTROY, 0);
    ASSERT_TRUE(Value(txl::Of(::Id(tweener))[v::isDestroyed]).Truthy());
    const double time = Get(t, Time).Real();
    w.world.RunEvent(tweener, EVENT_OTHER, 5);
    w.world.RunEvent(tweener, EVENT_OTHER, 4);
    EXPECT_EQ(Get(t, State).Real(), TWEEN_STATE_DESTROYED);
    EXPECT_EQ(Get(t, Time).Real(), time);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}
