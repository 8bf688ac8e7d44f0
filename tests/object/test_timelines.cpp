// The timeline phase: which moments a step fires for each speed, and the position afterwards.
#include "Code_Error.h"
#include "Object_Event.h"
#include "ObjectTestSupport.h"
#include "EventStandIns.h"
#include "ReplacedNeed.h"

#include <memory>

namespace {

std::vector<int32_t>& Fired() {
    static std::vector<int32_t> fired;
    return fired;
}
// Every moment records the event number it ran with: the moment's time.
void RecordMoment(QBObjectBase*, QBObjectBase*) {
    EXPECT_EQ(g_CurrentEventType, EVENT_TYPE_TIMELINE);
    EXPECT_EQ(g_CurrentEventObject, 4);
    Fired().push_back(g_CurrentEventNumber);
}

struct Timeline {
    std::vector<TimelineMoment> moments;
    std::vector<CInstance*> active;
};
Timeline& World() {
    static Timeline world;
    return world;
}

class Timelines : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        rows[0] = CompiledFunctionEntry{"txl_Object_moment", reinterpret_cast<void (*)()>(RecordMoment), nullptr};
        saved = g_CompiledCodePresent;
        g_CompiledCodePresent = true;
        code = std::make_unique<CCode>(0, 0);
        event.code = code.get();
        World() = Timeline{};
        Fired().clear();
        m_roomActiveAt.Replace([](size_t i) -> CInstance* {
            return i < World().active.size() ? World().active[i] : nullptr;
        });
        m_timelineMoments.Replace([](int32_t timeline, const TimelineMoment** moments) -> int32_t {
            *moments = World().moments.data();
            return timeline == 4 ? int32_t(World().moments.size()) : 0;
        });
        ASSERT_TRUE(Load({Obj("obj_a")}));
        instance = Instance_Create(0, 0, 0);
        instance->m_instFlags |= INSTANCE_TIMELINE_RUNNING;
        instance->SetTimelineIndex(4);
        World().active = {instance};
    }
    void TearDown() override {
        Event_Services() = EventServices{};
        StandIn_FillEvents();
        code.reset();
        g_CompiledCodePresent = saved;
        ObjectWorld::TearDown();
    }
    void Moments(std::initializer_list<int32_t> times) {
        for (int32_t time : times) World().moments.push_back(TimelineMoment{time, &event});
    }
    std::vector<int32_t> Step() {
        Fired().clear();
        Run_ProcessTimelines();
        return Fired();
    }

    bool saved = false;
    std::unique_ptr<CCode> code;
    CEvent event;
    CInstance* instance = nullptr;
    NeedFault<Event_Services, &EventServices::roomActiveAt> m_roomActiveAt;
    NeedFault<Event_Services, &EventServices::timelineMoments> m_timelineMoments;
};

TEST_F(Timelines, SpeedOneFiresEachMomentInItsStep) {
    Moments({0, 1});
    instance->SetTimelinePosition(0);
    instance->SetTimelineSpeed(1);
    EXPECT_EQ(Step(), std::vector<int32_t>{0});
    EXPECT_EQ(Step(), std::vector<int32_t>{1});
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 3);
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePrevPosition, 2);
}

TEST_F(Timelines, SpeedZeroFiresWhatAJumpOfThePositionPassed) {
    Moments({0, 1, 2, 3, 4, 5, 6});
    instance->SetTimelineSpeed(0);
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    instance->SetTimelinePosition(5);
    EXPECT_EQ(Step(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Step(), std::vector<int32_t>{});
}

TEST_F(Timelines, NegativeSpeedRunsBackwardsAndLoopsToTheLastMoment) {
    Moments({0, 1, 2});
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
    Moments({0, 2});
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
    Moments({0});
    instance->SetTimelineSpeed(1);
    instance->m_creationPass = g_EventPassCounter + 1;
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    instance->m_creationPass = 0;
    const NeedFault<Event_Services, &EventServices::roomChangePending> roomChangePendingFault{[] { return true; }};
    EXPECT_EQ(Step(), std::vector<int32_t>{});
    EXPECT_FLOAT_EQ(instance->m_pathTimeline->timelinePosition, 1);  // the position still moves
}

}  // namespace
