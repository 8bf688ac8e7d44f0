// Event dispatch end to end: events written through the façade, run by the frame loop of a
// booted runner.
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_Record.h"
#include "EventGame.h"
#include "Function_Math.h"
#include "Function_Instance.h"
#include "Function_Misc.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Object_Main.h"
#include "Run_Command.h"
#include "Run_Trace.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace {

std::vector<WorldObject> Objects() {
    return {WorldObject{"obj_counter"}, WorldObject{"obj_base"},          WorldObject{"obj_mid", "obj_base"},
            WorldObject{"obj_leaf", "obj_mid"}, WorldObject{"obj_alarm"}, WorldObject{"obj_recurse"},
            WorldObject{"obj_spawner"}, WorldObject{"obj_ticker"},   WorldObject{"obj_thrower"}, WorldObject{"obj_census"},
            WorldObject{"obj_leaver"},  WorldObject{"obj_nester"}};
}

class EventWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Events() = EventLog{};
        ASSERT_TRUE(world.Boot()) << world.Log();
    }
    void TearDown() override {
        g_ErrorsTrapped = g_ErrorPending = false;
        Command_SetPendingRoom(-1);
    }
    TestWorld world{Objects()};
};

TEST_F(EventWorld, StepEventsOfTheFrameLoopCountAUserVariable) {
    CInstance* counter = world.Create(0, 0, "obj_counter");
    world.Step(3);
    EXPECT_EQ(world.Get(counter, v::steps).Real(), 3);
    EXPECT_GE(v::steps.id, 100000);  // a user variable
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(EventWorld, WithAllVisitsEveryActiveInstanceOfTheRoom) {
    world.Create(0, 0, "obj_counter");
    world.Create(0, 0, "obj_counter");
    CInstance* census = world.Create(0, 0, "obj_census");
    world.RunEvent(census, 7, 10);
    EXPECT_EQ(Events().visitedByAll, 3);
}

TEST_F(EventWorld, EventInheritedClimbsOneAncestorAtATimeFromTheDefiningObject) {
    CInstance* leaf = world.Create(0, 0, "obj_leaf");
    g_CurrentEventType = 77;
    g_CurrentEventObject = 78;
    g_CurrentEventNumber = 79;
    Object_PerformEvent(leaf, leaf, EVENT_STEP, 0);
    EXPECT_EQ(world.Get(leaf, v::trail).Real(), 123);  // base, then mid, then leaf
    EXPECT_EQ(Events().typeSeen, EVENT_STEP);
    EXPECT_EQ(Events().numberSeen, 0);
    EXPECT_EQ(Events().objectSeen, kLeaf);
    EXPECT_EQ(g_CurrentEventType, 77);  // restored
    EXPECT_EQ(g_CurrentEventObject, 78);
    EXPECT_EQ(g_CurrentEventNumber, 79);
    world.Step(1);
    EXPECT_EQ(world.Get(leaf, v::trail).Real(), 123123);
}

TEST_F(EventWorld, EventUserRunsTheOtherEventTenPlusN) {
    CInstance* leaf = world.Create(0, 0, "obj_leaf");
    RValue result, args[1];
    RValue_InitUndefined(&result);
    RValue_InitReal(&args[0], 3);
    F_EventUser(result, leaf, leaf, 1, args);
    EXPECT_EQ(world.Get(leaf, v::seen).Real(), 13);  // inherited from obj_base
}

// The forms compiled code calls directly run the same events as the built-ins.
TEST_F(EventWorld, DirectEventFormsRunTheNamedEvents) {
    CInstance* leaf = world.Create(0, 0, "obj_leaf");
    TXL_event_perform_object(leaf, leaf, kMid, EVENT_STEP, 0);  // obj_mid's Step: base, then mid
    EXPECT_EQ(world.Get(leaf, v::trail).Real(), 12);
    TXL_event_perform(leaf, leaf, EVENT_STEP, 0);  // the leaf's own Step: all three levels
    EXPECT_EQ(world.Get(leaf, v::trail).Real(), 12123);
    TXL_event_user(leaf, leaf, 3);
    EXPECT_EQ(world.Get(leaf, v::seen).Real(), 13);

    g_CurrentEventObject = -1;  // no event code runs
    std::string message;
    try {
        TXL_event_inherited(leaf, leaf);
    } catch (const QBTXLException& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("Attempt to dispatch event on non-instance object"), std::string::npos) << message;
}

std::vector<int64_t>& TracedRequests() {
    static std::vector<int64_t> ids;
    return ids;
}

// A room-wide event (the keyboard's, the mouse's) runs on exactly the instances whose objects have
// it, own or inherited, in the room's order of mixed objects; each request is traced, event or none.
TEST_F(EventWorld, ARoomWideEventRunsOnTheInstancesWhoseObjectsHaveIt) {
    const char* const objects[] = {"obj_counter", "obj_leaf", "obj_counter", "obj_base", "obj_base",
                                   "obj_ticker",  "obj_mid",  "obj_counter"};
    std::vector<CInstance*> made;
    for (const char* object : objects) made.push_back(world.Create(0, 0, object));
    TracedRequests().clear();
    Run_SetTraceHook([](const char* what, int64_t a, int64_t b) {
        if (std::string(what) == "Object_PerformEvent" && a == EVENT_OTHER * 1000 + 13) TracedRequests().push_back(b);
    });
    Run_PerformEventAll(EVENT_OTHER, 13);
    Run_SetTraceHook(nullptr);
    std::vector<int64_t> ids;
    for (size_t i = 0; i < made.size(); ++i) {
        const bool inherits = made[i]->m_object->IsDescendantOf(kBase) || made[i]->m_objectIndex == kBase;
        const txl::Value seen = world.Get(made[i], v::seen);
        EXPECT_EQ(seen.IsNumber() && seen.Real() == 13, inherits) << objects[i] << " at " << i;
        ids.push_back(made[i]->m_id);
    }
    EXPECT_EQ(TracedRequests(), ids);
    TracedRequests().clear();
}

// An image's wrap asks its instance for Animation End: where the object has it, own or inherited,
// it runs, elsewhere nothing does; an instance changed into another object is answered by that
// object from then on; and every request is traced, event or none.
TEST_F(EventWorld, AnimationEndRunsWhereTheObjectHasItAndEveryRequestIsTraced) {
    const char* const objects[] = {"obj_counter", "obj_mid", "obj_leaf", "obj_base", "obj_counter"};
    std::vector<CInstance*> made;
    for (const char* object : objects) made.push_back(world.Create(0, 0, object));
    TracedRequests().clear();
    Run_SetTraceHook([](const char* what, int64_t a, int64_t b) {
        if (std::string(what) == "Object_PerformEvent" && a == EVENT_OTHER * 1000 + 7) TracedRequests().push_back(b);
    });
    std::vector<int64_t> asked;
    std::vector<int32_t> ran;
    auto wrapAll = [&] {
        for (CInstance* i : made) {
            Object_PerformAnimationEnd(i);
            asked.push_back(i->m_id);
            if (i->m_objectIndex == kMid || i->m_objectIndex == kLeaf) ran.push_back(i->m_id);
        }
    };
    wrapAll();
    wrapAll();  // the objects' answers remembered
    made[0]->ChangeObject(kLeaf);
    made[1]->ChangeObject(kCounter);
    wrapAll();
    Run_SetTraceHook(nullptr);
    EXPECT_EQ(TracedRequests(), asked);
    EXPECT_EQ(Events().animationEnds, ran);
    EXPECT_EQ(ran.size(), 6u);
    TracedRequests().clear();
}

// The draw's walk keeps the event of the object last asked and, once it ran, how it is called:
// a walk whose objects take turns runs each instance's own object's event, none for an object
// without it, and a second walk with the same calls runs them all again.
TEST_F(EventWorld, OwnEventCallsRunEachInstancesOwnEventWhateverTheOrderOfObjects) {
    const char* const objects[] = {"obj_counter", "obj_leaf",    "obj_leaf",    "obj_counter",
                                   "obj_alarm",   "obj_ticker",  "obj_counter", "obj_ticker"};
    std::vector<CInstance*> made;
    for (const char* object : objects) made.push_back(world.Create(0, 0, object));
    OwnEventCalls calls(EVENT_STEP, 0);
    for (int walk = 1; walk <= 2; ++walk) {
        for (CInstance* instance : made)
            if (const CEvent* event = calls.Find(instance)) calls.Perform(instance, event);
        EXPECT_EQ(Events().tickerSteps, 2 * walk);
        for (size_t i = 0; i < made.size(); ++i) {
            const std::string object = objects[i];
            if (object == "obj_counter") EXPECT_EQ(world.Get(made[i], v::steps).Real(), walk) << i;
            if (object == "obj_leaf") EXPECT_EQ(world.Get(made[i], v::trail).Real(), walk == 1 ? 123 : 123123) << i;
            if (object == "obj_alarm") EXPECT_EQ(calls.Find(made[i]), nullptr);
        }
    }
}

TEST_F(EventWorld, SelfPerformingEventStopsAfterThirtyTwoLevels) {
    CInstance* recurse = world.Create(0, 0, "obj_recurse");
    g_ErrorsTrapped = true;
    Object_PerformEvent(recurse, recurse, EVENT_OTHER, 10);
    EXPECT_EQ(Events().recursions, EVENT_MAX_DEPTH);
    EXPECT_TRUE(g_ErrorPending);
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(EventWorld, ScopeGuardRestoresGlobalsAndDepthWhenAnErrorIsCaught) {
    CInstance* thrower = world.Create(0, 0, "obj_thrower");
    g_CurrentEventType = 5;
    g_CurrentEventObject = 6;
    g_CurrentEventNumber = 7;
    std::string message;
    try {  // as a script's try around the dispatch would
        CInstance_PerformEvent(thrower, thrower, kThrower, EVENT_OTHER, 11);
    } catch (const QBTXLException& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("thrown from an event"), std::string::npos) << message;
    EXPECT_EQ(g_CurrentEventType, 5);
    EXPECT_EQ(g_CurrentEventObject, 6);
    EXPECT_EQ(g_CurrentEventNumber, 7);
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(EventWorld, NonInstanceSelfIsRefused) {
    QBObjectBase plain;
    std::string message;
    try {
        CInstance_PerformEvent(&plain, &plain, kCounter, EVENT_STEP, 0);
    } catch (const QBTXLException& e) {
        message = e.what();
    }
    EXPECT_NE(message.find("Attempt to dispatch event on non-instance object"), std::string::npos) << message;
}

TEST_F(EventWorld, PendingRoomChangeAdmitsOnlyPersistentInstancesAndRoomEvents) {
    CInstance* plain = world.Create(0, 0, "obj_recurse");
    CInstance* kept = world.Create(0, 0, "obj_recurse");
    kept->m_instFlags |= INSTANCE_PERSISTENT;
    Command_SetPendingRoom(0);
    for (CInstance* instance : {plain, kept}) {
        Object_PerformEvent(instance, instance, EVENT_STEP, 0);
        Object_PerformEvent(instance, instance, EVENT_OTHER, 4);
        Object_PerformEvent(instance, instance, EVENT_CLEANUP, 0);
    }
    EXPECT_EQ(Events().stepEvents, 0);
    EXPECT_EQ(Events().otherEvents, 1);  // the persistent one's Room Start
    EXPECT_EQ(Events().cleanUps, 2);
    Command_SetPendingRoom(-1);
    g_ErrorPending = true;  // a runtime error pending: no Clean Up
    Object_PerformEvent(plain, plain, EVENT_CLEANUP, 0);
    EXPECT_EQ(Events().cleanUps, 2);
}

TEST_F(EventWorld, AlarmsCountDownOnlyWithAnEventAndFireAtZero) {
    CInstance* alarmed = world.Create(0, 0, "obj_alarm");
    CInstance* without = world.Create(0, 0, "obj_counter");
    alarmed->SetAlarm(0, 2);
    alarmed->SetAlarm(1, 0);  // no event for alarm 1: left alone
    without->SetAlarm(0, 1);
    world.Step(1);
    EXPECT_EQ(Events().alarmFires, 0);
    EXPECT_EQ(alarmed->GetAlarm(0), 1);
    world.Step(1);
    EXPECT_EQ(Events().alarmFires, 1);
    EXPECT_EQ(alarmed->GetAlarm(0), 0);
    world.Step(1);
    EXPECT_EQ(Events().alarmFires, 1);  // 0 turns -1 without firing
    EXPECT_EQ(alarmed->GetAlarm(0), -1);
    EXPECT_EQ(alarmed->GetAlarm(1), 0);
    EXPECT_EQ(without->GetAlarm(0), 1);
}

TEST_F(EventWorld, InstanceMadeInAStepGetsNoStepThatFrame) {
    world.Create(0, 0, "obj_spawner");
    world.Step(1);
    EXPECT_EQ(Events().spawnerSteps, 1);
    EXPECT_EQ(Events().tickerSteps, 0);
    world.Step(1);
    EXPECT_EQ(Events().tickerSteps, 1);
}

TEST_F(EventWorld, AsynchronousRowsRunOnlyTheirSubevents) {
    world.Create(0, 0, "obj_recurse");
    Run_DispatchAsyncRow(62);
    EXPECT_EQ(Events().asyncEvents, 1);
    Run_DispatchAsyncRow(65);  // not an asynchronous subevent
    EXPECT_EQ(Events().asyncEvents, 1);
}

TEST_F(EventWorld, InactiveInstancesAreSkipped) {
    CInstance* counter = world.Create(0, 0, "obj_counter");
    counter->m_instFlags |= INSTANCE_DEACTIVATED;
    world.Step(2);
    EXPECT_EQ(world.Get(counter, v::steps).Real(), 0);
    counter->m_instFlags &= ~INSTANCE_DEACTIVATED;
}

// With code switched off, the row's instances take the general run, which runs nothing; once it is
// back on, each runs its Step straight again.
TEST_F(EventWorld, WithCodeSwitchedOffTheStepRowRunsNoStep) {
    std::vector<CInstance*> counters;
    for (int i = 0; i < 3; ++i) counters.push_back(world.Create(0, 0, "obj_counter"));
    g_RunCode = false;
    Run_DispatchStepEvent(0);
    g_RunCode = true;
    for (CInstance* counter : counters) EXPECT_EQ(world.Get(counter, v::steps).Real(), 0);
    EXPECT_EQ(Event_Depth(), 0);
    Run_DispatchStepEvent(0);
    for (CInstance* counter : counters) EXPECT_EQ(world.Get(counter, v::steps).Real(), 1);
}

// The first Step asks for a room change: the later instances of the row get no Step, and the
// globals the event saw are put back after the row.
TEST_F(EventWorld, ARoomChangeAskedForInAStepStopsTheRestOfTheRow) {
    for (int i = 0; i < 3; ++i) world.Create(0, 0, "obj_leaver");
    CInstance* counter = world.Create(0, 0, "obj_counter");
    g_CurrentEventType = 5;
    g_CurrentEventObject = 6;
    g_CurrentEventNumber = 7;
    Run_DispatchStepEvent(0);
    EXPECT_EQ(Events().leaverSteps, 1);
    EXPECT_EQ(world.Get(counter, v::steps).Real(), 1);  // its object comes first in the row
    EXPECT_EQ(Events().leaverType, EVENT_STEP);
    EXPECT_EQ(Events().leaverNumber, 0);
    EXPECT_EQ(Events().leaverObject, kLeaver);
    EXPECT_EQ(Events().leaverDepth, 1);
    EXPECT_EQ(g_CurrentEventType, 5);
    EXPECT_EQ(g_CurrentEventObject, 6);
    EXPECT_EQ(g_CurrentEventNumber, 7);
    EXPECT_EQ(Event_Depth(), 0);
}

// An instance whose object change waits still sits in its old object's list: the row runs the
// Step of its new object, once.
TEST_F(EventWorld, AnInstanceWaitingForItsObjectChangeRunsTheNewObjectsStep) {
    CInstance* changing = world.Create(0, 0, "obj_counter");
    changing->ChangeObject(kRecurse);
    Run_DispatchStepEvent(0);
    EXPECT_EQ(Events().stepEvents, 1);
    EXPECT_EQ(world.Get(changing, v::steps).Real(), 0);
}

// An object's instances come and go as a game has them: destroyed at a frame's end, made again,
// changed into another object. Each frame's Step row runs exactly the objects that have
// instances then.
TEST_F(EventWorld, TheStepRowFollowsTheObjectsWhoseInstancesComeAndGo) {
    CInstance* first = world.Create(0, 0, "obj_counter");
    world.Step(1);
    EXPECT_EQ(world.Get(first, v::steps).Real(), 1);
    CInstance_Destroy(first);
    world.Step(1);  // removed at the frame's end, the counter has no instance left
    ASSERT_EQ(Object_Find(kCounter)->m_instances.Count(), 0);
    CInstance* second = world.Create(0, 0, "obj_counter");
    world.Step(1);
    EXPECT_EQ(world.Get(second, v::steps).Real(), 1);
    second->ChangeObject(kTicker);
    world.Step(2);  // the ticker's Step, first from the counter's list while the change waits
    EXPECT_EQ(Events().tickerSteps, 2);
    EXPECT_EQ(world.Get(second, v::steps).Real(), 1);
    EXPECT_EQ(Object_Find(kCounter)->m_instances.Count(), 0);
}

// An instance waiting for its object change that the row would pass over anyway gets no Step of
// either object: deactivated, destroyed or about to be, or made after the row began.
TEST_F(EventWorld, AWaitingInstanceTheRowPassesOverRunsNoStep) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool madeLater;
    };
    const Case cases[] = {{"deactivated", INSTANCE_DEACTIVATED, false},
                          {"destroyed", INSTANCE_DESTROYED, false},
                          {"destroy pending", INSTANCE_DESTROY_PENDING, false},
                          {"made after the row began", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events() = EventLog{};
        CInstance* changing = world.Create(0, 0, "obj_counter");
        changing->ChangeObject(kRecurse);
        changing->m_instFlags |= c.flags;
        if (c.madeLater) changing->m_creationPass = g_EventPassCounter + 1;
        CInstance* after = world.Create(0, 0, "obj_counter");
        Run_DispatchStepEvent(0);
        EXPECT_EQ(Events().stepEvents, 0);
        EXPECT_EQ(world.Get(changing, v::steps).Real(), 0);
        EXPECT_EQ(world.Get(after, v::steps).Real(), 1);  // the walk goes on past it
        EXPECT_EQ(Event_Depth(), 0);
        changing->m_instFlags |= INSTANCE_DEACTIVATED;  // out of the next case's row
        after->m_instFlags |= INSTANCE_DEACTIVATED;
    }
}

// Among instances whose Step runs straight, one waits for its change to the leaver: the leaver's
// Step runs at the depth and with the globals of any Step, and its room change stops the
// counters after it, whichever place it has in the list.
TEST_F(EventWorld, AStepRunForAnObjectChangeSeesTheRowsDepthAndStopsTheRest) {
    for (int changingAt = 0; changingAt < 3; ++changingAt) {
        SCOPED_TRACE(changingAt);
        Events() = EventLog{};
        std::vector<CInstance*> counters;
        for (int i = 0; i < 3; ++i) counters.push_back(world.Create(0, 0, "obj_counter"));
        counters[size_t(changingAt)]->ChangeObject(kLeaver);
        Run_DispatchStepEvent(0);
        EXPECT_EQ(Events().leaverSteps, 1);
        EXPECT_EQ(Events().leaverDepth, 1);
        EXPECT_EQ(Events().leaverType, EVENT_STEP);
        EXPECT_EQ(Events().leaverObject, kLeaver);
        for (int i = 0; i < 3; ++i)
            if (i != changingAt) EXPECT_EQ(world.Get(counters[size_t(i)], v::steps).Real(), i < changingAt ? 1 : 0) << i;
        EXPECT_EQ(Event_Depth(), 0);
        Command_SetPendingRoom(-1);
        for (CInstance* counter : counters) counter->m_instFlags |= INSTANCE_DEACTIVATED;  // out of the next case's row
    }
}

// Each Step runs another event nested in it: the next instance's Step still sees the Step's
// globals and depth on entry, and the row leaves the globals it found.
TEST_F(EventWorld, AStepAfterANestedEventSeesTheStepsGlobals) {
    for (int i = 0; i < 3; ++i) world.Create(0, 0, "obj_nester");
    g_CurrentEventType = 5;
    g_CurrentEventObject = 6;
    g_CurrentEventNumber = 7;
    Run_DispatchStepEvent(0);
    const std::array<int32_t, 4> expected{EVENT_STEP, kNester, 0, 1};
    ASSERT_EQ(Events().nesterSteps.size(), 3u);
    for (const auto& seen : Events().nesterSteps) EXPECT_EQ(seen, expected);
    EXPECT_EQ(Events().otherEvents, 3);
    EXPECT_EQ(g_CurrentEventType, 5);
    EXPECT_EQ(g_CurrentEventObject, 6);
    EXPECT_EQ(g_CurrentEventNumber, 7);
    EXPECT_EQ(Event_Depth(), 0);
}

}  // namespace

namespace {
// What one run of the probe left: what it saw of its frame, and what was current once it ended.
struct ProbeRun {
    EventLog seen;
    std::string error;
    const void* topAfter = nullptr;
    const void* selfAfter = nullptr;
    const int32_t* lineAfter = nullptr;
};

template <typename Run>
ProbeRun RunProbe(bool throws, Run&& run) {
    Events() = EventLog{};
    Events().probeThrows = throws;
    ProbeRun r;
    try {
        run();
    } catch (const QBTXLException& e) {
        r.error = e.what();
    }
    r.seen = Events();
    r.topAfter = g_CallStackTop;
    r.selfAfter = g_CurrentSelf;
    r.lineAfter = txl::abi::g_Line;
    return r;
}
}  // namespace

// The runner calls a façade event's body in the frame itself, passing over the exported
// function: the body sees the same frame, self and other, and every way out leaves the same.
TEST_F(EventWorld, AnEventsBodyRunDirectlyMatchesItsExportedFunction) {
    CInstance* self = world.Create(0, 0, "obj_counter");
    CInstance* another = world.Create(0, 0, "obj_counter");
    const CEvent* event = Object_Find(kCounter)->FindEvent(EVENT_OTHER, 14);
    ASSERT_TRUE(event && event->code && event->code->m_entry);
    const CompiledFunctionEntry& entry = *event->code->m_entry;
    ASSERT_NE(entry.body, nullptr);
    ASSERT_NE(entry.runBody, nullptr);

    struct Case {
        bool throws;
        CInstance* other;
    };
    const Case cases[] = {{false, self}, {false, another}, {true, self}, {true, another}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "throws " << c.throws << ", other is self " << (c.other == self));
        const void* top = g_CallStackTop;
        const void* current = g_CurrentSelf;
        const int32_t* line = txl::abi::g_Line;
        const ProbeRun exported = RunProbe(
            c.throws, [&] { reinterpret_cast<EventFunction>(entry.function)(self, c.other); });
        const ProbeRun direct = RunProbe(c.throws, [&] { entry.runBody(entry, self, c.other); });
        // The dispatch takes the direct run.
        const ProbeRun dispatched = RunProbe(
            c.throws, [&] { CInstance_PerformEvent(self, c.other, kCounter, EVENT_OTHER, 14); });
        for (const ProbeRun* r : {&exported, &direct, &dispatched}) {
            EXPECT_EQ(r->seen.probeFrame, "txl_Object_obj_counter_Other_14");
            EXPECT_EQ(r->seen.probeLine, 0);
            EXPECT_EQ(r->seen.probeBelow, top);
            EXPECT_EQ(r->seen.probeSelf, self);
            EXPECT_EQ(r->seen.probeOther, c.other);
            EXPECT_EQ(r->error.find("thrown from the probe") != std::string::npos, c.throws) << r->error;
            EXPECT_EQ(r->topAfter, top);
            EXPECT_EQ(r->selfAfter, current);
            EXPECT_EQ(r->lineAfter, line);
        }
    }
    EXPECT_EQ(Event_Depth(), 0);
}
