/*
 * Moves the play heads of sequences and checks where they stop, turn or wrap and which messages
 * they pass on the way. The first tests call the wrapping function and the setters directly; the
 * others drive one element through SequenceManager_UpdateInstance, which creates the element's
 * instance when it has none. The element holds only an instance index, so tests fetch the instance
 * from a global table. The list of passed messages is global too and is cleared before each
 * update, so it describes the latest one alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Room_Class.h"
#include "Room_Elements.h"
#include "Sequence.h"
#include "SequencePlayer.h"

namespace {

CSequence Looping(int32_t mode, float length) {
    CSequence s;
    s.loopmode = mode;
    s.length = length;
    return s;
}

TEST(SequenceHead, WrapsByLoopMode) {
    struct Case {
        int32_t mode;
        float head, direction;
        float wantHead, wantDirection;
        bool finished, wrapped;
    };
    // Looping adds or takes off the length: 61.5 becomes 1.5. Ping-pong mirrors at the edge, 65
    // becoming 55 with the direction turned, while 125 mirrors twice and ends at 5 still going
    // forward. Play-once clamps, but finishes only when the head was moving towards the edge it
    // crossed. An unknown mode such as 7 changes nothing.
    const Case cases[] = {
        {SEQUENCE_LOOP, 61.5f, 1, 1.5f, 1, false, true},
        {SEQUENCE_LOOP, -1, -1, 59, -1, false, true},
        {SEQUENCE_LOOP, 30, 1, 30, 1, false, false},
        {SEQUENCE_PINGPONG, 65, 1, 55, -1, false, true},
        {SEQUENCE_PINGPONG, -3, -1, 3, 1, false, true},
        {SEQUENCE_PINGPONG, 125, 1, 5, 1, false, true},
        {SEQUENCE_PLAY_ONCE, 61, 1, 60, 1, true, true},
        {SEQUENCE_PLAY_ONCE, 61, -1, 60, -1, false, false},
        {SEQUENCE_PLAY_ONCE, -2, 1, 0, 1, false, false},
        {SEQUENCE_PLAY_ONCE, -0.5f, -1, 0, -1, true, true},
        {SEQUENCE_PLAY_ONCE, 20, 1, 20, 1, false, false},
        {7, 99, 1, 99, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " head " << c.head << " dir " << c.direction);
        const CSequence s = Looping(c.mode, 60);
        float head = c.head, direction = c.direction;
        // finished starts as true, so the cases that want false prove that the function clears it.
        bool finished = true, wrapped = false;
        Sequence_WrapHeadPosition(&s, &head, &direction, &finished, &wrapped);
        EXPECT_FLOAT_EQ(head, c.wantHead);
        EXPECT_EQ(direction, c.wantDirection);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(wrapped, c.wrapped);
    }
}

TEST(SequenceHead, LoopModeWritesOutsideTheRangeArePrintedAndIgnored) {
    CSequence s;
    s.loopmode = SEQUENCE_PINGPONG;
    // The setter takes a double, so a fraction can reach it; 2.5 is refused and not cut to a whole
    // number.
    for (double bad : {3.0, -1.0, 2.5}) EXPECT_FALSE(s.SetLoopMode(bad));
    EXPECT_EQ(s.loopmode, SEQUENCE_PINGPONG);
    EXPECT_TRUE(s.SetLoopMode(1));
    EXPECT_EQ(s.loopmode, SEQUENCE_LOOP);
    EXPECT_FALSE(s.SetPlaybackSpeedType(2));
    EXPECT_EQ(s.playbackSpeedType, 0);
}

class SequencePlay : public ::testing::Test {
protected:
    void SetUp() override {
        // Sequence_Create puts the sequence in the global table, and its id is what the element
        // uses below to name it.
        seq = Sequence_Create();
        seq->length = 60;
        // One update moves the head by 30 / 60 = 0.5 frames.
        seq->playbackSpeed = 30;  // frames per second, at 60 updates per second
        element.id = 5;
        element.sequenceIndex = seq->id;
    }
    void TearDown() override {
        // Instances go first, while the sequences they play still exist.
        SequenceInstance_FreeAll();
        Sequence_FreeAll();
    }
    // The instance is looked up after the updates because the first of them may create it and set
    // the element's index. With several frames, only the messages of the last one remain for
    // Passed.
    CSequenceInstance* Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Sequence_ClearPassed();
            SequenceManager_UpdateInstance(&room, &element, false, 60);
        }
        return SequenceInstance_Get(element.sequenceInstanceId);
    }
    void AddMessage(float time, const char* text) {
        auto key = std::make_unique<CMessageEventKey>();
        key->channel = 0;
        key->messages.push_back(std::string(text));
        std::vector<std::unique_ptr<CMessageEventKey>> keys;
        keys.push_back(std::move(key));
        // The key objects move into the sequence's message store. A failed ASSERT here leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(seq->messages.Add(time, 0, false, false, std::move(keys)));
    }
    std::vector<std::string> Passed() {
        std::vector<std::string> out;
        for (const SequenceMessage& m : Sequence_PassedMessages()) {
            EXPECT_EQ(m.elementId, element.id);
            // One channel and one text are enough to read, as AddMessage stores just one of each.
            out.push_back(*m.keyframe->channels[0].second->messages[0]);
        }
        return out;
    }

    CRoom room;
    CSequence* seq = nullptr;
    CLayerSequenceElement element;
};

TEST_F(SequencePlay, APlayOnceHeadStopsAtTheEndAndStaysThere) {
    CSequenceInstance* inst = Update();
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->elementId, element.id);
    // The update that creates the instance already moves it.
    EXPECT_FLOAT_EQ(inst->head, 0.5f);
    // With the first update this makes 120, and 120 * 0.5 = 60 lands exactly on the end.
    inst = Update(119);
    EXPECT_FLOAT_EQ(inst->head, 60);
    EXPECT_TRUE(inst->finished);
    Update(5);
    EXPECT_FLOAT_EQ(inst->head, 60);
    // An element change reaches a finished instance: the new head is taken, then it plays on.
    inst->head = 10;
    // The flagged update clears finished and leaves the head at 10 without a step; movement
    // resumes with the next update.
    element.changeMask = SEQUENCE_CHANGED_HEAD;
    Update();
    EXPECT_FLOAT_EQ(inst->head, 10);
    EXPECT_FALSE(inst->finished);
    Update();
    EXPECT_FLOAT_EQ(inst->head, 10.5f);
}

TEST_F(SequencePlay, APausedInstanceStartsButDoesNotMove) {
    element.headPosition = 4;
    CSequenceInstance* inst = SequenceInstance_Get(element.sequenceInstanceId);
    EXPECT_EQ(inst, nullptr);
    SequenceManager_UpdateInstance(&room, &element, true, 60);  // drawing makes it, never moves it
    inst = SequenceInstance_Get(element.sequenceInstanceId);
    ASSERT_NE(inst, nullptr);
    // Paused before its first update, the instance is still marked as started by the updates that
    // follow; only the head stands still, at the element's headPosition.
    inst->Pause();
    Update(3);
    EXPECT_TRUE(inst->started);
    EXPECT_FLOAT_EQ(inst->head, 4);
    inst->Play();
    Update();
    EXPECT_FLOAT_EQ(inst->head, 4.5f);
}

TEST_F(SequencePlay, SpeedTypeScaleAndDirection) {
    seq->playbackSpeedType = 1;  // frames per update
    seq->playbackSpeed = 2;
    element.playbackSpeed = 1.5f;
    element.headPosition = 30;
    CSequenceInstance* inst = Update();
    // With speed type 1 the update rate plays no part: 2 * 1.5 = 3 frames per update, so 30
    // becomes 33. Two updates backwards then give 33 - 6 = 27.
    EXPECT_FLOAT_EQ(inst->head, 33);
    inst->direction = -1;
    Update(2);
    EXPECT_FLOAT_EQ(inst->head, 27);
}

TEST_F(SequencePlay, PassedMessagesInOrderAcrossALoop) {
    seq->loopmode = SEQUENCE_LOOP;
    seq->playbackSpeedType = 1;
    seq->playbackSpeed = 8;
    AddMessage(0, "start");
    AddMessage(10, "ten");
    AddMessage(20, "twenty");
    AddMessage(50, "fifty");
    // Starting beyond 0 keeps "start" out of the first update, so it can only be heard after the
    // wrap.
    element.headPosition = 6;
    Update();  // 6 -> 14
    EXPECT_EQ(Passed(), (std::vector<std::string>{"ten"}));
    Update();  // 14 -> 22
    EXPECT_EQ(Passed(), (std::vector<std::string>{"twenty"}));
    // Setting the head directly is a jump: the messages between 22 and 48 are not passed, and the
    // next update counts from 48.
    SequenceInstance_Get(element.sequenceInstanceId)->head = 48;
    Update();  // 48 -> 56
    EXPECT_EQ(Passed(), (std::vector<std::string>{"fifty"}));
    // The step is split at the end: 56 to 60, then 0 to 4. The second part includes its start, so
    // the message at time 0 is passed.
    Update();  // 56 -> 64, wraps to 4
    EXPECT_EQ(Passed(), (std::vector<std::string>{"start"}));
    // A paused instance passes nothing.
    SequenceInstance_Get(element.sequenceInstanceId)->Pause();
    Update();
    EXPECT_TRUE(Passed().empty());
}

TEST_F(SequencePlay, ARemovedElementsInstanceIsNotReused) {
    CSequenceInstance* inst = Update();
    // The index is copied first, since the pointer is no longer valid once the instance is
    // destroyed.
    const int32_t first = inst->index;
    SequenceInstance_Destroy(first);
    EXPECT_EQ(SequenceInstance_Get(first), nullptr);
    CLayerSequenceElement other;
    other.id = 9;
    other.sequenceIndex = seq->id;
    other.sequenceInstanceId = first;  // a stale index: the element gets its own instance
    SequenceManager_UpdateInstance(&room, &other, false, 60);
    CSequenceInstance* fresh = SequenceInstance_Get(other.sequenceInstanceId);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->elementId, 9);
    // The first element's index now names the other's instance; it makes its own again.
    Update();
    // An index alone is not enough to claim an instance: its elementId must match as well. Element
    // 5 finds the instance of element 9 under its old index, leaves it alone and gets a new one,
    // hence two in total.
    EXPECT_NE(element.sequenceInstanceId, other.sequenceInstanceId);
    EXPECT_EQ(SequenceInstance_Count(), 2);
}

}  // namespace
