/*
 * Measures time from a base taken at Timing_Init and sleeps against that clock, either in one host
 * sleep or in a coarse sleep followed by polling. The sleep margin links the two halves: the
 * scheduler resolution can lower it, and the spin sleep reads it to decide when polling starts.
 * Game time falls back to the engine clock while no game clock is set.
 */
#include "Timing.h"

#include <algorithm>
#include <atomic>

#include "Console.h"
#include "HostSystem.h"

namespace {

std::atomic<int64_t> s_base{0};
std::atomic<int32_t> s_sleepMargin{10};
std::atomic<GameClock> s_gameClock{nullptr};
void (*s_pump)() = nullptr;

// Linux timers are already fine-grained: every period in this range is accepted as is.
constexpr int32_t kSchedulerMinPeriod = 1;
constexpr int32_t kSchedulerMaxPeriod = 1000000;
int32_t s_schedulerPeriod = 0;
bool s_schedulerSet = false;
int32_t s_savedSleepMargin = 10;

}  // namespace

void Timing_Init() { s_base = Host()->MonotonicMicroseconds(); }

int64_t Timing_Time() { return Host()->MonotonicMicroseconds() - s_base; }

void Timing_SetGameClock(GameClock clock) { s_gameClock = clock; }

int64_t Timing_GameTime() {
    const GameClock clock = s_gameClock.load();
    return clock ? clock() : Timing_Time();
}

void Timing_SleepMicroseconds(int64_t d, bool spin) {
    if (d <= 0) return;
    d = std::min(d, kTimingMaxSleepMicroseconds);
    IHostSystem* host = Host();
    // A host with virtual sleep gets the full duration in one call, and the message pump is not
    // called.
    if (!spin || host->SleepIsVirtual()) {
        host->SleepMicroseconds(d);
        return;
    }
    int64_t start = Timing_Time();
    // With a margin of 10, a 25000 µs sleep gives a coarse part of 15 ms and polls for the rest. A
    // 5000 µs sleep gives a negative value and polls throughout.
    int64_t coarseMs = (d - int64_t(s_sleepMargin) * 1000) / 1000;
    if (coarseMs > 0) host->SleepMicroseconds(coarseMs * 1000);
    for (;;) {
        if (s_pump) s_pump();
        int64_t now = Timing_Time();
        // A clock that falls below its starting value ends the loop, since the deadline might
        // otherwise be far off.
        if (now - start >= d || now < start) break;
    }
}

void Timing_Sleep(int64_t microseconds, bool spin) { Timing_SleepMicroseconds(microseconds, spin); }

int32_t Timing_GetSleepMargin() { return s_sleepMargin; }

void Timing_SetSleepMargin(int32_t milliseconds) { s_sleepMargin = std::max(milliseconds, 0); }

void Timing_SetMessagePump(void (*pump)()) { s_pump = pump; }

void Win32_SetSchedulerResolution(int32_t ms) {
    // The old setting is undone before a new one is saved, so the saved margin is not one lowered
    // by an earlier setting: from 10, setting 1 and then 5 goes 1, 10, 5.
    if (s_schedulerSet) {
        s_schedulerSet = false;
        g_DebugConsole->Output("Unsetting previous scheduler resolution of %d\n", s_schedulerPeriod);
        s_sleepMargin = s_savedSleepMargin;
    }
    if (ms <= 0) return;
    ms = std::clamp(ms, kSchedulerMinPeriod, kSchedulerMaxPeriod);
    s_schedulerPeriod = ms;
    s_schedulerSet = true;
    g_DebugConsole->Output("Setting scheduler resolution to %d\n", ms);
    s_savedSleepMargin = s_sleepMargin;
    if (s_sleepMargin > ms) s_sleepMargin = ms;
}

int32_t Win32_GetSchedulerResolution() { return s_schedulerSet ? s_schedulerPeriod : -1; }
