// The profiler on a clock the test moves: nested sections add their own time only, entries
// count calls, and a dump file is written after the frames asked for.
#include "Profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

int64_t s_now = 0;
int64_t Clock() { return s_now; }

const ProfilerEntry* Find(int32_t category, int32_t id) {
    int32_t count = 0;
    const ProfilerEntry* e = Profiler_Entries(&count);
    for (int32_t i = 1; i < count; ++i)
        if (e[i].category == category && e[i].id == id) return &e[i];
    return nullptr;
}

class ProfilerTest : public testing::Test {
protected:
    void SetUp() override {
        s_now = 1000;
        Profiler_SetClock(Clock);
    }
    void TearDown() override {
        Profiler_Free();
        Profiler_SetClock(nullptr);
    }
    // What the frame loop does at a frame start.
    static void BeginFrame() {
        ProfilerState& p = Profiler_Get();
        p.frameOpen = true;
        p.ownTime = 0;
        p.frameStartTime = s_now;
    }
};

TEST_F(ProfilerTest, NestedSectionsCountTheirOwnTimeAndCalls) {
    const std::string dump = testing::TempDir() + "profile_" + std::to_string(getpid()) + ".csv";
    Profiler_Start(dump.c_str(), 2);
    EXPECT_TRUE(Profiler_Get().enabled);
    BeginFrame();
    Profiler_Push(6, 12);  // DrawRoom
    s_now += 100;
    Profiler_Push(6, 15);  // SpriteDraw
    EXPECT_EQ(Profiler_Get().stackCount, 2);
    s_now += 30;
    Profiler_Pop();
    Profiler_Push(6, 15);
    s_now += 20;
    Profiler_Pop();
    s_now += 50;
    Profiler_Pop();
    Profiler_Pop();  // unmatched
    EXPECT_EQ(Profiler_Get().currentEntry, 0);
    ASSERT_NE(Find(6, 12), nullptr);
    EXPECT_EQ(Find(6, 12)->time, 150);
    EXPECT_EQ(Find(6, 12)->calls, 1);
    EXPECT_EQ(Find(6, 15)->time, 50);
    EXPECT_EQ(Find(6, 15)->calls, 2);
    Profiler_EndFrame();
    EXPECT_FALSE(Profiler_Get().frameOpen);
    EXPECT_EQ(Profiler_FrameCount(), 1);
    EXPECT_EQ(Profiler_TotalFrameTime(), 200);

    // The second frame leaves a section open: the frame end closes it, then the dump is written.
    BeginFrame();
    Profiler_Push(1, 7);
    s_now += 10;
    Profiler_EndFrame();
    EXPECT_EQ(Find(1, 7)->calls, 1);
    EXPECT_FALSE(Profiler_Get().enabled);
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "frames,2,total_us,210\ncategory,id,time_us,calls\n6,12,150,1\n6,15,50,2\n1,7,10,1\n");
    std::remove(dump.c_str());
}

TEST_F(ProfilerTest, WithoutADumpFileItStaysOff) {
    Profiler_Start(nullptr, 0);
    EXPECT_FALSE(Profiler_Get().enabled);
    Profiler_EndFrame();
    EXPECT_EQ(Profiler_FrameCount(), 0);
}

}  // namespace
