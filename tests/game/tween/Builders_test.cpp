// The tween library's property builders, user-event properties, chains, script timers, fire-to
// and fire-from, redefinition and path tweens, over the game's own data file.
#include "Code_Error.h"
#include "Code_Main.h"
#include "Code_String.h"
#include "GameWorld.h"
#include "InstanceId.h"
#include "Object_Main.h"
#include "ReplacedNeed.h"
#include "Variable_Instance.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"
#include "Tween_Test_Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ttxs;

// Two default setters of the library, used here as user functions with the setter protocol.
RValue* txl_Script_TTXS_DefaultProperties_x_set(QBObjectBase*, QBObjectBase*, RValue*, int, RValue**);
RValue* txl_Script_TTXS_DefaultProperties_y_set(QBObjectBase*, QBObjectBase*, RValue*, int, RValue**);

namespace {

using namespace tween_test;

txl::Builtin kAssetIndex{"asset_get_index"}, kDsGridCreate{"ds_grid_create"}, kDsListCreate{"ds_list_create"},
    kDsMapCreate{"ds_map_create"}, kDsMapDelete{"ds_map_delete"};

// The test paths of the asset table (paths.txt): an open corner (100, 50) - (200, 50) - (200, 150),
// an open line (0, 0) - (100, 0) and a closed square of side 100 from (0, 0).
constexpr double kCorner = 6300, kLine = 6301, kSquare = 6302;

int64_t FrameMicros() { return 16667; }

Value Linear() { return ScriptIndex(&txl_Script_EaseLinear); }
// A script called with any number of arguments, as a function index with an argument array.
Value CallWith(ScriptFunction f, const std::vector<Value>& args) {
    Value a = bi::array_create(int32_t(args.size()));
    for (size_t i = 0; i < args.size(); ++i) Set(a, int32_t(i), args[i]);
    return bi::method_call({ScriptIndex(f), a});
}
bool Registered(const Value& key) {
    return bi::ds_map_exists({G[v::__PropertySetters__], key}).Truthy() &&
           bi::ds_map_exists({G[v::__PropertyGetters__], key}).Truthy();
}

// What the recording script saw: one entry per call, its arguments.
std::vector<std::vector<double>> g_calls;

struct World {
    GameWorld world;
    // The frame time the tweens step by, in place of the frame loop's.
    NeedFault<InstanceVariable_Services, &InstanceVariableServices::deltaTime> frameTime;
    Value target;
    bool Boot() {
        if (!world.Boot()) return false;
        frameTime.Replace(&FrameMicros);
        target = Make("obj_demo_goal", 0, 0);
        g_calls.clear();
        return true;
    }
    Value Make(const char* object, double x, double y) { return ::Id(world.Create(x, y, object)); }
    // The shared tweener's update, one frame.
    // The rest of this frame (the End Step takes the counts of the tweens made so far), then the
    // next frame's Begin Step.
    void Frame() {
        CInstance* tweener = InstanceOf(Tweener());
        world.RunEvent(tweener, EVENT_STEP, 2);
        world.RunEvent(tweener, EVENT_STEP, 1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Destroy(const Value& id) {
        txl::Instance self;
        TXL_WITH(id) { bi::instance_destroy(); }
    }
    double X(const Value& id) { return InstanceOf(id)->m_x; }
    double Y(const Value& id) { return InstanceOf(id)->m_y; }
    // A linear tween of ten steps over the property, run half-way by hand.
    Value HalfWay(const Value& property, const Value& from, const Value& to) {
        const Value id = scr::TweenFire({target, Linear(), TWEEN_MODE_ONCE, false, 0, 10, property, from, to});
        scr::TweenStep({id, 5});
        return id;
    }
};

}  // namespace

// Records its arguments.
TXL_SCRIPT(test_builders_record) {
    std::vector<double> seen;
    for (int i = 0; i < argument.count(); ++i) seen.push_back(argument[i].Real());
    g_calls.push_back(seen);
    return Value();
}

// Every builder of the table: its pair's key, a tween over it from its present value (the
// getter) to 100, half-way by hand, and what the setter wrote where the builder points.
TEST(TweenBuilders, EachBuilderTweensWhatItNames) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value other = w.Make("obj_demo_goal", 40, 0);
    const Value st = NewStruct();
    txl::Of(st)[v::z] = 20;
    const Value arr = ArrayOf({0, 0, 20});
    const Value rows = ArrayOf({ArrayOf({0}), ArrayOf({0, 0, 0, 20})});
    const Value grid = kDsGridCreate({3, 3});
    bi::ds_grid_set({grid, 1, 2, 20});
    const Value list = kDsListCreate();
    bi::ds_list_add({list, 0});
    bi::ds_list_add({list, 20});
    const Value map = kDsMapCreate();
    bi::ds_map_set({map, "k", 20});
    txl::Of(other)[v::probe_value] = 20;
    struct Case {
        const char* name;
        std::function<Value()> make;
        ScriptFunction key;
        std::function<double()> read;
    };
    const Case cases[] = {
        {"TPStruct", [&] { return scr::TPStruct({st, "z"}); }, &txl_Script_TPStruct,
         [&] { return txl::Of(st)[v::z].Get().Real(); }},
        {"TPArray", [&] { return scr::TPArray({arr, 2}); }, &txl_Script_TPArray,
         [&] { return Get(arr, 2).Real(); }},
        {"TPArray one level down", [&] { return scr::TPArray({rows, 1, 3}); }, &txl_Script_TPArray,
         [&] { return Get(Get(rows, 1), 3).Real(); }},
        {"TPGrid", [&] { return scr::TPGrid({grid, 1, 2}); }, &txl_Script_TPGrid,
         [&] { return bi::ds_grid_get({grid, 1, 2}).Real(); }},
        {"TPList", [&] { return scr::TPList({list, 1}); }, &txl_Script_TPList,
         [&] { return bi::ds_list_find_value({list, 1}).Real(); }},
        {"TPMap", [&] { return scr::TPMap({map, "k"}); }, &txl_Script_TPMap,
         [&] { return bi::ds_map_find_value({map, "k"}).Real(); }},
        {"TPInst registered", [&] { return scr::TPInst({other, "x"}); }, &txl_Script_TPInst,
         [&] { return w.X(other); }},
        {"TPInst rounding", [&] { return scr::TPInst({other, "round(y)"}); }, &txl_Script_TPInst,
         [&] { return w.Y(other); }},
        {"TPInst variable", [&] { return scr::TPInst({other, "probe_value"}); }, &txl_Script_TPInst,
         [&] { return txl::Of(other)[v::probe_value].Get().Real(); }},
    };
    txl::Of(other).y = 20.4;  // the rounding entry reads the exact value and writes it rounded
    txl::Of(other).x = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value pair = c.make();
        ASSERT_TRUE(bi::is_array(pair).Truthy());
        EXPECT_EQ(bi::array_length(pair).Real(), 2);
        EXPECT_TRUE(Get(pair, 0) == ScriptIndex(c.key));
        EXPECT_TRUE(Registered(Get(pair, 0)));
        const Value id = scr::TweenFireTo({w.target, Linear(), TWEEN_MODE_ONCE, false, 0, 10, pair, 100});
        scr::TweenStep({id, 5});
        const double start = std::string(c.name) == "TPInst rounding" ? 20.4 : 20;
        // Positions are held in single precision.
        EXPECT_NEAR(c.read(), std::string(c.name) == "TPInst rounding" ? std::round((start + 100) / 2) : 60, 1e-4);
        EXPECT_NEAR(Get(Record(id), Start).Real(), start, 1e-4);
    }
    // The target of the tween itself was never touched.
    EXPECT_EQ(w.X(w.target), 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// A builder registers on its first call of the run only, and not at start-up.
TEST(TweenBuilders, RegistersOnItsFirstCallOnly) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value key = ScriptIndex(&txl_Script_TPGrid);
    EXPECT_FALSE(bi::ds_map_exists({G[v::__PropertySetters__], key}).Truthy());
    const Value grid = kDsGridCreate({2, 2});
    scr::TPGrid({grid, 0, 0});
    ASSERT_TRUE(Registered(key));
    kDsMapDelete({G[v::__PropertySetters__], key});
    kDsMapDelete({G[v::__PropertyGetters__], key});
    scr::TPGrid({grid, 1, 1});
    EXPECT_FALSE(bi::ds_map_exists({G[v::__PropertySetters__], key}).Truthy());
    EXPECT_FALSE(bi::ds_map_exists({G[v::__PropertyGetters__], key}).Truthy());
}

// A second game run registers again: the once flag belongs to the run.
TEST(TweenBuilders, EachRunRegistersAnew) {
    for (int run = 0; run < 2; ++run) {
        World w;
        ASSERT_TRUE(w.Boot()) << w.world.Log();
        scr::TPMap({kDsMapCreate(), "k"});
        EXPECT_TRUE(Registered(ScriptIndex(&txl_Script_TPMap))) << "run " << run;
    }
}

TEST(TweenBuilders, ExtensionAndNullForms) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    // Game functions with the setter protocol: they write x (or y) of their data.
    const Value f = ScriptIndex(&txl_Script_TTXS_DefaultProperties_x_set);
    const Value g = ScriptIndex(&txl_Script_TTXS_DefaultProperties_y_set);
    const Value other = w.Make("obj_demo_goal", 0, 0);
    const Value one = scr::TPExt({f, other});
    EXPECT_TRUE(Get(one, 0) == f);
    EXPECT_TRUE(Get(one, 1) == other);
    const Value two = scr::TPExt({txl::Method(&txl_Script_TTXS_DefaultProperties_y_set, txl::Instance()), 3, 4});
    EXPECT_TRUE(Get(two, 0) == g);  // a method is held by its function index
    ASSERT_TRUE(bi::is_array(Get(two, 1)).Truthy());
    EXPECT_EQ(bi::array_length(Get(two, 1)).Real(), 2);
    EXPECT_EQ(Get(Get(two, 1), 0).Real(), 3);
    EXPECT_EQ(Get(Get(two, 1), 1).Real(), 4);
    EXPECT_TRUE(Get(scr::TPExt(f), 1).IsUndefined());
    // The function became its own setter, called with the full protocol.
    EXPECT_TRUE(bi::ds_map_find_value({G[v::__PropertySetters__], f}) == f);
    w.HalfWay(one, 0, 100);
    EXPECT_EQ(w.X(other), 50);
    EXPECT_EQ(w.X(w.target), 0);
    // A name already registered keeps its setter: the tween writes y of the given instance.
    const Value ySetter = bi::ds_map_find_value({G[v::__PropertySetters__], "y"});
    const Value onOther = scr::TPExt({"y", other});
    EXPECT_TRUE(Get(onOther, 0) == "y");
    EXPECT_TRUE(bi::ds_map_find_value({G[v::__PropertySetters__], "y"}) == ySetter);
    w.HalfWay(onOther, 0, 100);
    EXPECT_EQ(w.Y(other), 50);
    EXPECT_EQ(w.Y(w.target), 0);
    // The null property's key is the empty string; a tween on it changes nothing.
    const Value null = scr::TPNull();
    ASSERT_TRUE(bi::is_string(null).Truthy());
    EXPECT_EQ(std::string(RValue_GetString(null.Raw())), "");
    w.HalfWay(null, 0, 100);
    EXPECT_EQ(w.X(w.target), 0);
    EXPECT_EQ(w.Y(w.target), 0);
}

// A key that is no function is stored as its own setter and fails when first applied.
TEST(TweenBuilders, ExtensionKeyThatIsNoFunctionFailsWhenApplied) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value pair = scr::TPExt({"no_such_function", 1});
    std::string raised;
    try {
        scr::TweenFire({w.target, Linear(), TWEEN_MODE_ONCE, false, 0, 10, pair, 0, 1});
    } catch (const QBTXLException& e) {
        raised = e.Message();
    }
    EXPECT_NE(raised.find("not a method"), std::string::npos) << raised;
}

// TPInst after its instance is gone: the setter skips, the getter gives 0.
TEST(TweenBuilders, InstancePropertyStopsWithItsInstance) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value other = w.Make("obj_demo_goal", 30, 0);
    const Value id = w.HalfWay(scr::TPInst({other, "x"}), 0, 100);
    EXPECT_EQ(w.X(other), 50);
    w.Destroy(other);
    scr::TweenStep({id, 2});  // nothing to write to, and no error
    const Value to = scr::TweenFireTo({w.target, Linear(), TWEEN_MODE_ONCE, false, 0, 10, scr::TPInst({other, "x"}), 100});
    EXPECT_EQ(Get(Record(to), Start).Real(), 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// ---- User-event properties ------------------------------------------------------------------------

TEST(TweenUserEvents, PairForms) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value key = ScriptIndex(&txl_Script_TPUser);
    const Value zero = scr::TPUser(0);
    EXPECT_TRUE(Get(zero, 0) == key);
    EXPECT_EQ(Get(zero, 1).Real(), 10);
    const Value extra = scr::TPUser({2, 8, 9});
    const Value d = Get(extra, 1);
    EXPECT_EQ(Get(d, 0).Real(), 12);
    EXPECT_EQ(Get(Get(d, 1), 0).Real(), 8);
    EXPECT_EQ(Get(Get(d, 1), 1).Real(), 9);
    EXPECT_TRUE(Registered(key));
}

// The setter runs the event once per instance, the getter on the first only and clears the flag.
TEST(TweenUserEvents, SetterVisitsEveryInstanceGetterTheFirst) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    std::vector<Value> probes;
    for (int i = 0; i < 3; ++i) probes.push_back(w.Make("obj_tween_user_probe", 0, 0));
    const Value pair = scr::TPUser(3);
    const Value setter = bi::ds_map_find_value({G[v::__PropertySetters__], Get(pair, 0)});
    const Value getter = bi::ds_map_find_value({G[v::__PropertyGetters__], Get(pair, 0)});
    const Value object = kAssetIndex("obj_tween_user_probe");
    G[v::TTXS_USER_DATA] = "kept";
    CallSetter(setter, 42, Get(pair, 1), object, "");
    for (const Value& p : probes) {
        EXPECT_EQ(txl::Of(p)[v::probe_runs].Get().Real(), 1);
        EXPECT_EQ(txl::Of(p)[v::probe_value].Get().Real(), 42);
    }
    EXPECT_TRUE(G[v::TTXS_USER_TARGET].Get() == object);
    EXPECT_TRUE(G[v::TTXS_USER_DATA].Get() == "kept");  // the number form leaves it
    for (int i = 0; i < 3; ++i) txl::Of(probes[i])[v::probe_value] = 17 + i;
    const Value got = bi::method_call({getter, ArrayOf({Get(pair, 1), object})});
    EXPECT_EQ(G[v::TTXS_TWEEN_USER_GET].Get().Real(), 0);
    // Exactly one instance was asked, and its answer is the result.
    int asked = 0;
    for (const Value& p : probes) {
        if (txl::Of(p)[v::probe_runs].Get().Real() != 2) continue;
        ++asked;
        EXPECT_EQ(got.Real(), txl::Of(p)[v::probe_value].Get().Real());
    }
    EXPECT_EQ(asked, 1);
    // The array form hands its extras over.
    const Value withExtra = scr::TPUser({3, 1000});
    CallSetter(setter, 5, Get(withExtra, 1), probes[1], "");
    EXPECT_EQ(txl::Of(probes[1])[v::probe_value].Get().Real(), 1005);
}

// A question to no instance leaves the flag at 0 too: the next setter call applies its value.
TEST(TweenUserEvents, GetterWithoutInstanceClearsTheFlag) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value probe = w.Make("obj_tween_user_probe", 0, 0);
    const Value pair = scr::TPUser(3);
    const Value setter = bi::ds_map_find_value({G[v::__PropertySetters__], Get(pair, 0)});
    const Value getter = bi::ds_map_find_value({G[v::__PropertyGetters__], Get(pair, 0)});
    EXPECT_TRUE(bi::method_call({getter, ArrayOf({Get(pair, 1), noone})}).IsUndefined());
    EXPECT_EQ(G[v::TTXS_TWEEN_USER_GET].Get().Real(), 0);
    CallSetter(setter, 33, Get(pair, 1), probe, "");
    EXPECT_EQ(txl::Of(probe)[v::probe_asked].Get().Real(), 0);
    EXPECT_EQ(txl::Of(probe)[v::probe_value].Get().Real(), 33);
}

// A tween on a user event: its start is the event's answer, its values go through the event.
TEST(TweenUserEvents, TweenRunsThroughTheEvent) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value probe = w.Make("obj_tween_user_probe", 0, 0);
    const Value id = scr::TweenFireTo({probe, Linear(), TWEEN_MODE_ONCE, false, 0, 10, scr::TPUser(3), 25});
    EXPECT_EQ(Get(Record(id), Start).Real(), 5);
    w.Frames(4);
    EXPECT_NEAR(txl::Of(probe)[v::probe_value].Get().Real(), 13, 1e-9);
}

// ---- Chains and script timers ---------------------------------------------------------------------

// Three tweens in sequence; the chained ones are destroyed when they are done.
TEST(TweenChains, ThreeTweensRunInSequence) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    const Value first = scr::TweenFire({t, Linear(), TWEEN_MODE_ONCE, false, 0, 4, "x", 0, 40});
    const Value second = CallWith(&txl_Script_TweenMore, {first, t, Linear(), TWEEN_MODE_ONCE, false, 0, 4, "y", 0, 40});
    const Value third = CallWith(&txl_Script_TweenMore, {second, t, Linear(), TWEEN_MODE_ONCE, false, 0, 4, "x", 40, 0});
    EXPECT_TRUE(second != first);
    EXPECT_TRUE(third != second);
    EXPECT_TRUE(Get(Record(second), State) == TWEEN_STATE_STOPPED);
    w.Frames(2);
    EXPECT_EQ(w.X(t), 20);
    EXPECT_EQ(w.Y(t), 0);
    w.Frames(2);  // the first finishes; the second starts at its start
    EXPECT_EQ(w.X(t), 40);
    w.Frames(2);
    EXPECT_EQ(w.Y(t), 20);
    EXPECT_EQ(w.X(t), 40);
    w.Frames(2);
    EXPECT_EQ(w.Y(t), 40);
    EXPECT_FALSE(scr::TweenExists(second).Truthy());
    w.Frames(4);
    EXPECT_EQ(w.X(t), 0);
    EXPECT_FALSE(scr::TweenExists(third).Truthy());
}

// Only whole property triplets from 10 to 39 arguments are taken; the rest is refused.
TEST(TweenChains, ArgumentCounts) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    const Value first = scr::TweenFire({t, Linear(), TWEEN_MODE_ONCE, false, 0, 4, "x", 0, 40});
    auto call = [&](int count) {
        std::vector<Value> args = {first, t, Linear(), TWEEN_MODE_ONCE, false, 0, 4};
        for (int i = 7; i < count; ++i) args.push_back(i % 3 == 1 ? Value("z") : Value(i));
        return CallWith(&txl_Script_TweenMore, args);
    };
    struct Case {
        int count;
        int groups;  // 0: refused
    };
    const Case cases[] = {{10, 1}, {11, 1}, {12, 1}, {13, 2}, {39, 10}, {7, 0}, {8, 0}, {9, 0}, {40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const size_t before = Count(w.world.Log(), "TweenMore() -> Max argument count exceeded!");
        const Value made = call(c.count);
        if (c.groups == 0) {
            EXPECT_TRUE(made.IsUndefined());
            EXPECT_GT(Count(w.world.Log(), "TweenMore() -> Max argument count exceeded!"), before);
            continue;
        }
        const Value r = Record(made);
        ASSERT_TRUE(bi::is_array(r).Truthy());
        EXPECT_EQ(Get(r, DestroyWhenDone).Real(), 1);
        if (c.groups == 1) {
            EXPECT_EQ(Get(r, Start).Real(), 8);
            EXPECT_EQ(Get(r, ChangeAmount).Real(), 1);
        } else {
            EXPECT_EQ(Get(Get(r, PropertyData), 0).Real(), c.groups);
        }
    }
}

TEST(TweenScripts, TimersCallTheirScriptWithItsArguments) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value rec = txl::Method(&txl_Script_test_builders_record, txl::Instance());
    const Value t = w.target;
    // 20 arguments: sixteen values; 21: the timer runs but calls nothing; 4: no values.
    std::vector<Value> full = {t, false, 3, rec};
    for (int i = 0; i < 16; ++i) full.push_back(i + 1);
    const Value a = CallWith(&txl_Script_TweenScript, full);
    full.push_back(99);
    const Value b = CallWith(&txl_Script_TweenScript, full);
    const Value c = scr::TweenScript({t, false, 3, rec});
    EXPECT_TRUE(Get(Record(a), Ease) == Get(Record(c), Ease));  // one null ease, made once
    EXPECT_TRUE(Get(Record(b), Ease) == Get(Record(c), Ease));
    w.Frames(2);
    EXPECT_TRUE(g_calls.empty());
    w.Frames(1);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].size(), 16u);
    EXPECT_EQ(g_calls[0][15], 16);
    EXPECT_EQ(g_calls[1].size(), 0u);
    EXPECT_EQ(w.X(t), 0);
}

// A script timer after another: each script when its own timer ends.
TEST(TweenScripts, ChainedTimers) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value rec = txl::Method(&txl_Script_test_builders_record, txl::Instance());
    const Value first = scr::TweenScript({w.target, false, 30, rec, 1});
    std::vector<Value> more = {first, w.target, false, 30, rec};
    for (int i = 0; i < 16; ++i) more.push_back(100 + i);
    const Value second = CallWith(&txl_Script_TweenMoreScript, more);
    more.push_back(0);  // 22 arguments: the timer follows but calls nothing
    CallWith(&txl_Script_TweenMoreScript, more);
    EXPECT_EQ(Get(Record(second), DestroyWhenDone).Real(), 1);
    w.Frames(29);
    EXPECT_TRUE(g_calls.empty());
    w.Frames(1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], std::vector<double>{1});
    w.Frames(29);
    EXPECT_EQ(g_calls.size(), 1u);
    w.Frames(1);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[1].size(), 16u);
    EXPECT_EQ(g_calls[1][0], 100);
    w.Frames(2);
    EXPECT_FALSE(scr::TweenExists(second).Truthy());
    EXPECT_EQ(g_calls.size(), 2u);
}

// ---- Fire to and from, redefinition ---------------------------------------------------------------

// The present value is read at the call, also when the tween waits out a delay.
TEST(TweenFireToward, PresentValueIsReadAtTheCall) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    txl::Of(t).x = 20;
    const Value to = scr::TweenFireTo({t, Linear(), TWEEN_MODE_ONCE, false, 2, 10, "x", 100});
    txl::Of(t).x = 70;
    EXPECT_EQ(Get(Record(to), Start).Real(), 20);
    EXPECT_EQ(Get(Record(to), ChangeAmount).Real(), 80);
    w.Frames(2);  // the delay ends: the start is applied
    EXPECT_EQ(w.X(t), 20);
    txl::Of(t).y = 30;
    const Value from = scr::TweenFireFrom({t, Linear(), TWEEN_MODE_ONCE, false, 0, 10, "y", 0, "ignored"});
    EXPECT_EQ(Get(Record(from), Start).Real(), 0);
    EXPECT_EQ(Get(Record(from), ChangeAmount).Real(), 30);
    EXPECT_EQ(w.Y(t), 0);
    // An unregistered name the target has no variable of is a global.
    G[v::probe_runs] = 4;
    const Value global = scr::TweenFireTo({t, Linear(), TWEEN_MODE_ONCE, false, 0, 10, "probe_runs", 14});
    EXPECT_EQ(Get(Record(global), Start).Real(), 4);
    scr::TweenStep({global, 5});
    EXPECT_EQ(G[v::probe_runs].Get().Real(), 9);
}

// Several properties: one value each; a normalised pair and a name give 13 elements.
TEST(TweenFireToward, SeveralProperties) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    txl::Of(t).x = 10;
    txl::Of(t).image_blend = 0xFF;
    const Value id = scr::TweenFireTo({t, Linear(), TWEEN_MODE_ONCE, false, 0, 10, "image_blend", 0xFF0000, "x", 50});
    const Value data = Get(Record(id), PropertyData);
    EXPECT_EQ(bi::array_length(data).Real(), 13);
    EXPECT_EQ(Get(data, 0).Real(), 2);
    const Value blend = Get(data, 4);
    EXPECT_EQ(Get(blend, 0).Real(), 0xFF);
    EXPECT_EQ(Get(blend, 1).Real(), 0xFF0000);
    EXPECT_EQ(Get(data, 8).Real(), 10);
    EXPECT_EQ(Get(data, 9).Real(), 50);
    scr::TweenStep({id, 5});
    EXPECT_EQ(w.X(t), 30);
    // With a pair: the getter gets (data, target).
    const Value other = w.Make("obj_demo_goal", 7, 0);
    const Value multi = scr::TweenFireFrom({t, Linear(), TWEEN_MODE_ONCE, false, 0, 10, scr::TPInst({other, "x"}), 107, "y", 40});
    const Value d2 = Get(Record(multi), PropertyData);
    EXPECT_EQ(Get(d2, 2).Real(), 107);
    EXPECT_EQ(Get(d2, 3).Real(), 7);
    EXPECT_EQ(Get(d2, 8).Real(), 40);
    EXPECT_EQ(w.X(other), 107);
}

// Redefining keeps the tween's identity and callbacks; a playing tween plays on from time 0.
TEST(TweenRedefine, KeepsIdentityStateAndCallbacks) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    const Value id = scr::TweenFire({t, Linear(), TWEEN_MODE_ONCE, false, 0, 10, "x", 0, 100});
    const Value rec = txl::Method(&txl_Script_test_builders_record, txl::Instance());
    scr::TweenAddCallback({id, TWEEN_EVENT_FINISH, t, rec, 5});
    scr::TweenDestroyWhenDone({id, false});
    w.Frames(3);
    const Value r = Record(id);
    const Value events = Get(r, EventMap);
    scr::TweenDefine({id, Linear(), TWEEN_MODE_ONCE, false, 0, 4, "y", 0, 40});
    EXPECT_TRUE(Get(r, TweenId) == id);
    EXPECT_TRUE(Get(r, Target) == t);
    EXPECT_TRUE(Get(r, State) == t);
    EXPECT_TRUE(Get(r, EventMap) == events);
    EXPECT_FALSE(Get(r, DestroyWhenDone).Truthy());
    EXPECT_EQ(Get(r, Time).Real(), 0);
    const double x = w.X(t);
    w.Frames(2);
    EXPECT_EQ(w.Y(t), 20);
    EXPECT_EQ(w.X(t), x);
    w.Frames(2);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_TRUE(scr::TweenExists(id).Truthy());
    // Not a tween: nothing, undefined.
    EXPECT_TRUE(scr::TweenDefine({"10", Linear(), 0, false, 0, 4, "y", 0, 40}).IsUndefined());
}

// ---- Path tweens ----------------------------------------------------------------------------------

TEST(TweenPaths, RelativeAndAbsolute) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value corner = kCorner;
    const Value inst = w.Make("obj_demo_goal", 300, 200);
    const Value rel = scr::TweenPath({inst, Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, false});
    // The path property is registered under the setter's index, by the first call only.
    const Value key = Get(Record(rel), Property);
    EXPECT_TRUE(Registered(key));
    kDsMapDelete({G[v::__PropertySetters__], key});
    const Value again = scr::TweenPath({w.Make("obj_demo_goal", 0, 0), Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, true});
    EXPECT_TRUE(Get(Record(again), Property) == key);
    EXPECT_FALSE(bi::ds_map_exists({G[v::__PropertySetters__], key}).Truthy());
    EXPECT_EQ(w.X(inst), 300);
    EXPECT_EQ(w.Y(inst), 200);
    scr::TweenStep({rel, 5});  // half of 200 pixels: the corner
    EXPECT_NEAR(w.X(inst), 400, 1e-6);
    EXPECT_NEAR(w.Y(inst), 200, 1e-6);
    scr::TweenStep({rel, 5});
    EXPECT_NEAR(w.X(inst), 400, 1e-6);
    EXPECT_NEAR(w.Y(inst), 300, 1e-6);
    const Value abs = w.Make("obj_demo_goal", 300, 200);
    scr::TweenPath({abs, Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, true});
    EXPECT_EQ(w.X(abs), 100);
    EXPECT_EQ(w.Y(abs), 50);
    // No instance: no tween.
    EXPECT_TRUE(scr::TweenPath({noone, Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, true}).IsUndefined());
    w.Destroy(abs);
    EXPECT_TRUE(scr::TweenPath({abs, Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, true}).IsUndefined());
}

// Amounts beyond the ends: an open path goes on along its direction there, a closed one round.
TEST(TweenPaths, AmountsBeyondTheEnds) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value corner = kCorner, square = kSquare;
    const Value inst = w.Make("obj_demo_goal", 0, 0);
    const Value onCorner = Record(scr::TweenPath({inst, Linear(), TWEEN_MODE_ONCE, false, 0, 10, corner, true}));
    const Value onSquare = Record(scr::TweenPath({inst, Linear(), TWEEN_MODE_ONCE, false, 0, 10, square, true}));
    struct Case {
        const char* what;
        Value record;
        double amount, x, y;
    };
    const Case cases[] = {
        {"open, past the end: straight down", onCorner, 1.25, 200, 200},
        {"open, before the start: back along the first leg", onCorner, -0.1, 80, 50},
        {"closed, once round and a quarter", onSquare, 1.25, 100, 0},
        {"closed, counted back from the end", onSquare, -0.25, 0, 100},
        {"closed, the start", onSquare, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplyWith(Get(c.record, Property), c.record, c.amount);
        EXPECT_NEAR(w.X(inst), c.x, 1e-6);
        EXPECT_NEAR(w.Y(inst), c.y, 1e-6);
    }
}

// An overshooting ease carries the instance past the last point along the final leg and back.
TEST(TweenPaths, OvershootingEase) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value inst = w.Make("obj_demo_goal", 0, 0);
    const Value id = scr::TweenPath({inst, ScriptIndex(&txl_Script_EaseOutBack), TWEEN_MODE_ONCE, false, 0, 10,
                                     kCorner, true});
    double furthest = 0;
    for (int i = 0; i < 9; ++i) {
        scr::TweenStep({id, 1});
        const double a = scr::EaseOutBack({i + 1, 0, 1, 10}).Real();
        if (a > 1) {
            EXPECT_NEAR(w.X(inst), 200, 1e-4);
            EXPECT_NEAR(w.Y(inst), 150 + 200 * (a - 1), 1e-4);  // positions are single precision
        }
        furthest = std::max(furthest, w.Y(inst));
    }
    EXPECT_GT(furthest, 150);
    scr::TweenStep({id, 1});
    EXPECT_NEAR(w.X(inst), 200, 1e-6);
    EXPECT_NEAR(w.Y(inst), 150, 1e-6);
}

// Repeat continues each cycle where the last one ended; loop starts every cycle at the start.
TEST(TweenPaths, RepeatAndLoop) {
    World w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value line = kLine;
    struct Case {
        const char* what;
        int mode;
        bool absolute;
        double x0;                      // where the instance stands
        std::vector<double> expected;  // x after each further 5 steps
    };
    const Case cases[] = {
        {"repeat, absolute", TWEEN_MODE_REPEAT, true, 0, {50, 100, 150, 200, 250, 300}},
        {"repeat, relative", TWEEN_MODE_REPEAT, false, 30, {80, 130, 180, 230, 280, 330}},
        {"loop", TWEEN_MODE_LOOP, true, 0, {50, 0, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value inst = w.Make("obj_demo_goal", c.x0, 0);
        const Value id = scr::TweenPath({inst, Linear(), c.mode, false, 0, 10, line, c.absolute});
        for (double x : c.expected) {
            scr::TweenStep({id, 5});
            EXPECT_NEAR(w.X(inst), x, 1e-6);
            EXPECT_NEAR(w.Y(inst), 0, 1e-6);
        }
    }
}
