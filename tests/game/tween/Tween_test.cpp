// The tween library over the game's own data file: start-up of the system asset, the one shared
// tweener, tween lookup and room clearing, the property registry, creating and firing tweens and
// the multi-property setter.
#include "Code_Main.h"
#include "Code_Object.h"
#include "Code_String.h"
#include "Code_Error.h"
#include "GameWorld.h"
#include "InstanceId.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"
#include "Tween_Test_Support.h"

#include <gtest/gtest.h>

#include <string>

using namespace ttxs;

namespace {

using namespace tween_test;

txl::Builtin kDeactivate{"instance_deactivate_object"}, kDsExists{"ds_exists"}, kReal{"real"}, kString{"string"},
    kVariableGlobalGet{"variable_global_get"}, kDsQueueEnqueue{"ds_queue_enqueue"}, kIsStruct{"is_struct"}, kDsListDelete{"ds_list_delete"}, kRoomGoto{"room_goto"},
    kInstanceNumber{"instance_number"};
txl::VariableName kHp{"hp"};

// Type codes for ds_exists. GameMaker numbers each kind of structure separately, so the same
// number can name a live list and a live map at once, and the code decides which one is asked
// about.
constexpr int32_t kDsTypeMap = 1, kDsTypeList = 2, kDsTypeQueue = 4;

// The stored kind of a value, checked beside its number because a comparison by number alone lets
// a 64-bit integer and a double pass for each other. The tests need the difference: state codes
// are 64-bit integers, while a playing tween's state is a plain number.
uint32_t KindOf(const Value& v) { return RValue_Kind(v.Raw()); }
// Reads the registry anew at each call, so after a setter has been replaced this returns the
// replacement. An unregistered key gives undefined, not an error.
Value Setter(const char* key) { return bi::ds_map_find_value({G[v::__PropertySetters__], key}); }
Value ScriptId(ScriptFunction f) { return ScriptIndex(f); }

// A booted game with one target instance that has the user variable hp.
struct TweenWorld {
    // Call Boot before using target: until then it is undefined. Boot stops at the first failure
    // and returns false, so each test asserts on it and prints the log in place of running on
    // against a game that did not start.
    GameWorld world;
    Value target;
    bool Boot() {
        if (!world.Boot()) return false;
        target = ::Id(world.Create(5, 6, "obj_demo_goal"));
        // hp has to exist on the instance before a tween names it. A name outside the registry is
        // looked for on the target, and one that is not found there is taken as a global, as
        // "nothere" shows further down.
        txl::Of(target)[kHp] = 3;
        return true;
    }
};

}  // namespace

TEST(TweenStartUp, TheSystemBodyLeavesItsGlobalsMapsAndOneTweenerInTheFirstRoom) {
    GameWorld world;
    ASSERT_TRUE(world.Boot()) << world.Log();
    // The tweener the first room created, at the start-up body's position.
    CInstance* tweener = InstanceOf(Tweener());
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->m_objectIndex, obj::obj_SharedTweener);
    EXPECT_EQ(tweener->m_x, -1000);
    EXPECT_EQ(tweener->m_y, -1000);
    EXPECT_TRUE(kIsStruct(G[v::TTXS_Environment]).Truthy());
    // The last id given out. The template occupies 1, which is why the first real tween below gets
    // 2.
    EXPECT_EQ(G[v::TTXS_INDEX_TWEEN].Get().Real(), 1);
    EXPECT_EQ(G[v::TTXS_USER_TARGET].Get().Real(), noone);
    EXPECT_TRUE(bi::is_undefined(G[v::TTXS_USER_DATA]).Truthy());
    // The field-name map: 15 names and 15 indices, every value a 64-bit integer.
    const Value indexes = G[v::TTXS_TweenDataIndexes];
    EXPECT_EQ(bi::ds_map_size(indexes).Int(), 30);
    struct Pair {
        const char* name;
        int32_t index;
    };
    // Each pair is looked up from both sides, and both must give the index. The 15 names and 15
    // indices are all different, so they account for the 30 entries counted above. A missing key
    // would come back undefined and fail on its kind.
    for (const Pair& p : {Pair{"target", 7}, Pair{"property", 10}, Pair{"time", 4}, Pair{"time_scale", 3},
                          Pair{"time_amount", 23}, Pair{"ease", 9}, Pair{"start", 6}, Pair{"destination", 22},
                          Pair{"duration", 1}, Pair{"delay", 18}, Pair{"delay_start", 19}, Pair{"group", 13},
                          Pair{"state", 0}, Pair{"mode", 17}, Pair{"delta", 2}}) {
        const Value byName = bi::ds_map_find_value({indexes, p.name});
        const Value byIndex = bi::ds_map_find_value({indexes, p.index});
        EXPECT_EQ(KindOf(byName), KIND_INT64) << p.name;
        EXPECT_EQ(byName.Int(), p.index) << p.name;
        EXPECT_EQ(KindOf(byIndex), KIND_INT64) << p.index;
        EXPECT_EQ(byIndex.Int(), p.index) << p.index;
    }
    EXPECT_FALSE(bi::ds_map_exists({indexes, "change_amount"}).Truthy());
    // The property registry: 27 setters and getters, three normalised colours.
    EXPECT_EQ(bi::ds_map_size(G[v::__PropertySetters__]).Int(), 27);
    EXPECT_EQ(bi::ds_map_size(G[v::__PropertyGetters__]).Int(), 27);
    // Both spellings of the background colour are keys of their own, so together with image_blend
    // they make three.
    EXPECT_EQ(bi::ds_map_size(G[v::__NormalizedProperties__]).Int(), 3);
    for (const char* key : {"background_colour", "background_color", "image_blend"})
        EXPECT_TRUE(bi::ds_map_exists({G[v::__NormalizedProperties__], key}).Truthy()) << key;
    // After the tweener's Create the tween map holds the template under 1 and "10" under all.
    const Value map = G[v::TTXS_MAP_TWEEN];
    EXPECT_EQ(bi::ds_map_size(map).Int(), 2);
    EXPECT_EQ(Text(bi::ds_map_find_value({map, all})), "10");
    const Value tmpl = bi::ds_map_find_value({map, 1});
    ASSERT_EQ(KindOf(tmpl), KIND_ARRAY);
    // Compares the array pointers, not the contents. An equal copy under id 1 would not do,
    // because changing a default through Record(1) has to reach TTXS_TweenDefault.
    EXPECT_EQ(tmpl.Raw()->arr, G[v::TTXS_TweenDefault].Get().Raw()->arr);  // the template itself
    // The first tween is 2, the next 3.
    EXPECT_EQ(scr::TweenCreate(::Id(world.Create(0, 0, "obj_demo_goal"))).Real(), 2);
    EXPECT_EQ(scr::TweenCreate(::Id(world.Create(0, 0, "obj_demo_goal"))).Real(), 3);
    // Searching for "rror" matches both "Error" and "error" without a case-insensitive search. The
    // log is printed when the check fails.
    EXPECT_EQ(world.Log().find("rror"), std::string::npos) << world.Log();
}

TEST(TweenStartUp, TheTemplateHoldsItsDefaultsAndCopiesTakeThemAtCreation) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value tmpl = G[v::TTXS_TweenDefault];
    // An assertion that ends the test, since the field reads below index into this array and mean
    // nothing if its size is wrong.
    ASSERT_EQ(bi::array_length_1d(tmpl).Int(), RecordSize);
    const Value state = Get(tmpl, State);
    EXPECT_EQ(KindOf(state), KIND_INT64);
    EXPECT_EQ(state.Int(), TWEEN_STATE_STOPPED);
    struct Slot {
        int32_t field;
        double value;
    };
    // These are the values before any arguments are applied. A Delay of -1 stands for no delay
    // running and an EventMap of -1 for no event map made yet, so neither can be mistaken for a
    // real delay of 0 or a structure with id 0.
    for (const Slot& s : {Slot{Duration, 1}, Slot{TimeScale, 1}, Slot{Time, 0}, Slot{ChangeAmount, 1}, Slot{Start, 0},
                          Slot{Target, noone}, Slot{PropertyData, 0}, Slot{Group, 0}, Slot{PlayDirection, 1},
                          Slot{EventMap, -1}, Slot{DestroyWhenDone, 1}, Slot{Mode, 0}, Slot{Delay, -1},
                          Slot{DelayStart, 0}, Slot{TweenId, 0}})
        EXPECT_EQ(Get(tmpl, s.field).Real(), s.value) << s.field;
    EXPECT_EQ(Text(Get(tmpl, Property)), "");
    EXPECT_EQ(Text(Get(tmpl, PropertyName)), "");
    EXPECT_FALSE(Get(tmpl, Delta).Truthy());
    const Value ease = Get(tmpl, Ease);
    EXPECT_GE(ease.Real(), 100000);  // a script index
    EXPECT_EQ(ease.Real(), ScriptId(&txl_Script_EaseLinear).Real());
    // A changed template field is the default of later records only.
    const Value before = Record(scr::TweenCreate(w.target));
    Set(Record(1), Group, 7);
    const Value after = Record(scr::TweenCreate(w.target));
    EXPECT_EQ(Get(before, Group).Real(), 0);
    EXPECT_EQ(Get(after, Group).Real(), 7);
}

TEST(SharedTweener, ADuplicateRemovesItselfWithoutItsDestroyEvent) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value first = Tweener();
    const Value tweens = TweenerVar(v::tweens);
    // Gives the map a third entry beside the template and the one under all. If the duplicate
    // wrongly ran the teardown, the size check below would no longer find 3.
    scr::TweenCreate(w.target);
    // The duplicate is already gone when this call returns, because it removes itself during its
    // own Create event. No frame has to pass before the check.
    const Value second = bi::instance_create_depth({0, 0, 0, obj::obj_SharedTweener});
    EXPECT_FALSE(bi::instance_exists(second).Truthy());
    // Its Destroy event would have cleared the map and the global.
    EXPECT_EQ(Tweener().Real(), first.Real());
    EXPECT_EQ(TweenerVar(v::tweens).Get().Real(), tweens.Real());
    EXPECT_EQ(bi::ds_map_size(G[v::TTXS_MAP_TWEEN]).Int(), 3);
    // A deactivated tweener still counts as live: Create activates it first.
    kDeactivate(first);
    // instance_exists reports false for a deactivated instance, so a Create that merely asked it
    // would see no tweener and install itself as a second one. That the first exists again
    // afterwards shows it was activated on the way.
    bi::instance_create_depth({0, 0, 0, obj::obj_SharedTweener});
    EXPECT_TRUE(bi::instance_exists(first).Truthy());
    EXPECT_EQ(Tweener().Real(), first.Real());
}

TEST(SharedTweener, SharedTweenerReactivatesTheTweenerElseCreatesOneAtTheOrigin) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value first = Tweener();
    kDeactivate(first);
    EXPECT_EQ(scr::SharedTweener().Real(), first.Real());
    EXPECT_TRUE(bi::instance_exists(first).Truthy());
    // With one argument instance_destroy runs the Destroy event, so this is the orderly teardown.
    // The test of a lost tweener passes false to skip that event.
    bi::instance_destroy(first);
    // Its Destroy event cleared the parked rooms without making a new tweener.
    EXPECT_EQ(kInstanceNumber(obj::obj_SharedTweener).Int(), 0);
    EXPECT_EQ(Tweener().Real(), noone);
    const Value made = scr::SharedTweener();
    EXPECT_NE(made.Real(), first.Real());
    CInstance* tweener = InstanceOf(made);
    ASSERT_NE(tweener, nullptr);
    EXPECT_EQ(tweener->m_objectIndex, obj::obj_SharedTweener);
    EXPECT_EQ(tweener->m_x, 0);
    EXPECT_EQ(tweener->m_y, 0);
    EXPECT_EQ(Tweener().Real(), made.Real());
    // The teardown empties the map, so these two entries, the template and the one under all, were
    // put back by the new tweener's Create.
    EXPECT_EQ(bi::ds_map_size(G[v::TTXS_MAP_TWEEN]).Int(), 2);
}

TEST(SharedTweener, DestroyTearsDownOnce) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    // The arguments are target, ease, mode, delta timing, delay and duration, followed by groups
    // of property, start and destination. Here x runs linearly from 0 to 100 over 60 steps without
    // delay.
    const Value id = scr::TweenFire({w.target, ScriptId(&txl_Script_EaseLinear), 0, false, 0, 60, "x", 0, 100});
    const Value record = Record(id);
    const Value tweener = Tweener();
    // The list ids have to be saved before the teardown. Afterwards the tweener global is noone,
    // and TweenerVar can no longer reach the variables that held them. The record is fetched early
    // for the same reason: the map that leads to it is emptied.
    const Value lists[] = {TweenerVar(v::tweens), TweenerVar(v::delayedTweens)};
    CInstance* instance = InstanceOf(tweener);
    // Runs the event on the instance directly instead of through instance_destroy, so that the
    // same instance can be given the event a second time below.
    w.world.RunEvent(instance, EVENT_DESTROY, 0);
    EXPECT_EQ(Tweener().Real(), noone);
    EXPECT_EQ(G[v::TTXS_Environment].Get().Real(), noone);
    EXPECT_EQ(bi::ds_map_size(G[v::TTXS_MAP_TWEEN]).Int(), 0);
    // The record outlives its map entry because the test still holds the array. Code that kept a
    // record can therefore tell from its state that the tween is gone, and its id is cleared to
    // undefined so it cannot lead to a later tween.
    EXPECT_EQ(Get(record, State).Int(), TWEEN_STATE_DESTROYED);
    EXPECT_EQ(KindOf(Get(record, State)), KIND_INT64);
    EXPECT_TRUE(bi::is_undefined(Get(record, TweenId)).Truthy());
    for (const Value& list : lists) EXPECT_FALSE(kDsExists({list, kDsTypeList}).Truthy());
    // Again: nothing is freed twice, nothing reported.
    w.world.RunEvent(instance, EVENT_DESTROY, 0);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(SharedTweener, OneLostWithoutItsDestroyIsCleanedByTheNextCreate) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value old = Tweener();
    // Saved while the old tweener is alive. Once it has been destroyed its variables are out of
    // reach, but the structures they named still exist until something frees them by id.
    const Value oldTweens = TweenerVar(v::tweens);
    const Value oldRooms = TweenerVar(v::pRoomTweens);
    // Made as game code makes them, in an event of the target: the records belong to it.
    Value record, parked, list;
    txl::Instance self;
    TXL_WITH(w.target) {
        record = Record(scr::TweenFire({w.target, ScriptId(&txl_Script_EaseLinear), 0, false, 0, 60, "x", 0, 1}));
        // A tween parked for a room (out of the tweens list), with an event list.
        parked = Record(scr::TweenCreate(w.target));
        // TweenCreate appended the parked record at position 1, after the fired one at 0. Removing
        // it leaves the room queue as the sole tweener structure holding it, so it can be marked
        // destroyed only if the clean-up walks the queues too.
        kDsListDelete({oldTweens, 1});
        const Value events = bi::ds_map_create();
        list = bi::ds_list_create();
        // The event map leads from an event number to a list of callbacks. The list is a separate
        // structure: freeing the map alone would leave it behind, which is what the check on list
        // below would catch.
        bi::ds_map_set({events, 0, list});
        Set(parked, EventMap, events);
    }
    const Value queue = bi::ds_queue_create();
    kDsQueueEnqueue({queue, parked});
    // Parked tweens are kept per room: the room number leads to a queue of records. The matching
    // map of delays gets an empty queue for the same room, so both maps have something to free.
    bi::ds_map_set({oldRooms, 3, queue});
    bi::ds_map_set({TweenerVar(v::pRoomDelays), 3, bi::ds_queue_create()});
    // A value other than the default, so that finding 1 again below proves a reset and not merely
    // an untouched global.
    G[v::TTXS_TimeScale] = 5;
    EXPECT_EQ(bi::ds_list_size(oldTweens).Int(), 1);
    EXPECT_EQ(bi::ds_queue_size(queue).Int(), 1);
    // The false skips the Destroy event. The lists, the maps, the records and the tweener global
    // are all left as they were, and the next tweener has to clear them up when it is created.
    bi::instance_destroy({old, false});
    ASSERT_FALSE(bi::instance_exists(old).Truthy());
    const Value made = scr::SharedTweener();
    EXPECT_NE(made.Real(), old.Real());
    // One record was reachable through the tweens list and the other through a room queue; both
    // must end in the same state. The number printed on failure is 1 for the parked record and 0
    // for the listed one.
    for (const Value& r : {record, parked}) {
        EXPECT_EQ(Get(r, State).Int(), TWEEN_STATE_DESTROYED) << (r.Raw()->arr == parked.Raw()->arr);
        EXPECT_TRUE(bi::is_undefined(Get(r, TweenId)).Truthy());
    }
    EXPECT_FALSE(kDsExists({oldTweens, kDsTypeList}).Truthy());
    EXPECT_FALSE(kDsExists({oldRooms, kDsTypeMap}).Truthy());
    EXPECT_FALSE(kDsExists({queue, kDsTypeQueue}).Truthy());
    EXPECT_FALSE(kDsExists({list, kDsTypeList}).Truthy());
    EXPECT_EQ(G[v::TTXS_TimeScale].Get().Real(), 1);
    EXPECT_EQ(bi::ds_list_size(TweenerVar(v::tweens)).Int(), 0);
    // The count of ids starts over with the new tweener: the first tween is 2 again, although the
    // old one had already given out 2 and 3.
    EXPECT_EQ(scr::TweenCreate(w.target).Real(), 2);
}

// The fired tween has a delay and so stands in both lists, while the one from TweenCreate is
// stopped but still stands in the tweens list. That makes 2 and 1. The update walks these stored
// counts, not the live sizes, so the End Step has to run before new tweens are processed.
TEST(SharedTweener, EndStepCountsTheListsForTheNextUpdate) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    scr::TweenFire({w.target, ScriptId(&txl_Script_EaseLinear), 0, false, 30, 60, "x", 0, 1});
    scr::TweenCreate(w.target);
    w.world.RunEvent(InstanceOf(Tweener()), EVENT_STEP, 2);
    EXPECT_EQ(TweenerVar(v::tweensProcessNumber).Get().Real(), 2);
    EXPECT_EQ(TweenerVar(v::delaysProcessNumber).Get().Real(), 1);
}

TEST(TweenLookup, FetchTweenFindsRecordsAndReportsUnknownIdsWithoutStopping) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value id = scr::TweenCreate(w.target);
    // Compares array pointers: the lookup must hand out the stored record itself, or changes made
    // by its callers would be lost.
    EXPECT_EQ(scr::TTXS_FetchTween(id).Raw()->arr, Record(id).Raw()->arr);
    EXPECT_EQ(scr::TTXS_FetchTween(1).Raw()->arr, G[v::TTXS_TweenDefault].Get().Raw()->arr);
    EXPECT_EQ(Text(scr::TTXS_FetchTween(all)), "10");
    // An undefined id gives undefined quietly, unlike the unknown number 999, which is also
    // reported in the log.
    EXPECT_TRUE(scr::TTXS_FetchTween(Value()).IsUndefined());
    EXPECT_EQ(w.world.Log().find("INVALID"), std::string::npos);
    // Reported once, and the calling script goes on; a record is no key either.
    EXPECT_TRUE(scr::TTXS_FetchTween(999).IsUndefined());
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 1u) << w.world.Log();
    EXPECT_TRUE(scr::TTXS_FetchTween(Record(id)).IsUndefined());
    EXPECT_EQ(Count(w.world.Log(), "!!! INVALID TWEEN ID !!!\r\n\t"), 2u);
    EXPECT_TRUE(bi::instance_exists(Tweener()).Truthy());
    // Still the template, the entry under all and the one tween: a failed lookup adds no entry for
    // the id it was asked about.
    EXPECT_EQ(bi::ds_map_size(G[v::TTXS_MAP_TWEEN]).Int(), 3);
}

TEST(TweenLookup, ClearRoomDiscardsParkedTweensOfOneRoomOrAll) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value rooms = TweenerVar(v::pRoomTweens), delays = TweenerVar(v::pRoomDelays);
    Value records[3], lists[3], queues[3];
    // Sets up rooms 0 to 2 alike, each with one record that has its own event list and waits in
    // that room's queue. The three arrays are indexed by room, so clearing room 0 can be checked
    // against the untouched others.
    for (int32_t room = 0; room < 3; ++room) {
        const Value id = scr::TweenCreate(w.target);
        records[room] = Record(id);
        const Value events = bi::ds_map_create();
        lists[room] = bi::ds_list_create();
        bi::ds_map_set({events, 1, lists[room]});
        Set(records[room], EventMap, events);
        queues[room] = bi::ds_queue_create();
        kDsQueueEnqueue({queues[room], records[room]});
        bi::ds_map_set({rooms, room, queues[room]});
        bi::ds_map_set({delays, room, bi::ds_queue_create()});
    }
    // Has to be read before the room is cleared, since clearing sets the record's TweenId to
    // undefined and the map could then no longer be asked about the old id.
    const Value firstId = Get(records[0], TweenId);
    scr::TTXS_ClearRoom(0);
    EXPECT_FALSE(bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], firstId}).Truthy());
    EXPECT_EQ(Get(records[0], State).Int(), TWEEN_STATE_DESTROYED);
    EXPECT_TRUE(bi::is_undefined(Get(records[0], TweenId)).Truthy());
    EXPECT_FALSE(kDsExists({lists[0], kDsTypeList}).Truthy());
    EXPECT_FALSE(kDsExists({queues[0], kDsTypeQueue}).Truthy());
    EXPECT_FALSE(bi::ds_map_exists({rooms, 0}).Truthy());
    EXPECT_FALSE(bi::ds_map_exists({delays, 0}).Truthy());
    EXPECT_EQ(Get(records[1], State).Int(), TWEEN_STATE_STOPPED);
    // A room without parked tweens, and undefined: nothing happens.
    scr::TTXS_ClearRoom(7);
    scr::TTXS_ClearRoom(Value());
    // Rooms 1 and 2 are left. Clearing with all must now empty both maps, which means removing
    // entries while going through them without missing one.
    EXPECT_EQ(bi::ds_map_size(rooms).Int(), 2);
    EXPECT_EQ(scr::TTXS_ClearRoom(all).Real(), 0);
    EXPECT_EQ(bi::ds_map_size(rooms).Int(), 0);
    EXPECT_EQ(bi::ds_map_size(delays).Int(), 0);
    for (int32_t room = 1; room < 3; ++room) EXPECT_EQ(Get(records[room], State).Int(), TWEEN_STATE_DESTROYED);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// One property group, in every form it can take: what lands in the record.
TEST(TweenCreate, OneGroupResolvesThroughThePropertyRegistry) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value ease = ScriptId(&txl_Script_EaseLinear);
    const Value t = w.target;
    const Value own = txl::Method(&txl_Script_TTXS_Variable_Global_Set, txl::Instance());
    const Value instanceSet = ScriptId(&txl_Script_TTXS_Variable_Instance_Set);
    const Value globalSet = ScriptId(&txl_Script_TTXS_Variable_Global_Set);
    const Value pairX = ArrayOf({"x", 7});
    const Value pairBlend = ArrayOf({"image_blend", 7});
    // Only the property differs between the cases. Start 10 and destination 50 give a ChangeAmount
    // of 50 - 10 = 40 wherever the property is not normalised.
    auto make = [&](const Value& p) { return scr::TweenCreate({t, ease, 0, false, 0, 60, p, 10, 50}); };
    struct Case {
        const char* what;
        Value property;        // the argument
        Value setter;          // expected in property
        Value start, change;
        // property_data: the target, a number, or the record [a, b(, c)]
        std::vector<double> data;
        bool dataIsTarget;
        const char* name;      // property_name
    };
    // A normalised property is tweened from 0 by 1, and its real ends move into the data for the
    // setter to blend between: [10, 50], or [7, 10, 50] when a pair brings its own data 7. For the
    // others the data is the pair's number, or the target when there is no pair.
    const Case cases[] = {
        {"registered name", "x", Setter("x"), 10, 40, {}, true, ""},
        {"instance variable", "hp", instanceSet, 10, 40, {}, true, "hp"},
        {"neither: a global", "nothere", globalSet, 10, 40, {}, true, "nothere"},
        {"normalised name", "image_blend", Setter("image_blend"), 0, 1, {10, 50}, false, ""},
        {"pair", pairX, Setter("x"), 10, 40, {7}, false, ""},
        {"normalised pair", pairBlend, Setter("image_blend"), 0, 1, {7, 10, 50}, false, ""},
        {"a function", own, own, 10, 40, {}, true, ""},
    };
    for (const Case& c : cases) {
        const Value r = Record(make(c.property));
        ASSERT_EQ(KindOf(r), KIND_ARRAY) << c.what;
        EXPECT_TRUE(Get(r, Property) == c.setter) << c.what;
        EXPECT_EQ(Get(r, Start).Real(), c.start.Real()) << c.what;
        EXPECT_EQ(Get(r, ChangeAmount).Real(), c.change.Real()) << c.what;
        EXPECT_EQ(Text(Get(r, PropertyName)), c.name) << c.what;
        EXPECT_EQ(Get(r, Target).Real(), t.Real()) << c.what;
        // TweenCreate turns the template's default of 1 off, so a created tween survives its end
        // and can be played again. TweenFire leaves it at 1.
        EXPECT_EQ(Get(r, DestroyWhenDone).Real(), 0) << c.what;
        EXPECT_EQ(Get(r, State).Int(), TWEEN_STATE_STOPPED) << c.what;
        EXPECT_EQ(Get(r, Duration).Real(), 60) << c.what;
        const Value data = Get(r, PropertyData);
        if (c.dataIsTarget) {
            EXPECT_EQ(data.Real(), t.Real()) << c.what;
        } else if (c.data.size() == 1) {
            EXPECT_EQ(data.Real(), c.data[0]) << c.what;
        } else {
            ASSERT_EQ(bi::array_length_1d(data).Int(), int32_t(c.data.size())) << c.what;
            for (size_t i = 0; i < c.data.size(); ++i) EXPECT_EQ(Get(data, int32_t(i)).Real(), c.data[i]) << c.what;
        }
    }
    // The raw property as the internal call got it: the resolved setter, a variable's name, or
    // [setter, data] for a pair.
    EXPECT_TRUE(Get(Record(make("x")), PropertyRaw) == Setter("x"));
    EXPECT_EQ(Text(Get(Record(make("hp")), PropertyRaw)), "hp");
    const Value raw = Get(Record(make(pairX)), PropertyRaw);
    EXPECT_TRUE(Get(raw, 0) == Setter("x"));
    EXPECT_EQ(Get(raw, 1).Real(), 7);
    // The variable test is made once: hp written on the instance, nothere on the global.
    for (const char* name : {"hp", "nothere"}) {
        const Value r = Record(make(name));
        // Calls the setter as a tween does, with value, data, target and variable name. Which
        // setter to use was settled when the tween was created, so this call no longer searches
        // for the variable.
        CallSetter(Get(r, Property), 42, Get(r, PropertyData), Get(r, Target), Get(r, PropertyName));
    }
    EXPECT_EQ(txl::Of(t)[kHp].Get().Real(), 42);
    EXPECT_EQ(kVariableGlobalGet("nothere").Real(), 42);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

// The group count (argc - 6) div 3: trailing arguments past the last whole group are ignored.
TEST(TweenCreate, TheGroupCountPacksSeveralOrNoPropertiesIntoOneDataArray) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value e = ScriptId(&txl_Script_EaseLinear), t = w.target;
    const Value multi = ScriptId(&txl_Script_TTXS_MultiPropertySetter__);
    // Ten arguments make (10 - 6) div 3 = 1 group, and eleven still make 5 div 3 = 1. The
    // incomplete "y" is dropped, and the single group is stored with its own setter, without the
    // multi-property form.
    EXPECT_TRUE(Get(Record(scr::TweenCreate({t, e, 0, false, 0, 9, "x", 1, 2, "y"})), Property) == Setter("x"));
    EXPECT_TRUE(Get(Record(scr::TweenCreate({t, e, 0, false, 0, 9, "x", 1, 2, "y", 3})), Property) == Setter("x"));
    struct Case {
        const char* what;
        Value id;
        int32_t groups;
    };
    // The counts are 0 div 3 = 0, 2 div 3 = 0 and 6 div 3 = 2. Anything but exactly one group goes
    // through the multi-property setter, even no group at all.
    const Case cases[] = {
        {"six arguments", scr::TweenCreate({t, e, 0, false, 0, 9}), 0},
        {"eight arguments", scr::TweenCreate({t, e, 0, false, 0, 9, "x", 1}), 0},
        {"twelve arguments", scr::TweenCreate({t, e, 0, false, 0, 9, "x", 1, 2, "y", 3, 4}), 2},
    };
    for (const Case& c : cases) {
        const Value r = Record(c.id);
        EXPECT_TRUE(Get(r, Property) == multi) << c.what;
        EXPECT_EQ(Get(r, Start).Real(), 0) << c.what;
        EXPECT_EQ(Get(r, ChangeAmount).Real(), 1) << c.what;
        const Value data = Get(r, PropertyData);
        // Slot 0 holds the group count and each group takes six slots, so two groups need 13 and
        // none needs 1. Group g, counted from 0, starts at slot 6 * g + 1, which puts the second
        // group at 7 to 12.
        EXPECT_EQ(bi::array_length_1d(data).Int(), 6 * c.groups + 1) << c.what;
        EXPECT_EQ(Get(data, 0).Real(), c.groups) << c.what;
    }
    // Two groups, record by record: setter, start, destination, data, name, the property as given.
    const Value data = Get(Record(cases[2].id), PropertyData);
    EXPECT_TRUE(Get(data, 1) == Setter("x"));
    EXPECT_EQ(Get(data, 2).Real(), 1);
    // The destination itself is stored here, not the change. A tween with one group keeps the
    // difference in ChangeAmount, so code that reads both forms must not mix the two.
    EXPECT_EQ(Get(data, 3).Real(), 2);
    EXPECT_EQ(Get(data, 4).Real(), t.Real());
    EXPECT_EQ(Text(Get(data, 5)), "");
    EXPECT_EQ(Text(Get(data, 6)), "x");
    EXPECT_EQ(Get(data, 8).Real(), 3);
    EXPECT_EQ(Get(data, 9).Real(), 4);
    // A variable name and a normalised pair among several.
    const Value mixed = Get(Record(scr::TweenCreate({t, e, 0, false, 0, 9, "hp", 1, 2, ArrayOf({"image_blend", 5}), 3, 4})),
                            PropertyData);
    EXPECT_TRUE(Get(mixed, 1) == ScriptId(&txl_Script_TTXS_Variable_Instance_Set));
    EXPECT_EQ(Text(Get(mixed, 5)), "hp");
    EXPECT_TRUE(Get(mixed, 7) == Setter("image_blend"));
    // A normalised group inside several follows the same rule as alone: it runs from 0 to 1, and
    // its ends 3 and 4 go into its data slot behind the pair's own 5.
    EXPECT_EQ(Get(mixed, 8).Real(), 0);
    EXPECT_EQ(Get(mixed, 9).Real(), 1);
    const Value ends = Get(mixed, 10);
    EXPECT_EQ(Get(ends, 0).Real(), 5);
    EXPECT_EQ(Get(ends, 1).Real(), 3);
    EXPECT_EQ(Get(ends, 2).Real(), 4);
    EXPECT_EQ(Text(Get(mixed, 11)), "");
}

TEST(TweenFire, StartsWithinTheCallOrWaitsInBothListsForItsDelay) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value e = ScriptId(&txl_Script_EaseLinear), t = w.target;
    // Moves x off the start value first, so that finding 0 after the call proves the start value
    // was written. The same 55 must stay untouched for the delayed tween below.
    txl::Of(t).x = 55;
    const Value id = scr::TweenFire({t, e, 0, false, 0, 60, "x", 0, 100});
    const Value r = Record(id);
    EXPECT_EQ(InstanceOf(t)->m_x, 0);  // the start value, within the call
    EXPECT_EQ(Get(r, ChangeAmount).Real(), 100);
    EXPECT_EQ(Get(r, Duration).Real(), 60);
    EXPECT_EQ(Get(r, DestroyWhenDone).Real(), 1);
    EXPECT_EQ(Get(r, Delay).Real(), -1);
    EXPECT_EQ(Get(r, DelayStart).Real(), 0);
    // Playing: the state is the target's id, a plain number that survives a round trip as text.
    const Value state = Get(r, State);
    EXPECT_TRUE(state >= 0);
    EXPECT_EQ(state.Real(), t.Real());
    EXPECT_EQ(kReal(kString(state)).Real(), t.Real());
    EXPECT_EQ(kReal(kString(Get(r, Target))).Real(), t.Real());
    // Delayed: x untouched, in both lists.
    txl::Of(t).x = 55;
    const Value later = Record(scr::TweenFire({t, e, 0, false, 30, 60, "x", 0, 100}));
    EXPECT_EQ(InstanceOf(t)->m_x, 55);
    EXPECT_EQ(Get(later, State).Int(), TWEEN_STATE_DELAYED);
    EXPECT_EQ(KindOf(Get(later, State)), KIND_INT64);
    EXPECT_EQ(Get(later, Delay).Real(), 30);
    EXPECT_EQ(Get(later, DelayStart).Real(), 30);
    const Value tweens = TweenerVar(v::tweens), delayed = TweenerVar(v::delayedTweens);
    // The first tween is still playing and the delayed one has joined it. The delayed list refers
    // to the same record array as the tweens list, so a change to the record shows through both.
    EXPECT_EQ(bi::ds_list_size(tweens).Int(), 2);
    EXPECT_EQ(bi::ds_list_size(delayed).Int(), 1);
    EXPECT_EQ(bi::ds_list_find_value({delayed, 0}).Raw()->arr, later.Raw()->arr);
    EXPECT_EQ(bi::ds_list_find_value({tweens, 1}).Raw()->arr, later.Raw()->arr);
    // Two groups start both properties within the call; six arguments set nothing.
    txl::Of(t)[kHp] = 9;
    const Value both = Record(scr::TweenFire({t, e, 0, false, 0, 60, "x", 0, 100, "hp", 50, 0}));
    EXPECT_EQ(InstanceOf(t)->m_x, 0);
    EXPECT_EQ(txl::Of(t)[kHp].Get().Real(), 50);
    EXPECT_EQ(Get(both, State).Real(), t.Real());
    // Without any group the tween changes no property but still plays, so it can serve as a plain
    // timer.
    const Value timer = Record(scr::TweenFire({t, e, 0, false, 0, 60}));
    EXPECT_EQ(Get(Get(timer, PropertyData), 0).Real(), 0);
    EXPECT_EQ(Get(timer, State).Real(), t.Real());
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(TweenFire, AnUnknownPairKeyFailsWhenTheSetterIsCalled) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value e = ScriptId(&txl_Script_EaseLinear);
    const Value id = scr::TweenCreate({w.target, e, 0, false, 0, 60, ArrayOf({"nokey", 1}), 0, 1});
    EXPECT_TRUE(Get(Record(id), Property).IsUndefined());  // nothing complains yet
    std::string message;
    try {
        // TweenFire without a delay writes the start value within the call, so the undefined
        // setter is called here and the error reaches the caller. If nothing were thrown, message
        // would stay empty and the comparison below would fail.
        scr::TweenFire({w.target, e, 0, false, 0, 60, ArrayOf({"nokey", 1}), 0, 1});
    } catch (const QBTXLException& error) {
        message = error.Message();
    }
    EXPECT_EQ(message, "argument is not a method, unable to call");
}

// The multi-property setter writes two to ten records, each lerped by the amount.
TEST(MultiPropertySetter, SpreadsTheAmountOverTwoToTenProperties) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    const Value setX = Setter("x"), setY = Setter("y");
    // Builds a data array in the layout TweenCreate makes. The first record takes x from 0 to 100
    // and every further one takes y from 50 to 0, so repeated y records write the same value. The
    // count n is passed apart from the number of records so that it can be an unusable value.
    auto data = [&](const Value& n, int32_t records) {
        Value d = bi::array_create(1);
        Set(d, 0, n);
        for (int32_t i = 0; i < records; ++i) {
            const bool first = i == 0;
            Set(d, 6 * i + 1, first ? setX : setY);
            Set(d, 6 * i + 2, first ? 0 : 50);
            Set(d, 6 * i + 3, first ? 100 : 0);
            Set(d, 6 * i + 4, t);
            Set(d, 6 * i + 5, "");
            Set(d, 6 * i + 6, first ? "x" : "y");
        }
        return d;
    };
    struct Case {
        const char* what;
        Value n;
        int32_t records;
        double amount, x, y;
    };
    // At 0.25, x is 0 + 100 * 0.25 = 25 and y is 50 - 50 * 0.25 = 37.5. The amount is not clamped:
    // 1.1 gives 110 and -5, which easings that overshoot depend on. A count outside 2 to 10 writes
    // nothing, so the -1 set before the call remains.
    const Case cases[] = {
        {"two at 0.25", 2, 2, 0.25, 25, 37.5},
        {"amount 1: the destinations", 2, 2, 1, 100, 0},
        {"amount 0: the starts", 2, 2, 0, 0, 50},
        {"an overshoot", 2, 2, 1.1, 110, -5},
        {"ten", 10, 10, 0.5, 50, 25},
        {"a count within the epsilon of 3", 3.000001, 3, 0.25, 25, 37.5},
        {"eleven: none", 11, 11, 0.5, -1, -1},
        {"one: none", 1, 1, 0.5, -1, -1},
        {"undefined: none", Value(), 2, 0.5, -1, -1},
    };
    for (const Case& c : cases) {
        // Resets both coordinates for every case. Otherwise a case that writes nothing would show
        // the previous result and could not be told from one that wrote it.
        txl::Of(t).x = -1;
        txl::Of(t).y = -1;
        scr::TTXS_MultiPropertySetter__({c.amount, data(c.n, c.records), t, ""});
        EXPECT_DOUBLE_EQ(InstanceOf(t)->m_x, c.x) << c.what << w.world.Log().substr(w.world.Log().size() - 300);
        // Positions are held in single precision, so the tiny error that doubles make in 100 * 1.1
        // is rounded away and the exact comparison holds.
        EXPECT_DOUBLE_EQ(InstanceOf(t)->m_y, c.y) << c.what;
    }
}

// The default properties by their setters and getters, as a tween calls them.
TEST(DefaultProperties, SettersWriteTheirReceiversAndGettersReadThem) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value t = w.target;
    // Passes the same target every time, while data is what the particular setter works on: the
    // instance for its own properties, the two ends for a blend, and noone for the globals score
    // and health.
    auto set = [&](const char* key, const Value& value, const Value& data) { CallSetter(Setter(key), value, data, t, ""); };
    auto get = [&](const char* key) {
        return bi::method_call({bi::ds_map_find_value({G[v::__PropertyGetters__], key}), ArrayOf(t)});
    };
    CInstance* in = InstanceOf(t);
    set("round(x)", 10.5, t);
    EXPECT_EQ(in->m_x, 10);  // halves to even
    in->m_x = 3.25f;
    // Rounding belongs to the setter. The getter under the same key returns x as it is, and 3.25
    // has an exact single-precision form, so nothing is lost on the way.
    EXPECT_EQ(get("round(x)").Real(), 3.25);  // the exact value
    set("image_scale", 2.5, t);
    EXPECT_EQ(in->m_imageXScale, 2.5);
    EXPECT_EQ(in->m_imageYScale, 2.5);
    EXPECT_EQ(get("image_scale").Real(), 2.5);
    set("image_blend", 1, ArrayOf({0x000000, 0x0000FF}));
    EXPECT_EQ(get("image_blend").Int(), 0x0000FF);
    set("image_blend", 0.5, ArrayOf({0x000000, 0x0000FE}));
    // Halfway to 0xFE, which is 254, is exactly 127 or 0x7F, so the expected colour does not
    // depend on how a fraction would be rounded.
    EXPECT_EQ(get("image_blend").Int(), 0x00007F);
    set("z", 4, t);
    EXPECT_EQ(get("z").Real(), 4);
    set("round(z)", 2.5, t);
    // Read back through the plain "z" getter, which shows that both keys work on the same value.
    // 2.5 becomes 2 because halves go to the even neighbour.
    EXPECT_EQ(get("z").Real(), 2);
    set("", 9, t);
    EXPECT_EQ(get("").Real(), 0);
    set("score", 120, noone);
    EXPECT_EQ(txl::BuiltinGlobal(v::score).Real(), 120);
    EXPECT_EQ(get("score").Real(), 120);
    set("health", 33, noone);
    EXPECT_EQ(txl::BuiltinGlobal(v::health).Real(), 33);
    set("image_alpha", 0.25, t);
    EXPECT_EQ(get("image_alpha").Real(), 0.25);
    set("path_position", 0.5, t);
    EXPECT_EQ(get("path_position").Real(), 0.5);
    EXPECT_EQ(w.world.Log().find("rror"), std::string::npos) << w.world.Log();
}

TEST(PropertyRegistry, ReplacingASetterKeepsOldTweensAndTheNormalisedFlag) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value e = ScriptId(&txl_Script_EaseLinear), t = w.target;
    // Takes the setter out of a record made before the replacement. A tween stores the setter it
    // resolved at creation and not the property's name, so a later registration does not redirect
    // it.
    const Value old = Get(Record(scr::TweenCreate({t, e, 0, false, 0, 9, "x", 0, 1})), Property);
    const Value mine = ScriptId(&txl_Script_TTXS_Variable_Global_Set);
    scr::TTXS_BuildProperty({"x", mine, mine});
    scr::TTXS_BuildProperty({"image_blend", mine, mine});
    EXPECT_FALSE(Get(Record(scr::TweenCreate({t, e, 0, false, 0, 9, "x", 0, 1})), Property) == old);
    // Registering image_blend again leaves its normalised flag in place. A tween of it therefore
    // still starts at 0 and packs its ends as [5, 6], and the replacement setter must expect its
    // data in that form.
    EXPECT_TRUE(bi::ds_map_exists({G[v::__NormalizedProperties__], "image_blend"}).Truthy());
    const Value blend = Record(scr::TweenCreate({t, e, 0, false, 0, 9, "image_blend", 5, 6}));
    EXPECT_EQ(Get(blend, Start).Real(), 0);
    EXPECT_EQ(Get(Get(blend, PropertyData), 1).Real(), 6);
    // The variable setters read only the positions they need.
    scr::TTXS_Variable_Global_Set({5, "junk", "junk", "gname"});
    EXPECT_EQ(kVariableGlobalGet("gname").Real(), 5);
    scr::TTXS_Variable_Instance_Set({6, "junk", t, "hp"});
    EXPECT_EQ(txl::Of(t)[kHp].Get().Real(), 6);
}

TEST(SharedTweener, CreateTakesItsSettingsAndTheFramesTimeAndFollowsTheGameAcrossRooms) {
    TweenWorld w;
    ASSERT_TRUE(w.Boot()) << w.world.Log();
    const Value first = Tweener();
    Value frame;
    txl::Instance self;  // the test's own: none
    TXL_WITH(first) { frame = txl::BuiltinGlobal(v::delta_time); }  // an instance's built-in
    struct Setting {
        const txl::VariableName* name;
        Value value;
    };
    // delta_time is in microseconds, and dividing by 1000000 gives seconds. It is read before any
    // further frame is stepped, so it still has the value the Create event saw. The maxDelta of
    // 0.1 equals one second divided by the minDeltaFPS of 10.
    for (const Setting& s : {Setting{&v::isEnabled, true}, Setting{&v::timeScale, 1}, Setting{&v::minDeltaFPS, 10},
                             Setting{&v::updateInterval, 1}, Setting{&v::autoCleanIterations, 10},
                             Setting{&v::maxDelta, 0.1}, Setting{&v::deltaTime, frame / 1000000},
                             Setting{&v::timeScaleDelta, frame / 1000000}, Setting{&v::prevDeltaTime, frame / 1000000},
                             Setting{&v::firstDestroy, true}, Setting{&v::isDestroyed, false},
                             Setting{&v::inUpdateLoop, false}, Setting{&v::tick, 0}})
        EXPECT_TRUE(TweenerVar(*s.name) == s.value) << s.name->name;
    EXPECT_EQ(InstanceOf(first)->m_imageSpeed, 0);
    // It is persistent: it goes with the game to the next room, and the first room's own one,
    // made again when the game comes back, removes itself.
    kRoomGoto(1);
    // room_goto takes effect at the end of the current step, so frames have to run before the new
    // room is in place and the tweener can be checked there.
    w.world.Step(2);
    EXPECT_TRUE(bi::instance_exists(first).Truthy());
    kRoomGoto(0);
    w.world.Step(2);
    EXPECT_TRUE(bi::instance_exists(first).Truthy());
    EXPECT_EQ(Tweener().Real(), first.Real());
    // Coming back to the first room must not leave two tweeners, since each would update on its
    // own. The count looks for a second instance that the id checks above would not notice.
    EXPECT_EQ(kInstanceNumber(obj::obj_SharedTweener).Int(), 1);
}
