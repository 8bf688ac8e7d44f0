// The timeline phase: which moments a step fires for each speed, and the position afterwards, on a
// booted runner whose data file holds the timelines.
#include "Facade.h"
#include "Facade_Registry.h"
#include "Function_Instance.h"
#include "Object_Class.h"
#include "Object_Event.h"
#include "Run_State.h"
#include "TimelineChunk.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

std::vector<int32_t>& Fired() {
    static std::vector<int32_t> fired;
    return fired;
}
int32_t s_expectedTimeline = -1;

}  // namespace

// Every moment runs this code and records the event number it ran with: the moment's time.
TXL_EVENT_FUNCTION_(tl_record_0, , "txl_Timeline_tl_record_0") {
    EXPECT_EQ(g_CurrentEventType, EVENT_TYPE_TIMELINE);
    EXPECT_EQ(g_CurrentEventObject, s_expectedTimeline);
    Fired().push_back(g_CurrentEventNumber);
}

namespace {

// The world's timelines by index, each a list of moment times.
enum WorldTimeline : int32_t { kZeroOne, kZeroToSix, kZeroToTwo, kZeroTwo, kZero };
const std::initializer_list<int32_t> kTimelines[] = {{0, 1}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0, 2}, {0}};

void WriteTimelines(datafile::DataFileWriter& w) {
    const std::vector<CompiledFunctionEntry>& functions = txl::CompiledFunctions();
    int32_t record = -1;
    for (size_t i = 0; i < functions.size(); ++i)
        if (std::strcmp(functions[i].name, "txl_Timeline_tl_record_0") == 0) record = int32_t(i);
    std::vector<std::optional<datafile::TimelineEntry>> timelines;
    for (const auto& times : kTimelines) {
        datafile::TimelineEntry t;
        t.name = "tl_" + std::to_string(timelines.size());
        for (int32_t time : times) t.moments.push_back({time, record});
        timelines.push_back(t);
    }
    datafile::write_timelines(w, timelines);
}

// One world for the suite: each case has an instance of its own, destroyed after it.
class Timelines : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_world.Boot({WorldObject{"obj_a"}}, [](TestWorld& w) { w.AddChunks(WriteTimelines); });
    }
    static void TearDownTestSuite() { s_world.Shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(s_world.Booted()) << s_world->Log();
        Fired().clear();
        instance = s_world->Create(0, 0, "obj_a");
        ASSERT_NE(instance, nullptr);
    }
    void TearDown() override {
        s_expectedTimeline = -1;
        if (instance) CInstance_Destroy(instance);
    }
    void Run(WorldTimeline timeline) {
        s_expectedTimeline = timeline;
        instance->m_instFlags |= INSTANCE_TIMELINE_RUNNING;
        instance->SetTimelineIndex(timeline);
    }
    std::vector<int32_t> Step() {
        Fired().clear();
        Run_ProcessTimelines();
        return Fired();
    }

    static inline SuiteWorld s_world;
    CInstance* instance = nullptr;
};

TEST_F(Timelines, SpeedOneFiresEachMomentInItsStep) {
    Run(kZeroOne);
    instance->SetTimelinePosition(0);
    instance->SetTimelineSpeed(1);
    EXPECT_EQ(Step(), std::vector<int32_t>{0});
    EXPECT_EQ(Step(), std::vector<int32_t>{1});
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 3);
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePrevPosition, 2);
}

TEST_F(Timelines, SpeedZeroFiresWhatAJumpOfThePositionPassed) {
    Run(kZeroToSix);
    instance->SetTimelineSpeed(0);
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    instance->SetTimelinePosition(5);
    EXPECT_EQ(Step(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Step(), std::vector<int32_t>{});
}

TEST_F(Timelines, NegativeSpeedRunsBackwardsAndLoopsToTheLastMoment) {
    Run(kZeroToTwo);
    instance->m_instFlags |= INSTANCE_TIMELINE_LOOPS;
    instance->SetTimelinePosition(2);
    instance->SetTimelineSpeed(-1);
    EXPECT_EQ(Step(), std::vector<int32_t>{2});
    EXPECT_EQ(Step(), std::vector<int32_t>{1});
    // Backwards the range stops before the first moment at or after p + s: from 0, moment 0.
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 2);  // -1 wrapped to the last time
}

TEST_F(Timelines, LoopingForwardWrapsToZeroAndStoppedTimelinesStayStill) {
    Run(kZeroTwo);
    instance->m_instFlags |= INSTANCE_TIMELINE_LOOPS;
    instance->SetTimelinePosition(2);
    instance->SetTimelineSpeed(1);
    EXPECT_EQ(Step(), std::vector<int32_t>{2});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 0);
    instance->m_instFlags &= ~INSTANCE_TIMELINE_RUNNING;
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 0);
}

TEST_F(Timelines, InstancesMadeDuringThePhaseAndPendingRoomChangesRunNoMoments) {
    Run(kZero);
    instance->SetTimelineSpeed(1);
    instance->m_creationPass = g_EventPassCounter + 1;
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    instance->m_creationPass = 0;
    // A change of room asked for and not yet made; taken back however the case ends.
    struct PendingRoom {
        PendingRoom() { Command_RoomGoto(0); }
        ~PendingRoom() { Command_SetPendingRoom(kRoomNoChange); }
    } pending;
    ASSERT_NE(Command_GetPendingRoom(), kRoomNoChange);
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 1);  // the position still moves
}

}  // namespace
