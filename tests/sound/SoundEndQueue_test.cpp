/*
 * Drives SoundEndQueue alone, without a mixer, by scripted starts, stops and end reports. A record
 * is opened by Started, marked by Stopped, Ended or Reset, moved to the finished list by Collect
 * and handed out by Take, which empties that list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundEndQueue.h"

namespace {

struct Step { char op; uint32_t source; int32_t sound; };  // S start, X stop, E ended, R reset

// Each scenario runs against a fresh queue, then one collect; the finished records come out
// in order.
TEST(SoundEndQueue, ScenarioTable) {
    // A finished record holds the instance, the sound it plays and 1 if it was stopped or 0 if it
    // ended by itself. One source may carry several records within a frame, as in play, stop,
    // play, stop.
    struct Scenario { const char* name; std::vector<Step> steps; std::vector<EndedSound> finished; };
    const Scenario scenarios[] = {
        {"natural end", {{'S', 1, 400001}, {'E', 1, 0}}, {{400001, 7, 0}}},
        {"stop before the end, then the mixer sees nothing",
         {{'S', 1, 400001}, {'X', 1, 0}}, {{400001, 7, 1}}},
        {"play, stop, play, stop within one frame",
         {{'S', 1, 400001}, {'X', 1, 0}, {'S', 1, 400002}, {'X', 1, 0}}, {{400001, 7, 1}, {400002, 7, 1}}},
        {"natural end, play again, stop",
         {{'S', 1, 400001}, {'E', 1, 0}, {'S', 1, 400002}, {'X', 1, 0}}, {{400001, 7, 0}, {400002, 7, 1}}},
        {"an ended id with no records changes nothing", {{'E', 9, 0}}, {}},
        {"a repeated end report counts once per record", {{'S', 2, 400005}, {'E', 2, 0}, {'E', 2, 0}},
         {{400005, 7, 0}}},
        {"reset stops everything in source order",
         {{'S', 3, 400003}, {'S', 1, 400001}, {'S', 2, 400002}, {'R', 0, 0}},
         {{400001, 7, 1}, {400002, 7, 1}, {400003, 7, 1}}},
        {"pending order decides the finished order",
         {{'S', 1, 400001}, {'S', 2, 400002}, {'E', 2, 0}, {'E', 1, 0}}, {{400002, 7, 0}, {400001, 7, 0}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SoundEndQueue q;
        for (const Step& st : s.steps) {
            switch (st.op) {
            // The 7 is the same for each start and must come back as the second field of each
            // finished record.
            case 'S': q.Started(st.source, st.sound, 7); break;
            case 'X': q.Stopped(st.source); break;
            case 'E': q.Ended({st.source}); break;
            default: q.Reset(); break;
            }
        }
        q.Collect();
        EXPECT_EQ(q.Count(), s.finished.size());
        EXPECT_EQ(q.Take(), s.finished);
        EXPECT_EQ(q.Count(), 0u);
    }
}

TEST(SoundEndQueue, ARecordWaitsUntilItEnds) {
    SoundEndQueue q;
    q.Started(4, 400010, 2);
    // Collecting early must neither finish nor drop the open record; an end report without sources
    // leaves it open too.
    q.Collect();
    EXPECT_EQ(q.Count(), 0u);
    q.Ended({});
    q.Ended({4});
    q.Collect();
    EXPECT_EQ(q.Take(), (std::vector<EndedSound>{{400010, 2, 0}}));
}

}  // namespace
