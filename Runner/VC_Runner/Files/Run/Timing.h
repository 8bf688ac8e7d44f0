// The engine's microsecond clock and its precise sleep, the sleep margin and the scheduler
// resolution. The clock and sleeps come from the host, so a test host can drive time.
#pragma once

#include <cstdint>

constexpr int64_t kTimingMaxSleepMicroseconds = 3000000;

void Timing_Init();
int64_t Timing_Time();  // microseconds since Timing_Init

// The time the game sees (current_time, delta_time and the time sources), in microseconds: the
// engine clock unless a clock of its own is set (nullptr sets the engine clock back).
using GameClock = int64_t (*)();
void Timing_SetGameClock(GameClock clock);
int64_t Timing_GameTime();

// Sleeps d microseconds (d <= 0 returns at once; above 3 s is cut to 3 s). With spin, the
// coarse sleep stops a sleep margin short of the deadline and the rest is spent pumping
// window messages and polling the clock.
void Timing_SleepMicroseconds(int64_t microseconds, bool spin);
void Timing_Sleep(int64_t microseconds, bool spin);

// Milliseconds the spin sleep keeps for polling; 10 by default, never below 0.
int32_t Timing_GetSleepMargin();
void Timing_SetSleepMargin(int32_t milliseconds);

// What the spin sleep calls while it polls: the shell's message pump.
void Timing_SetMessagePump(void (*pump)());

// The scheduler resolution in ms (-1 when none is set). Setting one logs it, saves the
// sleep margin and lowers the margin to the period; clearing it (0 or below) restores it.
void Win32_SetSchedulerResolution(int32_t milliseconds);
int32_t Win32_GetSchedulerResolution();
