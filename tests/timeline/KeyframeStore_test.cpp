/*
 * Checks how the keyframe store orders keyframes by time and which of them one step of the play
 * head meets. Add() and Times() fill a store and read its order back; the range tests then ask
 * GetKeyframeRanges() about single steps, given by start, target and direction. The answer holds
 * up to two index ranges, because a step that wraps or turns covers two stretches of the sequence.
 * Indices follow time order, not the order of adding.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KeyframeStore.h"

namespace {

struct TestKey {
    int value = 0;
};
using Store = CKeyFrameStore<TestKey>;

// False when the time is already taken. The channel list is empty, so these keyframes carry only
// their time and length.
bool Add(Store& s, float time, float length = 0) {
    std::vector<std::pair<int32_t, TestKey*>> channels;
    return s.AddKeyframe(time, length, false, false, channels);
}

std::vector<float> Times(const Store& s) {
    std::vector<float> times;
    for (int32_t i = 0; i < s.Count(); ++i) times.push_back(s.At(i).time);
    return times;
}

TEST(KeyframeStore, KeepsTimeOrderAndRefusesDuplicates) {
    Store s;
    // The store is handed a plain pointer to an object with static storage, so it must not delete
    // the keys it refers to.
    static TestKey key{7};
    std::vector<std::pair<int32_t, TestKey*>> channels{{0, &key}};
    // Added first but latest in time, so it ends up at index 2, where its key and stretch flag are
    // looked up at the end.
    EXPECT_TRUE(s.AddKeyframe(10, 2, true, false, channels));
    EXPECT_TRUE(channels.empty()) << "the keyframe took the channels";
    EXPECT_TRUE(Add(s, 0));
    EXPECT_TRUE(Add(s, 5));
    EXPECT_EQ(Times(s), (std::vector<float>{0, 5, 10}));
    std::vector<std::pair<int32_t, TestKey*>> again{{1, &key}};
    EXPECT_FALSE(s.AddKeyframe(5, 0, false, false, again));
    EXPECT_EQ(again.size(), 1u) << "a refused keyframe leaves the channels with the caller";
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.At(2).channels[0].second->value, 7);
    EXPECT_TRUE(s.At(2).stretch);
}

// One step of the head against zero-length keyframes at 0, 10 and 20 on a sequence 20 long;
// expected ranges are {start0, end0, start1, end1}, -1 where none.
TEST(KeyframeStore, RangesOfOneStepForEveryLoopMode) {
    Store s;
    for (float t : {0.0f, 10.0f, 20.0f}) Add(s, t);
    struct Case {
        const char* name;
        int32_t mode;
        float from, to, direction;
        bool inclusive, wrapped;
        bool found;
        KeyframeRanges expected;
    };
    // Going forward, a step meets a keyframe it starts on but not one it arrives on: 5 to 10 finds
    // nothing, 10 to 15 finds keyframe 1, so neighbouring steps do not report it twice. The
    // sequence's end is the exception, where inclusive decides whether 15 to 20 meets keyframe 2.
    // A wrapped step from 18 to 2 searches 18 to 20 first and 0 to 2 second. Backward ranges run
    // downwards: {{2, -1}, {1, -1}} is one range from keyframe 2 to keyframe 1, with no second
    // range.
    const Case cases[] = {
        {"once, over the first", SEQUENCE_PLAY_ONCE, 0, 5, 1, true, false, true, {{0, -1}, {0, -1}}},
        {"once, between", SEQUENCE_PLAY_ONCE, 5, 9.5f, 1, true, false, false, {}},
        {"once, onto the next start", SEQUENCE_PLAY_ONCE, 5, 10, 1, true, false, false, {}},
        {"once, from it", SEQUENCE_PLAY_ONCE, 10, 15, 1, true, false, true, {{1, -1}, {1, -1}}},
        {"once, reaching the end inclusive", SEQUENCE_PLAY_ONCE, 15, 20, 1, true, false, true, {{2, -1}, {2, -1}}},
        {"once, reaching the end exclusive", SEQUENCE_PLAY_ONCE, 15, 20, 1, false, false, false, {}},
        {"once, backward", SEQUENCE_PLAY_ONCE, 10, 5, -1, true, false, true, {{1, -1}, {1, -1}}},
        {"once, backward over two", SEQUENCE_PLAY_ONCE, 20, 5, -1, true, false, true, {{2, -1}, {1, -1}}},
        {"once, past the last", SEQUENCE_PLAY_ONCE, 21, 25, 1, true, false, false, {}},
        {"loop, wrapped", SEQUENCE_LOOP, 18, 2, 1, false, true, true, {{-1, 0}, {-1, 0}}},
        {"loop, wrapped from the end", SEQUENCE_LOOP, 20, 2, 1, true, true, true, {{-1, 0}, {-1, 0}}},
        {"loop, wrapped inclusive", SEQUENCE_LOOP, 18, 2, 1, true, true, true, {{2, 0}, {2, 0}}},
        // Ending exactly on the keyframe at 0 going backward leaves it to the next step.
        {"loop, backward wrapped", SEQUENCE_LOOP, 2, 18, -1, false, true, true, {{-1, 2}, {-1, 2}}},
        {"loop, plain step", SEQUENCE_LOOP, 9, 11, 1, true, false, true, {{1, -1}, {1, -1}}},
        // Back at 19.5 after turning at 20: shorter than the advance, so it counts as turned.
        {"ping-pong, turned at the end", SEQUENCE_PINGPONG, 19.5f, 19.5f, -1, true, false, true, {{-1, 2}, {-1, 2}}},
        {"ping-pong, turned at 0", SEQUENCE_PINGPONG, 1, 1, 1, true, true, true, {{-1, 0}, {-1, 0}}},
        {"ping-pong, plain step", SEQUENCE_PINGPONG, 10, 11, 1, true, false, true, {{1, -1}, {1, -1}}},
        {"unknown mode", 3, 0, 5, 1, true, false, false, {}},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that indices from the case before cannot pass for a result.
        KeyframeRanges r;
        EXPECT_EQ(s.GetKeyframeRanges(c.mode, 1.0f, 20, c.from, c.to, c.direction, &r, c.inclusive, c.wrapped), c.found)
            << c.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r.starts[i], c.expected.starts[i]) << c.name << " range " << i;
            EXPECT_EQ(r.ends[i], c.expected.ends[i]) << c.name << " range " << i;
        }
    }
}

TEST(KeyframeStore, LongKeyframesAreMetWhileTheHeadIsInsideThem) {
    Store s;
    Add(s, 0, 4);
    Add(s, 10, 5);
    struct Case {
        float from, to;
        bool found;
        int32_t start, end;
    };
    // The keyframes cover 0 to 4 and 10 to 15. A step that starts exactly on an end still meets
    // that keyframe, so 4 to 6 finds the first, while 15.5 lies past 10 + 5 and finds none. The
    // step from 3 to 11 leaves one and enters the other, which gives a single range from 0 to 1.
    const Case cases[] = {
        {2, 3, true, 0, 0},     // inside the first
        {4, 6, true, 0, 0},     // leaving it at its end
        {5, 9, false, -1, -1},  // between them
        {12, 14, true, 1, 1},
        {3, 11, true, 0, 1},
        {15.5f, 18, false, -1, -1},  // after the last one's end
    };
    for (const Case& c : cases) {
        KeyframeRanges r;
        EXPECT_EQ(s.GetKeyframeRanges(SEQUENCE_PLAY_ONCE, 1, 20, c.from, c.to, 1, &r, true, false), c.found) << c.from;
        EXPECT_EQ(r.starts[0], c.start) << c.from;
        EXPECT_EQ(r.ends[0], c.end) << c.from;
    }
    // With no keyframes there is no index to give, so even a looping step has to answer false.
    Store empty;
    KeyframeRanges r;
    EXPECT_FALSE(empty.GetKeyframeRanges(SEQUENCE_LOOP, 1, 20, 0, 5, 1, &r, true, false));
}

}  // namespace
