/*
 * Checks sleeping and timekeeping against a fake clock, along with small helpers for powers of
 * two, folder paths and environment variables. In the manual-clock tests a spin sleep polls a
 * message pump, and the pump itself moves the host's clock, so elapsed time, time slept and the
 * number of polls come out as exact numbers. The unthrottled tests instead let the host count
 * sleeps without waiting and compare that with the real clock. Sleep margin, pump and scheduler
 * resolution are state shared between tests, so the fixtures set them before a test and undo the
 * pump and the resolution after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Clock.h"
#include "MemoryManager.h"
#include "ShellTestSupport.h"
#include "Support.h"
#include "Timing.h"

namespace {

// Points into the running fixture, so it is good only while that fixture lives; TearDown removes
// the pump that uses it before the host goes.
HostSystem_Headless* s_clockHost = nullptr;
int64_t s_pumpStep = 0;
int32_t s_pumps = 0;

// Stands in for the message pump: each call lets s_pumpStep microseconds pass.
void AdvancingPump() {
    ++s_pumps;
    s_clockHost->AdvanceClock(s_pumpStep);
}

class TimingTest : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        // The clock starts away from zero, so a time of 0 after Timing_Init shows that time is
        // counted from there.
        host.UseManualClock(1000000);
        s_clockHost = &host;
        s_pumpStep = 100;
        s_pumps = 0;
        Timing_SetMessagePump(AdvancingPump);
        Timing_SetSleepMargin(10);
        Timing_Init();
    }
    void TearDown() override {
        Timing_SetMessagePump(nullptr);
        // A resolution of -1 means none is set. One left by a test is undone here, while the
        // captured consoles still take the line it writes.
        if (Win32_GetSchedulerResolution() >= 0) Win32_SetSchedulerResolution(0);
        HeadlessHostTest::TearDown();
    }
};

// The headless host without a manual clock: unthrottled, a frame's spin sleep takes no real
// time (a real one would last the whole three seconds) and the host's clock moves on by it.
class UnthrottledTimingTest : public HeadlessHostTest {
protected:
    void SetUp() override {
        HeadlessHostTest::SetUp();
        host.SetUnthrottled(true);
        Timing_SetSleepMargin(10);
        Timing_Init();
    }
};

}  // namespace

TEST_F(TimingTest, ClockCountsFromInit) {
    EXPECT_EQ(Timing_Time(), 0);
    host.AdvanceClock(1234);
    EXPECT_EQ(Timing_Time(), 1234);
}

TEST_F(TimingTest, SpinSleepShorterThanTheMarginOnlyPolls) {
    Timing_SleepMicroseconds(5000, true);
    EXPECT_EQ(host.SleptMicroseconds(), 0);
    EXPECT_EQ(Timing_Time(), 5000);
    EXPECT_EQ(s_pumps, 50);  // messages are pumped on every poll
}

TEST_F(TimingTest, SpinSleepSleepsCoarselyUpToTheMarginThenPolls) {
    // 16667 less the 10000 margin leaves 6667, of which six whole milliseconds are slept. The rest
    // is polled in steps of 100, so the end may be overshot by less than one step.
    Timing_SleepMicroseconds(16667, true);
    EXPECT_EQ(host.SleptMicroseconds(), 6000);  // whole milliseconds short of the 10 ms margin
    EXPECT_GE(Timing_Time(), 16667);
    EXPECT_LT(Timing_Time(), 16667 + s_pumpStep);
}

TEST_F(TimingTest, SpinSleepStopsWhenTheClockGoesBack) {
    // The first pump takes the clock below its start; without the stop, the wait for 5000 would
    // never end.
    s_pumpStep = -10;
    Timing_SleepMicroseconds(5000, true);
    EXPECT_EQ(s_pumps, 1);
}

TEST_F(TimingTest, PlainSleepIsCappedAndNonPositiveReturnsAtOnce) {
    Timing_SleepMicroseconds(10000000, false);
    EXPECT_EQ(host.SleptMicroseconds(), 3000000);
    Timing_Sleep(0, false);
    Timing_Sleep(-5, true);
    // The total is unchanged from the capped sleep, so neither call slept, and the pump count
    // shows the spin one did not poll either.
    EXPECT_EQ(host.SleptMicroseconds(), 3000000);
    EXPECT_EQ(s_pumps, 0);
}

TEST_F(TimingTest, SchedulerResolutionLowersAndRestoresTheSleepMargin) {
    EXPECT_EQ(Win32_GetSchedulerResolution(), -1);
    Win32_SetSchedulerResolution(1);
    EXPECT_EQ(Win32_GetSchedulerResolution(), 1);
    EXPECT_EQ(Timing_GetSleepMargin(), 1);
    Win32_SetSchedulerResolution(0);
    EXPECT_EQ(Win32_GetSchedulerResolution(), -1);
    EXPECT_EQ(Timing_GetSleepMargin(), 10);
    EXPECT_EQ(release.text, "Setting scheduler resolution to 1\nUnsetting previous scheduler resolution of 1\n");

    Timing_SetSleepMargin(3);
    // The margin of 3 is already below 5 and stays. This resolution is still set when the test
    // ends, which is what TearDown undoes.
    Win32_SetSchedulerResolution(5);
    EXPECT_EQ(Timing_GetSleepMargin(), 3);  // only ever lowered
    Timing_SetSleepMargin(-4);
    EXPECT_EQ(Timing_GetSleepMargin(), 0);
}

TEST(Support, NextPowerOfTwo) {
    // Powers of two map to themselves. Above 0x80000000 the next one would be 2^32, which does not
    // fit 32 bits, so the result is 0.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},     {1, 1},       {2, 2},          {3, 4},
                                                   {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u},
                                                   {0x80000001u, 0}};
    for (auto [in, out] : cases) EXPECT_EQ(Support_NextPowerOfTwo(in), out) << in;
    EXPECT_FALSE(Support_AlwaysFalse());
}

TEST(Support, FilePathIsTheFolderPart) {
    // The last separator of either kind ends the folder, and keep leaves it on. With no separator,
    // or only a leading one, the folder is empty even with keep.
    struct Case {
        const char* path;
        bool keep;
        const char* folder;
    } cases[] = {
        {"C:\\dir\\file.txt", false, "C:\\dir"}, {"C:\\dir\\file.txt", true, "C:\\dir\\"},
        {"/games/w1/data.win", false, "/games/w1"}, {"a/b\\c.txt", true, "a/b\\"},
        {"file.txt", true, ""}, {"/file.txt", true, ""}, {"", false, ""},
        {"d\xC3\xBCr/\xC3\xA4.txt", false, "d\xC3\xBCr"},
    };
    for (const Case& c : cases) {
        char* folder = Support_GetFilePath(c.path, c.keep);
        EXPECT_STREQ(folder, c.folder) << c.path;
        MemoryManager_Free(folder);
    }
}

TEST(Support, GetEnvCopiesTheValue) {
    setenv("TOLVANE_TEST_VARIABLE", "v\xC3\xA4lue", 1);
    char* value = Support_GetEnv("TOLVANE_TEST_VARIABLE");
    EXPECT_STREQ(value, "v\xC3\xA4lue");
    // The caller owns the returned text and frees it through the memory manager; an unset variable
    // gives null, with nothing to free.
    MemoryManager_Free(value);
    unsetenv("TOLVANE_TEST_VARIABLE");
    EXPECT_EQ(Support_GetEnv("TOLVANE_TEST_VARIABLE"), nullptr);
}

TEST_F(UnthrottledTimingTest, SleepsMoveTheClockOnWithoutWaiting) {
    ASSERT_TRUE(host.SleepIsVirtual());
    int64_t realStart = Clock_MonotonicMicroseconds();
    Timing_SleepMicroseconds(3000000, true);  // the capped frame wait, coarse part and spin
    Timing_SleepMicroseconds(3000000, false);
    EXPECT_GE(Timing_Time(), 6000000);
    // The exact total shows that the final 10 ms of the spin sleep count as slept here, where
    // TimingTest would poll through them.
    EXPECT_EQ(host.SleptMicroseconds(), 6000000);
    EXPECT_LT(Clock_MonotonicMicroseconds() - realStart, 3000000);
}

TEST(UnthrottledHost, TheEnvironmentVariableSetsItAndAManualClockWins) {
    struct Case {
        const char* value;  // null: unset
        bool unthrottled;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("TOLVANE_UNTHROTTLED", c.value, 1);
        else
            unsetenv("TOLVANE_UNTHROTTLED");
        // Made after the variable is set, so that each case's host sees its own value.
        HostSystem_Headless host;
        EXPECT_EQ(host.SleepIsVirtual(), c.unthrottled) << (c.value ? c.value : "(unset)");
        host.UseManualClock(0);
        EXPECT_FALSE(host.SleepIsVirtual());
    }
    unsetenv("TOLVANE_UNTHROTTLED");
}
